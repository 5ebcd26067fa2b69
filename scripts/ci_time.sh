#!/usr/bin/env bash
# Times CI as a machine with CORES cores and an empty compiler cache runs it:
# a fresh clone of HEAD in a temporary folder, the compiler cache off, and
# .ci/run pinned to the last CORES cores of this machine. Prints the minutes
# of the build, the unit and fuzz tests and the whole-game tests, and exits
# with .ci/run's status. The clone's build log is kept in ci_time.log here.
# Usage: [CI_TIME_CPUS=a,b] scripts/ci_time.sh [CORES]   (default 2)
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CORES="${1:-2}"
ALL="$(nproc --all)"
if ! [[ "$CORES" =~ ^[0-9]+$ ]] || [ "$CORES" -lt 1 ] || [ "$CORES" -gt "$ALL" ]; then
  echo "usage: $0 [CORES]   (1 to $ALL)" >&2
  exit 2
fi
# CI_TIME_CPUS names other cores (as taskset -c takes them) when the last
# ones are busy; it must name CORES of them.
CPUS="${CI_TIME_CPUS:-$((ALL - CORES))-$((ALL - 1))}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/ci_time.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
LOG="$ROOT/ci_time.log"

git clone --quiet --no-hardlinks "$ROOT" "$WORK/src"
git -C "$WORK/src" checkout --quiet --detach "$(git -C "$ROOT" rev-parse HEAD)"
echo "CI on cores $CPUS, compiler cache off, in $WORK/src at $(git -C "$ROOT" rev-parse --short HEAD)"

# Each line of the run with the second it was printed: test.sh prints
# "Test project" when ctest starts the unit tests and again for the whole-game
# tests.
export CCACHE_DISABLE=1
start="$(date +%s)"
taskset -c "$CPUS" "$WORK/src/.ci/run" 2>&1 | while IFS= read -r line; do
  printf '%s %s\n' "$(date +%s)" "$line"
done >"$LOG"
status="${PIPESTATUS[0]}"
end="$(date +%s)"

mapfile -t starts < <(awk '$2 == "Test" && $3 == "project" { print $1 }' "$LOG")
unit_start="${starts[0]:-$end}"
game_start="${starts[1]:-$end}"
minutes() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%5.1f min", (e - s) / 60 }'; }
echo "build:             $(minutes "$start" "$unit_start")"
echo "unit and fuzz:     $(minutes "$unit_start" "$game_start")"
echo "whole-game tests:  $(minutes "$game_start" "$end")"
echo "all:               $(minutes "$start" "$end")"
grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Timeout|Not Run" "$LOG" | cut -d' ' -f2- || true
echo ".ci/run exited with $status (log: $LOG)"
exit "$status"
