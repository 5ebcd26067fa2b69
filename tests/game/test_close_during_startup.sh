#!/usr/bin/env bash
# Closing the window while the game is still initialising ends the loop before
# the next step; the game still shuts down in order and exits with code 0.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

# Two frames a second, so the 79 steps take far longer than the test.
sed -i 's/^max frames per second=.*/max frames per second=2/' "$GAME_DIR/options.cfg"
cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

wait_for_log "Loading screen: Initializing sound system" 60 || { kill "$GAME_PID"; exit 1; }
python3 "$TESTS_DIR/close_window.py" "$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
for _ in $(seq 1 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fail "the game did not quit during start-up"; fi
wait "$GAME_PID"
CODE=$?
[ "$CODE" -eq 0 ] || fail "exit code $CODE"
grep -q "GameSystem::Shutdown" "$LOG" || fail "no shutdown line"
grep -q "DemoSystem::Init" "$LOG" && fail "initialisation went on after the window was closed"
echo "1 passed, 0 failed"
