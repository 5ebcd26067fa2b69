#!/usr/bin/env bash
# The story's first unstable wormhole, as the player lives it (the real game
# under Xvfb): the demo save "demo_story" gives the player the rank points of
# the first unstable wormhole and its dream's flag, in his ship in Velmora
# facing the point where it opens. The wormhole opens at the first story
# tick; W flies the ship into it, and the dream begins: the player wakes in a
# spirit creature on Cinder Hollow, shown in black and white. When the dream's
# time is up the player is back in Velmora, and a save shows he controls his
# own ship again. No time line's loading screen stands before the dream; in
# it W walks the creature and the mouse turns it. The dream lasts 30 s here
# instead of the sample's 45, and the camera moves of the end a second each.
# Then, in the same game, the end of the story: the sample save
# "demo_ending" has the player in Cinder Hollow's arena with the battle
# master beaten, on the path of the sun. E, pressed after a while of looking
# about, uses the rune; the battle master's
# death is shown, and the end runs through its places as the player sees
# them: the home world from space in Phoenix 6, the legion on Jalakar, the
# lizard on Alaydro, and the credits, after which the main menu comes back.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
sed -i 's|<duration>45</duration>|<duration>30</duration>|' "$WORK/media/spreadsheet/story.xml"
# The camera moves of the end take a second each here instead of up to 12
# (the game's clock runs slow on a loaded machine, and their length is not
# what this test looks at).
python3 - "$WORK/media/spreadsheet/camera_sequence.xml" <<'PY' || fail "the end's camera moves were not shortened"
import sys, xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
ending = {"Battle Master Death", "Ending Space View", "Ending Faction View", "Ending Alaydro View"}
found = set()
for sequence in tree.getroot().iter("camera_sequence"):
    if sequence.findtext("name") in ending:
        found.add(sequence.findtext("name"))
        for seconds in sequence.iter("seconds_transition"):
            seconds.text = str(min(float(seconds.text), 1.0))
if found != ending:
    sys.exit("camera_sequence.xml lacks " + ", ".join(sorted(ending - found)))
tree.write(path, encoding="utf-8", xml_declaration=True)
PY

start_in_sample_directly demo_story Velmora 120

stop() {
  xdotool keyup w 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log "StorySystem::CreateNewWormhole from Velmora to Phoenix 6" 60 ||
  stop "the rank points opened no unstable wormhole"
wait_for_assets 60 || stop "Velmora's assets did not load"

focus_game
xdotool keydown w
wait_for_log "StorySystem::BeginDreamSequence:  Alien Homeworld" 60 || stop "flying into the wormhole began no dream"
xdotool keyup w
wait_for_log "SceneSystem::ActivateScene:  Alien Homeworld" 120 || stop "the dream did not take the player to Cinder Hollow"
# The creature coming down to the dream's planet is no ship landing there:
# no time line stands between the player and his dream.
wait_for_assets 120 || stop "Cinder Hollow's assets did not load"
grep -qF "UITimeLine: Continue offered" "$LOG" && stop "the dream opened the time line's loading screen"
grep -qF "StorySystem::EndDreamSequence" "$LOG" && stop "the dream ended while its planet loaded"

# In the dream, W walks the creature forward and the mouse turns it, with
# no assertion.
creature="$(grep -o "EnterScene: SPIRIT_CREATURE MID:[0-9]*" "$LOG" | head -1 | cut -d: -f3)"
[ -n "$creature" ] || stop "no spirit creature entered the dream"
creature_pose() {
  python3 - "$SAVES/$1.xml" "$creature" <<'PY'
import sys, xml.etree.ElementTree as ET
pose = [e for e in ET.parse(sys.argv[1]).getroot().iter() if e.findtext("MID") == sys.argv[2] and e.findtext("position")]
print(pose[-1].findtext("position"), pose[-1].findtext("rotation") if pose else "")
PY
}
save_game dreamt || stop "no save in the dream"
focus_game
sleep 1
xdotool keydown w
sleep 3
xdotool keyup w
for _ in $(seq 1 10); do xdotool mousemove_relative -- 40 0; sleep 0.05; done
sleep 1
save_game dream_walked || stop "no save after walking in the dream"
read -r x0 _ z0 w0 _ <<<"$(creature_pose dreamt)"
read -r x1 _ z1 w1 _ <<<"$(creature_pose dream_walked)"
awk -v a="$x0" -v b="$z0" -v c="$x1" -v d="$z1" 'BEGIN { exit !((c - a) ^ 2 + (d - b) ^ 2 > 4) }' ||
  stop "W did not walk the creature ($x0 $z0, then $x1 $z1)"
[ "$w0" != "$w1" ] || stop "the mouse did not turn the creature"
grep -A1 "\[GAME_ASSERT\]" "$LOG" | grep -q "src/\(input\|physics\)/" && stop "walking in the dream reported an assertion"

# The dream's planet in shades of grey (its red sky and plain would show
# in colour otherwise): nearly every lit pixel has three equal channels.
GREY=0
end="$(deadline 30)"
while in_time "$end"; do
  import -window root "$WORK/dream.png" 2>/dev/null
  GREY="$($PIXELS grey "$WORK/dream.png")"
  [ "$GREY" -ge 950 ] && break
  sleep 1
done
[ "$GREY" -ge 950 ] || stop "the dream is not black and white: $GREY per mille of the lit pixels are grey"

wait_for_log "StorySystem::EndDreamSequence" 120 || stop "the dream did not end"
wait_for_log_count "SceneSystem::ActivateScene:  Velmora" 1 120 || stop "the player did not wake in Velmora"
grep -qF "the object that had the control is gone" "$LOG" && stop "the ship the player left was gone at the dream's end"

save_game woke || stop "no save after the dream"
controlled="$(python3 - "$SAVES/woke.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.findtext("InputSystem/controlled_MID", "").strip())
PY
)"
[ "$controlled" = 1003 ] || stop "after the dream the player controls MID '$controlled', not his ship 1003"

