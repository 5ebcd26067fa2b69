#!/usr/bin/env bash
# Normal play logs no assertion and no error: every sample save of media/
# (demo_*.xml) is started once, straight into its place, and a new game is
# started from the menu with each of the four characters; each is played a
# short while as a newcomer would (W held, the mouse moved, Tab, the fire
# button, the items panel) and its log must hold no [GAME_ASSERT] and no
# [GAME_ERROR]. Every run is played to its end, so that one failure shows
# all the others too: the lines of each run that logged any are printed at
# the end.
# PLAYTHROUGH_ONLY (a pattern of run names, e.g. "demo_station|new_game_2")
# plays only the runs it matches.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

FAULTY=()
ONLY="${PLAYTHROUGH_ONLY:-}"

# Nine seconds of play: W held while the mouse turns the view one way and
# back, Tab for the next target, the fire button held (the mouse's and the
# key's), Tab and W once more, and the items panel opened and closed.
play_a_while() {
  focus_game
  xdotool keydown w
  for _ in $(seq 1 8); do xdotool mousemove_relative -- 40 10; sleep 0.1; done
  sleep 1
  for _ in $(seq 1 8); do xdotool mousemove_relative -- -40 -10; sleep 0.1; done
  xdotool keyup w
  press Tab
  sleep 0.5
  xdotool keydown Control_L
  xdotool mousedown 1
  sleep 1.5
  xdotool mouseup 1
  xdotool keyup Control_L
  press Tab
  xdotool keydown w
  sleep 1
  xdotool keyup w
  # The items panel, opened and closed (in flight it shows the pilot's).
  press i
  sleep 1.5
  press i
  sleep 1
}

# Ends run $1 (the game it started) and keeps what its log says against it.
end_run() {
  local name="$1" faults
  if game_running; then
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  faults="$(grep -E '\[GAME_(ASSERT|ERROR)\]' "$LOG" 2>/dev/null)"
  if [ -n "$faults" ]; then
    FAULTY+=("$name")
    {
      echo "=== $name: $(wc -l <<<"$faults") lines"
      sort <<<"$faults" | uniq -c | sort -rn | head -15
    } >>"$WORK/faults.txt"
  fi
  echo "$name: $(grep -cE '\[GAME_(ASSERT|ERROR)\]' "$LOG" 2>/dev/null) lines with an assertion or error"
}

# A run that did not get into play counts as faulty, with its log's tail.
run_failed() {
  FAULTY+=("$1")
  {
    echo "=== $1: $2"
    tail -15 "$LOG" 2>/dev/null
  } >>"$WORK/faults.txt"
  game_running && { kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; }
  echo "$1: $2"
}

wanted() { [ -z "$ONLY" ] || [[ "$1" =~ ^($ONLY)$ ]]; }

for sample in "$WORK"/media/spreadsheet/demo_*.xml; do
  name="$(basename "$sample" .xml)"
  wanted "$name" || continue
  SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
  mkdir -p "$SAVES"
  cp "$sample" "$SAVES/"
  set_savefile_override "$name"
  rm -f "$LOG"
  cd "$GAME_DIR"
  ./talmirek >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
  if ! wait_for_log "SceneSystem::ActivateScene: " 90 || ! wait_for_assets 90; then
    run_failed "$name" "never came into play"
    continue
  fi
  play_a_while
  end_run "$name"
done

# Clicks Start on the character-creation screen. The Zid's road (the Zid
# emblem shown last) asks first whether the player means it: its OK button,
# in the dialog's box in the middle of the window, answers.
start_new_game() {
  local before
  before="$(log_count "LoadSaveSystem::LoadGame: ")"
  for _ in 1 2 3 4 5; do
    click_menu 0.5 0.89
    wait_for_log_count "LoadSaveSystem::LoadGame: " "$before" 3 2>/dev/null && return 0
    if grep "Logo.mesh" "$LOG" | tail -1 | grep -q "ZidLogo"; then
      xdotool mousemove --sync $((WIN_X + WIN_WIDTH * 40 / 100)) $((WIN_Y + WIN_HEIGHT * 65 / 100))
      sleep 0.3
      xdotool click 1
      wait_for_log_count "LoadSaveSystem::LoadGame: " "$before" 3 2>/dev/null && return 0
    fi
  done
  show_awaited "'LoadSaveSystem::LoadGame: ' in the log after clicking Start"
  return 1
}

set_savefile_override ""
# The four characters of the character-creation screen: its right arrow steps
# to the next one.
for character in 1 2 3 4; do
  name="new_game_$character"
  wanted "$name" || continue
  rm -f "$LOG"
  start_game
  if ! skip_slides || ! open_char_gen; then
    run_failed "$name" "no character creation"
    continue
  fi
  for _ in $(seq 2 "$character"); do
    click_menu 0.86 0.59
    sleep 0.5
  done
  if ! start_new_game || ! wait_for_log "SceneSystem::ActivateScene: " 90 || ! wait_for_assets 90; then
    run_failed "$name" "Start did not bring the new game into play"
    continue
  fi
  play_a_while
  end_run "$name"
done

if [ "${#FAULTY[@]}" -gt 0 ]; then
  cat "$WORK/faults.txt" >&2
  echo "FAIL: ${#FAULTY[@]} runs logged assertions or errors or did not play: ${FAULTY[*]}" >&2
  exit 1
fi
echo "1 passed, 0 failed"
