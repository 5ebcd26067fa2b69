#!/usr/bin/env bash
# The developer console in the real game (under Xvfb, driven with xdotool),
# with the developer setting "enable_test_commands" on: in the sample save
# "player_ship_velmora" the grave key opens the console's overlay over the
# top of the screen; typed lines run their commands ("help" lists them,
# "addcred" pays the pilot, "divide" by nothing is refused, "tofile" writes
# console.txt), each submitted line is logged; Escape stays in the console;
# "strategy debug" shows the faction strategy's overlay, each of its texts
# found, and hides it again; "invasion Begin" starts the alien invasion;
# "landscape" refuses a surface whose planet the game does not hold;
# "stellar" and "landscape" take the ship to the comets' star system Pyxis
# and down on the entombed souls' planet Vevudav, which load and play a
# while without a fault (nor has any move before logged one); "quit" ends the game at once with exit code 0 and no crash report.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SETTINGS="$WORK/media/spreadsheet/dev_settings.xml"
sed -i 's|</dev_settings>|    <enable_test_commands>true</enable_test_commands>\n</dev_settings>|' "$SETTINGS"

start_in_sample_directly player_ship_velmora Velmora
wait_for_assets || { kill "$GAME_PID"; exit 1; }
focus_game

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# Types a line into the console and waits until the console has taken it.
submit() {
  local before
  before="$(log_count "ConsoleSystem: $1")"
  xdotool type --delay 40 "$1"
  press Return
  wait_for_log_count "ConsoleSystem: $1" "$before" 20 || stop "the console did not take \"$1\""
}

# The console's green text on its dark band, in the upper half.
console_text() {
  import -window root "$WORK/$1.png"
  keep_shot "$WORK/$1.png" "console_$1"
  $PIXELS count "$WORK/$1.png" 90 170 90 200 255 200
}

closed=$(console_text closed)
press grave
opened=0
for _ in $(seq 1 30); do
  opened=$(console_text opened)
  [ "$opened" -gt $((closed + 15)) ] && break
  sleep 0.2
done
[ "$opened" -gt $((closed + 15)) ] || stop "the grave key showed no console text ($closed, then $opened pixels)"

submit "help"
submit "addcred 500"
submit "divide 7 0"
# Escape belongs to the console while it is shown: no menu, the next line is
# still typed into it.
press Escape
submit "divide 9 3"
grep -q "UIMainMenu::ShowMenuPage\|CentralMenu slid in" "$LOG" && stop "Escape reached the menu"
# "strategy debug" shows the faction strategy's overlay below the console,
# which writes its texts every frame while shown (each text it does not find
# is an assertion), and a second one hides it.
submit "strategy debug"
sleep 1
submit "strategy debug"
grep -q "no overlay StrategyDebugOverlay" "$LOG" && stop "the game found no strategy overlay"
grep "GAME_ASSERT.*src/strategy/StrategySystem" "$LOG" && stop "the strategy overlay lacks a text"
# "invasion Begin" starts the alien invasion at once: the console reports it
# with the invasion's state, and the game logs its beginning.
submit "invasion Begin"
wait_for_log "AlienInvasionSystem::BeginInvasion" 10 || stop "the console did not begin the alien invasion"
# A surface whose planet this game does not hold is refused: the ship
# would have no planet to take off for.
submit "landscape Gema"
submit "tofile"
OUT="$GAME_DIR/console.txt"
[ -f "$OUT" ] || stop "tofile wrote no console.txt"
grep -qx "Command list:" "$OUT" || stop "console.txt holds no command list"
grep -qx "addcred" "$OUT" || stop "the command list in console.txt lacks addcred"
grep -qx "Credit added." "$OUT" || stop "addcred did not pay the pilot"
grep -qx "What numbers do you want to divide?" "$OUT" || stop "divide by zero was not refused"
grep -qx "3" "$OUT" || stop "divide 9 3 did not print 3"
grep -q "ConsoleSystem: addcred 500" "$LOG" || stop "the submitted line is not in the log"
grep -qx "Alien invasion will now begin." "$OUT" || stop "the console did not report the invasion's beginning"
grep -q "^  m_tmInvasionBegan = [0-9]" "$OUT" || stop "the invasion's state shows no beginning"
grep -qx "The planet Gema is not in this game." "$OUT" || stop "the console did not refuse a surface without its planet"
grep -q "EnterScene: .* -> Gema:" "$LOG" && stop "the console took the ship down to a surface without its planet"

# The entombed souls' planet and its star system load in the game under
# their story scripts: the ship jumps to Pyxis, where comets fly, then comes
# down on Vevudav; neither place nor its script reports a fault.
submit "stellar Pyxis"
wait_for_log "SceneSystem::ActivateScene:  Pyxis" 60 || stop "the ship did not come to Pyxis"
wait_for_assets || stop "Pyxis did not load"
submit "landscape Vevudav"
wait_for_log "SceneSystem::ActivateScene:  Vevudav" 60 || stop "the ship did not come down on Vevudav"
wait_for_assets || stop "Vevudav did not load"
grep "GAME_ASSERT.*\(SceneScript\|Terrain\|src/story/\(Pyxis\|Vevudav\)\)" "$LOG" &&
  stop "a place or its story script reported a fault"
# With no flight lesson under way, the console's jump has none to end.
grep "GAME_ASSERT.*src/story/TutorialFlight" "$LOG" && stop "the jump ended a flight lesson that was not running"
grep -E "Failed LookupText on StringID: (Pyxis|Vevudav)$" "$LOG" && stop "a place has no name to show"
focus_game

# On the surface a while: nothing there looks for a planet it lacks.
sleep 8
grep "\[GAME_ASSERT\]\|\[GAME_ERROR\]" "$LOG" && stop "the console's moves reported a fault"
xdotool type --delay 40 "quit"
press Return
end="$(deadline 30)"
while in_time "$end" && kill -0 "$GAME_PID" 2>/dev/null; do sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then stop "quit did not end the game"; fi
wait "$GAME_PID"
code=$?
[ "$code" -eq 0 ] || fail "quit ended the game with exit code $code"
[ -e "$(dirname "$LOG")/crash_report.txt" ] && fail "quit left a crash report"
echo "1 passed, 0 failed"
