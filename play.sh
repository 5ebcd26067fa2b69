#!/usr/bin/env bash
# Builds the game and starts it. Without a display it runs under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build/run/bin/game"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display found: running the game under Xvfb (nothing will be visible)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./talmirek
fi
exec ./talmirek
