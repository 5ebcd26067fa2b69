#!/usr/bin/env bash
# The real game starts a new game from the initial game file, loads the sample
# save that enters a place, writes a save when asked, loads it back and saves
# again: both saves hold the same objects.
# A truncated save is refused and the game keeps running.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!
SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"

wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }

request "new"
wait_for_log "New game time is:" 30 || { kill "$GAME_PID"; exit 1; }
# The new game made the first character's pilot and ship.
wait_for_log "CreatePlayerAndShip: " 30 || { kill "$GAME_PID"; exit 1; }
# The sample save enters the player's place, so the save holds a current
# scene; it replaces the new game once its place is left.
cp "$WORK/media/spreadsheet/demo_velmora.xml" "$SAVES/"
request "load demo_velmora"
for _ in $(seq 1 300); do [ "$(grep -c 'New game time is:' "$LOG")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c 'New game time is:' "$LOG")" -ge 2 ] || { kill "$GAME_PID"; fail "the sample save did not load"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora" 30 || { kill "$GAME_PID"; exit 1; }
request "save first"
wait_for_log "save request done, code 0" 30 || { kill "$GAME_PID"; exit 1; }
request "load first"
[ "$(grep -c 'New game time is:' "$LOG")" -eq 3 ] || sleep 2
request "save second"
for _ in $(seq 1 100); do [ "$(grep -c 'save request done, code 0' "$LOG")" -ge 2 ] && break; sleep 0.1; done

head -c 300 "$SAVES/first.xml" >"$SAVES/broken.xml"
request "load broken"
wait_for_log "LoadSaveSystem::LoadGame: refused broken" 30 || { kill "$GAME_PID"; exit 1; }
request "save ../escape"
wait_for_log "refused save name" 30 || { kill "$GAME_PID"; exit 1; }

close_game "$GAME_PID"

[ -s "$SAVES/first.xml" ] || fail "no first save"
# The clock runs between the two saves, and the asteroid field keeps placing
# drifting rocks around the ship (new ids, moving places); everything else must
# match.
without_clock() {
  awk '/<Asteroid>/ { rock = 1 } !rock { print } /<\/Asteroid>/ { rock = 0 }' "$1" |
    grep -v -e '<game_time>' -e '<time_last_tick>' -e '<time_activated>' -e '<next_MID>'
}
diff <(without_clock "$SAVES/first.xml") <(without_clock "$SAVES/second.xml") >/dev/null ||
  fail "the save after loading differs from the one loaded"
for mid in 1000 1001 1002 1003 1004 1005; do
  grep -q "<MID>$mid</MID>" "$SAVES/first.xml" || fail "object $mid missing from the save"
done
grep -q "<file_version>102</file_version>" "$SAVES/first.xml" || fail "no file version"
# The rocks the field placed are saved as instances of their templates.
grep -q "<asteroid_instance>rock_large</asteroid_instance>" "$SAVES/second.xml" || fail "no placed rock saved"
# Each scene keeps when it last ran; the current one also when it became current.
grep -q "<time_last_tick>" "$SAVES/first.xml" || fail "no scene keeps when it last ran"
grep -q "<time_activated>" "$SAVES/first.xml" || fail "the current scene keeps no activation time"
grep -q "<time_last_background_update>" "$SAVES/first.xml" && fail "a scene still writes the old update key"
[ ! -e "$WORK/home/Documents/Ostravine Talmirek/escape.xml" ] || fail "a save left the Saved Games folder"
ls "$SAVES" | grep -q '\.tmp$' && fail "a temporary save file was left behind"
echo "1 passed, 0 failed"
