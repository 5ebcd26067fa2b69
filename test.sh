#!/usr/bin/env bash
# Builds the game and runs every test. Without a display the tests run under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build"
JOBS="$(nproc)"
# Tests never need a sound card: OpenAL Soft mixes into nothing.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS"
fi
exec ctest --output-on-failure -j "$JOBS"
