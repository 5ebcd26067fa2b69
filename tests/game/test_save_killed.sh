#!/usr/bin/env bash
# The real game is killed (SIGKILL, as a crash or power cut would end it) at
# random moments around writing a save: mostly while the save is being
# written, sometimes before it starts or after it ends. After every kill the
# last save that finished is whole and loads in the next run, and once the
# game has started again no unfinished save is left in the Saved Games
# folder. Each run but the last starts straight into a save: the crowded
# game, then the last that finished. Prints how many kills hit a write. The suite kills 5 times; the
# full check kills 20 times:
#
#   tests/game/test_save_killed.sh build/run 20
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
ROUNDS="${2:-5}"
start_display || exit 1
SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"

export LOG SAVES TESTS_DIR

# Starts the game; with a save's name $1, straight into that save (the load
# of the next run), otherwise to the main menu past the slides.
start_game() {
  rm -f "$LOG"
  set_savefile_override "${1:-}"
  (cd "$GAME_DIR" && exec ./talmirek >>"$WORK/stdout.txt" 2>&1) &
  GAME_PID=$!
  if [ -n "${1:-}" ]; then
    wait_for_log "New game time is:" 60 || { kill -9 "$GAME_PID"; fail "$1 did not load at the start"; }
    wait_for_log "SceneSystem::ActivateScene: " 60 || { kill -9 "$GAME_PID"; fail "$1 entered no place"; }
    wait_for_assets 60 || { kill -9 "$GAME_PID"; fail "$1 did not come into play"; }
  else
    skip_slides || { kill -9 "$GAME_PID"; fail "the game did not start"; }
  fi
}

save() {
  python3 "$TESTS_DIR/kill_during_save.py" "$GAME_PID" "$SAVES" slot "$@"
}

# Whether a file is a whole save document.
whole_save() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "savegame" and root.find("file_version") is not None else 1)
PY
}

# A game with many objects, so that a save takes long enough to be cut.
mkdir -p "$SAVES"
# The player flies a ship in it, so that the save screen saves it.
python3 - "$WORK/media/spreadsheet/player_ship_velmora.xml" "$SAVES/crowded.xml" <<'PY'
import sys, xml.etree.ElementTree as tree
document = tree.parse(sys.argv[1])
root = document.getroot()
stellar = root.find("stellar")
count = 2500
for i in range(count):
    rock = tree.SubElement(stellar, "asteroid")
    tree.SubElement(rock, "name").text = "Rock %d" % i
    tree.SubElement(rock, "MID").text = str(5000 + i)
    tree.SubElement(rock, "position").text = "%d %d %d" % (i % 97 * 40, i % 89 * 40, i % 83 * 40)
root.find("next_MID").text = str(5000 + count)
document.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
PY

mid_write=0
finished=""
for round in $(seq 1 "$ROUNDS"); do
  # The next run starts in the last save that finished (the crowded game
  # before there is one).
  start_game "$([ -n "$finished" ] && echo slot || echo crowded)"
  leftovers="$(ls "$SAVES" 2>/dev/null | grep '\.tmp$')"
  [ -z "$leftovers" ] || fail "round $round: unfinished saves after the start: $leftovers"
  grep -q "LoadGame: refused" "$LOG" && fail "round $round: the save was refused at the start"
  if [ -z "$finished" ]; then
    # A first save, not killed, tells how long a write takes.
    write_ms="$(save measure)" || { kill -9 "$GAME_PID"; fail "no first save"; }
    max_ms="$(python3 -c "print(max(2.0, 2 * $write_ms))")"
    echo "a save takes $write_ms ms; kills come up to $max_ms ms after it starts"
  fi

  outcome="$(save kill "$max_ms")" || fail "round $round: $outcome"
  wait "$GAME_PID" 2>/dev/null
  echo "round $round: killed $outcome"
  [ "$outcome" = "mid-write" ] && mid_write=$((mid_write + 1))
  # slot.xml is the last finished save: the one before, or this round's when
  # the kill came after its rename.
  if [ -f "$SAVES/slot.xml" ]; then
    whole_save "$SAVES/slot.xml" || fail "round $round: slot.xml is not a whole save"
    finished=yes
  elif [ -n "$finished" ] || [ "$outcome" = "after" ]; then
    fail "round $round: the finished save is gone"
  fi
done

# The last start removes what the last kill left.
start_game
ls "$SAVES" | grep -q '\.tmp$' && fail "an unfinished save is left after the start"
close_game "$GAME_PID"
echo "$ROUNDS kills, $mid_write of them while the save was being written"
echo "1 passed, 0 failed"
