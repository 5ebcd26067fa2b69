#!/usr/bin/env python3
"""Saves the running game on its save screen and kills it (SIGKILL) around the write.

kill_during_save.py PID FOLDER NAME measure
    Saves as NAME three times and prints how many milliseconds the quickest
    write took, from creating NAME.xml.tmp to renaming it.
kill_during_save.py PID FOLDER NAME kill MAX_MS
    Saves as NAME and kills the game: in one case of four as soon as the
    save is asked for, otherwise a random 0 .. MAX_MS ms after the game
    creates NAME.xml.tmp. Prints "mid-write" when NAME.xml.tmp was still
    there at the kill, "after" when the write had ended, else "before".

FOLDER is the Saved Games folder, watched with inotify so that the kill
follows the file system as closely as the game writes it. The save is asked
for as a player does, through start_save of game_env.sh (the environment
holds LOG, SAVES and TESTS_DIR).
"""
import ctypes
import os
import random
import select
import signal
import struct
import subprocess
import sys
import time

IN_CREATE = 0x100
IN_MOVED_FROM = 0x40
libc = ctypes.CDLL("libc.so.6", use_errno=True)


def watch(folder):
    fd = libc.inotify_init1(os.O_NONBLOCK)
    if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_CREATE | IN_MOVED_FROM) < 0:
        sys.exit("cannot watch " + folder)
    return fd


def wait_for(fd, mask, name, seconds):
    """Waits for an event of the mask on the file name; False on timeout."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not select.select([fd], [], [], max(0.0, end - time.monotonic()))[0]:
            continue
        data = os.read(fd, 65536)
        at = 0
        while at < len(data):
            _, event_mask, _, length = struct.unpack_from("iIII", data, at)
            event_name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
            at += 16 + length
            if event_mask & mask and event_name == name:
                return True
    return False


def request(name):
    """Asks for the save on the save screen: the menu, its Save button, the name typed, Return."""
    script = 'source "$TESTS_DIR/game_env.sh"; focus_game; start_save "$1"'
    subprocess.run(["bash", "-c", script, "start_save", name], check=True)


NOTICE = "UIDialog: Game saved."


def notices():
    """How many times the game has told that a save is done (its log)."""
    try:
        with open(os.environ["LOG"], errors="replace") as log:
            return sum(NOTICE in line for line in log)
    except OSError:
        return 0


def close_notice(before):
    """Return closes the notice that tells the save is done, once it is shown."""
    end = time.monotonic() + 30
    while notices() <= before and time.monotonic() < end:
        time.sleep(0.1)
    if notices() <= before:
        sys.exit("the game showed no notice of the save")
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)


def main():
    pid, folder, name, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    temporary = name + ".xml.tmp"
    os.makedirs(folder, exist_ok=True)
    fd = watch(folder)
    if mode == "measure":
        # The first write of a run can be slow (the disk still flushes what
        # the start wrote): the quickest of three is what a write takes.
        times = []
        for _ in range(3):
            shown = notices()
            request(name)
            if not wait_for(fd, IN_CREATE, temporary, 30):
                sys.exit("the game did not start the save")
            started = time.monotonic()
            if not wait_for(fd, IN_MOVED_FROM, temporary, 30):
                sys.exit("the game did not finish the save")
            times.append((time.monotonic() - started) * 1000.0)
            close_notice(shown)
        print("%.3f" % min(times))
        return
    request(name)
    started = False
    if random.randrange(4) != 0:
        if not wait_for(fd, IN_CREATE, temporary, 30):
            sys.exit("the game did not start the save")
        started = True
        time.sleep(random.uniform(0.0, float(sys.argv[5]) / 1000.0))
    os.kill(pid, signal.SIGKILL)
    if os.path.exists(os.path.join(folder, temporary)):
        print("mid-write")
    else:
        print("after" if started or wait_for(fd, IN_CREATE, temporary, 0.05) else "before")


main()
