#!/usr/bin/env bash
# Bad start-up input gives a clear message and a failure exit code; an unknown
# option key is reported in the log and the game still runs.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
PASSED=0

# Runs the game without a display; sets CODE and OUT.
run_game() {
  (cd "$GAME_DIR" && DISPLAY= timeout 60 ./talmirek >"$WORK/out.txt" 2>&1)
  CODE=$?
  OUT="$(cat "$WORK/out.txt")"
}

expect() {
  local what="$1" code="$2" text="$3"
  [ "$CODE" -eq "$code" ] || fail "$what: exit code $CODE, expected $code"
  grep -qF -- "$text" <<<"$OUT" || fail "$what: no '$text' in: $(tail -5 <<<"$OUT")"
  PASSED=$((PASSED + 1))
}

SETTINGS="$WORK/media/spreadsheet/dev_settings.xml"
cp "$SETTINGS" "$WORK/dev_settings.xml.good"

mv "$GAME_DIR/options.cfg" "$WORK/options.cfg.good"
run_game
expect "missing options.cfg" 1 "Missing options.cfg file"
mv "$WORK/options.cfg.good" "$GAME_DIR/options.cfg"

printf '<?xml version="1.0"?>\n<dev_settings>\n  <universe_file>universe.xml\n</dev_settings>\n' >"$SETTINGS"
run_game
expect "malformed settings" 255 "XML Parsing error inside file '../../media/spreadsheet/dev_settings.xml'."
grep -qE "At line [0-9]+, column [0-9]+\." <<<"$OUT" || fail "malformed settings: no line and column"

printf '<?xml version="1.0"?>\n<settings>\n</settings>\n' >"$SETTINGS"
run_game
expect "wrong root" 255 "First Tag should be 'dev_settings'."
cp "$WORK/dev_settings.xml.good" "$SETTINGS"

# A user folder that cannot be created ends the game with a clear message.
echo "not a folder" >"$WORK/blocked"
REAL_HOME="$HOME"
export HOME="$WORK/blocked/home"
run_game
expect "unwritable folder" 1 "Cannot create or write to the folder '$WORK/blocked/home/.local/share/Ostravine Talmirek'"
export HOME="$REAL_HOME"

# An unknown key is reported and the game runs on; its window closes cleanly.
echo "Language=english" >>"$GAME_DIR/options.cfg"
start_display || exit 1
(cd "$GAME_DIR" && ./talmirek >"$WORK/out.txt" 2>&1) &
GAME_PID=$!
wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }
grep -qE "\[GAME_ERROR\]: +Error loading options.cfg" "$LOG" || fail "unknown option key not reported"
python3 "$TESTS_DIR/close_window.py" "$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
wait "$GAME_PID"
CODE=$?
[ "$CODE" -eq 0 ] || fail "unknown option key: exit code $CODE"
PASSED=$((PASSED + 1))

# A character option naming a person template or a start scene that does
# not exist: a new game started with it from the menu reports an
# assertion and the failure, makes no player, goes no further than its
# set-up, and the player is back on the
# menu's start page with its buttons drawn; the window closes cleanly.
INTRO="$WORK/media/spreadsheet/intro.xml"
cp "$INTRO" "$WORK/intro.xml.good"
SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
for case in "person_template:dade ruvizuz pilot:nobody at all" "start_scene:Velmora:Nowhere"; do
  IFS=: read -r key good bad <<<"$case"
  python3 - "$WORK/intro.xml.good" "$INTRO" "<$key>$good</$key>" "<$key>$bad</$key>" <<'PY'
import sys
source, target, good, bad = sys.argv[1:]
text = open(source, encoding="utf-8").read()
assert good in text, good
open(target, "w", encoding="utf-8").write(text.replace(good, bad, 1))
PY
  rm -f "$LOG"
  (cd "$GAME_DIR" && ./talmirek >"$WORK/out.txt" 2>&1) &
  GAME_PID=$!
  skip_slides || { kill "$GAME_PID"; exit 1; }
  menus_before="$(log_count "UIMainMenu::ShowMenuPage 0")"
  new_game || { kill "$GAME_PID"; fail "$key: no new game"; }
  wait_for_log "Failed to create player and ship" 30 || { kill "$GAME_PID"; exit 1; }
  wait_for_log_count "UIMainMenu::ShowMenuPage 0" "$menus_before" 20 ||
    { kill "$GAME_PID"; fail "$key: the game did not go on to the menu"; }
  # A new game without its player stops after the set-up: the load's last
  # steps (the AI switch, the demo hand-over, the sound, the game-time line) are
  # left out.
  grep -qF "New game time is:" "$LOG" && { kill "$GAME_PID"; fail "$key: the failed new game went on past its set-up"; }
  # The assertion line of the failed new game comes after the menu's
  # New Game button was pressed (on a busy machine it may reach the file a
  # moment after the lines waited for).
  asserted=""
  for _ in $(seq 1 50); do
    sed -n '/UIMainMenu::ShowMenuPage 3/,$p' "$LOG" | grep -q '\[GAME_ASSERT\]' && { asserted=1; break; }
    sleep 0.2
  done
  [ -n "$asserted" ] || { kill "$GAME_PID"; fail "$key: no assertion line"; }
  grep -q "CreatePlayerAndShip: " "$LOG" && { kill "$GAME_PID"; fail "$key: a player was made"; }
  # The buttons slide in again: pictures until the column holds their light
  # faces (a slow machine draws them late), or the time is up.
  wait_for_menu_buttons "$WORK/menu_$key.png" ||
    { kill "$GAME_PID"; fail "$key: the menu's buttons are not drawn ($BUTTONS pixels)"; }
  close_game "$GAME_PID"
  PASSED=$((PASSED + 1))
done

echo "$PASSED passed, 0 failed"
