# Helpers for whole-game tests: a temporary copy of the runnable tree, a
# temporary home, and the game started under its own Xvfb display.
# Source this file; call game_setup STAGE_DIR first.

game_setup() {
  STAGE="$1"
  WORK="$(mktemp -d /tmp/talmirek-game-XXXXXX)"
  trap 'game_cleanup' EXIT
  mkdir -p "$WORK/bin" "$WORK/home"
  cp -r "$STAGE/bin/game" "$WORK/bin/game"
  cp -r "$STAGE/media" "$WORK/media"
  export HOME="$WORK/home"
  unset XDG_DATA_HOME
  GAME_DIR="$WORK/bin/game"
  LOG="$HOME/.local/share/Ostravine Talmirek/talmirek.log"
  TESTS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
}

game_cleanup() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "${KEEP_GAME_WORK:-}" ] || rm -rf "$WORK"
}

# Starts a private X server and exports DISPLAY.
start_display() {
  local number
  for number in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$number"
    for _ in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && python3 "$TESTS_DIR/close_window.py" --prepare && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
  done
  echo "could not start Xvfb" >&2
  return 1
}

# Waits up to $2 seconds for a line in the log; fails with the log's tail.
wait_for_log() {
  local pattern="$1" seconds="${2:-60}"
  for _ in $(seq 1 $((seconds * 10))); do
    grep -qF -- "$pattern" "$LOG" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$pattern' in the log" >&2
  tail -20 "$LOG" >&2 2>/dev/null
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Hands the running game (process $GAME_PID) a request ("new", "save NAME",
# "load NAME") through the request file in $SAVES and waits up to 30 s for the
# game to take it; fails when it is not taken.
request() {
  mkdir -p "$SAVES"
  echo "$1" >"$SAVES/save_request.txt.part" && mv "$SAVES/save_request.txt.part" "$SAVES/save_request.txt"
  for _ in $(seq 1 300); do [ -e "$SAVES/save_request.txt" ] || return 0; sleep 0.1; done
  kill "$GAME_PID"; fail "request '$1' was not served"
}

# Closes the game's window as a player does and waits up to 30 s for the game
# (process $1) to end; fails unless it ends with exit code 0.
close_game() {
  local pid="$1" window code
  window="$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
  python3 "$TESTS_DIR/close_window.py" "$window" || fail "could not ask the window to close"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "the game did not quit after its window was closed"; fi
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# Takes screenshots load_NNN.png into folder $1 until the log shows $2, at
# most 200; SHOT_COUNT tells how many were taken.
shoot_until_log() {
  local folder="$1" pattern="$2"
  SHOT_COUNT=0
  mkdir -p "$folder"
  while ! grep -qF -- "$pattern" "$LOG" 2>/dev/null && [ "$SHOT_COUNT" -lt 200 ]; do
    import -window root "$folder/load_$(printf %03d "$SHOT_COUNT").png" 2>/dev/null
    SHOT_COUNT=$((SHOT_COUNT + 1))
  done
}

# Prints the first screenshot load_*.png of folder $1 that shows the loading
# picture (its orange planet and dark blue sky) with white caption text.
find_loading_picture() {
  local shot planet sky text
  for shot in "$1"/load_*.png; do
    [ -e "$shot" ] || continue
    planet=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 170 100 20 255 170 90)
    sky=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 0 0 10 40 60 120)
    text=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 220 220 220 255 255 255)
    if [ "$planet" -gt 200 ] && [ "$sky" -gt 5000 ] && [ "$text" -gt 30 ]; then echo "$shot"; return 0; fi
  done
  return 1
}
