#!/usr/bin/env bash
# Builds the game and runs every test. Without a display the tests run under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build"
JOBS="$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS"
fi
exec ctest --output-on-failure -j "$JOBS"
