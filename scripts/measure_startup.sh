#!/usr/bin/env bash
# Measures the time from starting the game to its first frame tick under Xvfb
# (the first tick asks for the player's stats), over several runs.
# Usage: scripts/measure_startup.sh [RUNS]   (after ./test.sh or ./play.sh built the game)
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUNS="${1:-3}"
STAGE="$ROOT/build/run"
if [ ! -x "$STAGE/bin/game/talmirek" ] || [ ! -d "$STAGE/media" ]; then
  echo "No built game in $STAGE: build it first (./test.sh or ./play.sh)." >&2
  exit 1
fi
source "$ROOT/tests/game/game_env.sh"
game_setup "$STAGE"
start_display || exit 1
for run in $(seq 1 "$RUNS"); do
  rm -rf "$HOME/.local" "$HOME/Documents"
  start=$(date +%s.%N)
  (cd "$GAME_DIR" && ./talmirek >/dev/null 2>&1) &
  pid=$!
  # A game that ends before its first tick stops the wait at once.
  GAME_PID=$pid
  wait_for_log "calling RequestCurrentStats" 120 || exit 1
  end=$(date +%s.%N)
  python3 "$TESTS_DIR/close_window.py" "$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
  wait "$pid"
  awk -v r="$run" -v s="$start" -v e="$end" 'BEGIN { printf "run %d: %.2f s from start to the first tick\n", r, e - s }'
done
