#!/usr/bin/env bash
# The real game starts a new game from the initial game file, writes a save
# when asked, goes on (its clock runs) and saves again, loads the first save
# and saves once more: the last save holds the first one's game, clock and
# objects, not the changed one's.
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

request() {
  mkdir -p "$SAVES"
  echo "$1" >"$SAVES/save_request.txt.part" && mv "$SAVES/save_request.txt.part" "$SAVES/save_request.txt"
  for _ in $(seq 1 300); do [ -e "$SAVES/save_request.txt" ] || return 0; sleep 0.1; done
  kill "$GAME_PID"; fail "request '$1' was not served"
}

# Waits up to $3 seconds until the log holds $2 lines with $1.
wait_for_count() {
  for _ in $(seq 1 $(($3 * 10))); do
    [ "$(grep -cF -- "$1" "$LOG")" -ge "$2" ] && return 0
    sleep 0.1
  done
  kill "$GAME_PID"
  fail "expected $2 lines with '$1' in the log"
}

request "new"
wait_for_log "New game time is:" 30 || { kill "$GAME_PID"; exit 1; }
request "save first"
wait_for_count "save request done, code 0" 1 30
# The game goes on for a while and changes (its clock at least) ...
sleep 3
request "save changed"
wait_for_count "save request done, code 0" 2 30
# ... and the load brings the first save's game back.
request "load first"
wait_for_count "New game time is:" 2 30
request "save second"
wait_for_count "save request done, code 0" 3 30

head -c 300 "$SAVES/first.xml" >"$SAVES/broken.xml"
request "load broken"
wait_for_log "LoadSaveSystem::LoadGame: refused broken" 30 || { kill "$GAME_PID"; exit 1; }
request "save ../escape"
wait_for_log "refused save name" 30 || { kill "$GAME_PID"; exit 1; }

close_game "$GAME_PID"

[ -s "$SAVES/first.xml" ] || fail "no first save"
game_time() { sed -n 's:.*<game_time>\(.*\)</game_time>.*:\1:p' "$1"; }
first_time="$(game_time "$SAVES/first.xml")"
changed_time="$(game_time "$SAVES/changed.xml")"
second_time="$(game_time "$SAVES/second.xml")"
awk -v a="$first_time" -v b="$changed_time" 'BEGIN { exit !(b > a) }' ||
  fail "the game did not change between the saves ($first_time, $changed_time)"
awk -v a="$first_time" -v b="$changed_time" -v c="$second_time" 'BEGIN { exit !(c >= a && c < b) }' ||
  fail "the load did not bring the first save back (times $first_time, $changed_time, $second_time)"
# The clock runs between the two saves; everything else must match.
without_clock() { grep -v -e '<game_time>' -e '<time_last_background_update>' "$1"; }
diff <(without_clock "$SAVES/first.xml") <(without_clock "$SAVES/second.xml") >/dev/null ||
  fail "the save after loading differs from the one loaded"
for mid in 1000 1001 1002 1003 1004 1005; do
  grep -q "<MID>$mid</MID>" "$SAVES/first.xml" || fail "object $mid missing from the save"
done
grep -q "<file_version>102</file_version>" "$SAVES/first.xml" || fail "no file version"
[ ! -e "$WORK/home/Documents/Ostravine Talmirek/escape.xml" ] || fail "a save left the Saved Games folder"
ls "$SAVES" | grep -q '\.tmp$' && fail "a temporary save file was left behind"
echo "1 passed, 0 failed"
