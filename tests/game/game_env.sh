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
