#!/usr/bin/env bash
# Builds the game and runs every test: first the unit and fuzz tests, then the
# whole-game tests. Without a display the tests run under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build"
# As many tests at once as there are cores this process may use (nproc
# follows taskset).
JOBS="$(nproc)"
# Tests never need a sound card: OpenAL Soft mixes into nothing.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# Each whole-game test runs the real game, which keeps about one core busy with
# its Xvfb: they run half as many at once as there are cores, but at least two
# on two cores or more. One game alone leaves much of a second core idle (it
# waits on its loads, the screenshots and the script's own waits): on two
# cores six scripts one at a time kept 1.4 cores busy and took 393 s, two at
# once 1.9 cores and 277 s (on the 640x512 screen, 1.5 cores and 212 s against
# 1.9 cores and 142 s). The scripts that a second game on two cores has made
# fail take two places (PROCESSORS 2 in CMakeLists.txt): there they run alone.
GAME_JOBS=$(( JOBS > 3 ? JOBS / 2 : (JOBS > 1 ? 2 : 1) ))
run_ctest() {
  local jobs="$1"
  shift
  if [ -z "${DISPLAY:-}" ]; then
    # -noreset: by default the X server resets whenever its last client
    # leaves, and drops a connection that is still being set up meanwhile, so a
    # test opening its window just as another closes its own got no display.
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs" "$@"
  else
    ctest --output-on-failure -j "$jobs" "$@"
  fi
}
status=0
run_ctest "$JOBS" -E '^game\.' || status=$?
run_ctest "$GAME_JOBS" -R '^game\.' || status=$?
exit "$status"