# --- The end of the story, from the arena won ---------------------------------
cp "$WORK/media/spreadsheet/demo_ending.xml" "$SAVES/"
hollow="$(log_count "SceneSystem::ActivateScene:  Alien Homeworld")"
open_menu || stop "no menu for loading the arena save"
load_game demo_ending || stop "the arena save did not load"
wait_for_log_count "SceneSystem::ActivateScene:  Alien Homeworld" "$hollow" 120 || stop "the arena save did not enter Cinder Hollow"
wait_for_assets 120 || stop "Cinder Hollow's assets did not load for the arena"
# The log from here on tells the end: waits up to $2 seconds (scaled) for a
# line with $1 among the lines written since.
ending_start="$(wc -l <"$LOG")"
wait_in_ending() {
  local started="$EPOCHSECONDS" end
  end="$(deadline "$2")"
  until tail -n +"$((ending_start + 1))" "$LOG" | grep -qF -- "$1"; do
    in_time "$end" && game_running || { show_awaited "'$1' in the log during the end" "$started"; return 1; }
    sleep 0.5
  done
}
# The beaten battle master's rune is offered to the player: E uses it, and
# two seconds later his death is shown. A press while the place still fades
# in reaches nobody: as a player would, E is pressed again. The player
# first looks about for 25 seconds: the beaten master heals no more, and the
# rune still works.
sleep 25
import -window root "$WORK/rune_offered.png"
keep_shot "$WORK/rune_offered.png" rune_offered
focus_game
repeat_until_log "StoryCamSystem::BeginStoryCamSequence:  6" 5 15 press e ||
  stop "using the rune over the beaten battle master began no ending"

# Each place of the end is entered with its assets (a time-line entry over
# its loading is taken with Return, as a player would), and its view shown.
ending_step() {
  wait_in_ending "SceneSystem::ActivateScene:  $1" 240 || stop "the end did not go on to $1"
  wait_for_assets 240 || stop "the assets of $1 did not load for the end"
  wait_in_ending "StoryCamSystem::BeginStoryCamSequence:  $2" 120 || stop "no view of the end on $1"
}
ending_step "Phoenix 6" 7
ending_step Jalakar 9
ending_step Alaydro 8
wait_in_ending "UICredits: the credits begin" 240 || stop "the end did not run to the credits"
wait_in_ending "UICredits: caption CREDITS_TITLE" 60 || stop "the credits show no title"
# On the screen: the credits' first picture in its steel frame, with the
# game's title in gold below it (shown for four and a half seconds).
# Pictures are taken as fast as the screen can be read until the next
# caption, and looked at afterwards: on a loaded machine, counting between
# pictures left too few of them within the title's time.
shots=0
while :; do
  shots=$((shots + 1))
  import -window root "$WORK/credits_$shots.png" 2>/dev/null
  [ "$shots" -ge 40 ] && break
  tail -n +"$((ending_start + 1))" "$LOG" | grep -qF "UICredits: caption CREDITS_DESIGN" && break
done
TITLE=0
PICTURE=0
for shot in $(seq 1 "$shots"); do
  TITLE="$($PIXELS count "$WORK/credits_$shot.png" 200 170 60 255 215 130)"
  PICTURE="$($PIXELS count "$WORK/credits_$shot.png" 70 115 160 110 155 200)"
  [ "$TITLE" -ge 20 ] && [ "$PICTURE" -ge 200 ] && break
done
[ "$TITLE" -ge 20 ] && [ "$PICTURE" -ge 200 ] ||
  stop "the credits' title and picture were not seen on the screen ($TITLE title and $PICTURE picture pixels)"
wait_in_ending "UIMainMenu::ShowMenuPage 0" 120 || stop "the main menu did not come back after the credits"
tail -n +"$((ending_start + 1))" "$LOG" | grep -A1 "\[GAME_ASSERT\]" && stop "the game reported an assertion during the end"
# The story's pilot is long past her station's combat training: nothing sends
# her to the trainer, in the dream's story or at the end.
grep "UIHint: .* moves you; in flight the mouse steers" "$LOG" && stop "the trainer's walk hint came for a pilot past her training"
close_game "$GAME_PID" || fail "the game did not close cleanly"
echo "PASS"
