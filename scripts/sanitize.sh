#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) in build-sanitize and runs the whole
# suite there, whole-game tests and fuzz corpus replays included. Any finding
# fails the run; the reports are printed at the end. Run it before ending any
# change that adds or changes a reader of files.
#
#   scripts/sanitize.sh [ctest arguments, e.g. -R Save]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SANITIZE_BUILD:-$ROOT/build-sanitize}"
JOBS="${JOBS:-4}"
REPORTS="$BUILD/sanitizer-reports"
started=$(date +%s)

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-dev)" >&2; exit 1; }
rm -rf "$REPORTS"
# shellcheck source=scripts/sanitizer_env.sh
source "$ROOT/scripts/sanitizer_env.sh"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTALMIREK_SANITIZE=ON >/dev/null
# The tools that generate media run under the sanitizers during the build.
ninja -C "$BUILD" -j "$JOBS"

cd "$BUILD"
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$JOBS" --timeout 900 "$@" || status=$?
else
  ctest --output-on-failure -j "$JOBS" --timeout 900 "$@" || status=$?
fi

shopt -s nullglob
reports=("$REPORTS"/*)
if [ ${#reports[@]} -gt 0 ]; then
  for report in "${reports[@]}"; do
    echo "==== $report"
    cat "$report"
  done
  echo "sanitize: ${#reports[@]} sanitizer report(s) in $REPORTS" >&2
  status=1
fi
echo "sanitize: $( [ $status -eq 0 ] && echo clean || echo FAILED ) after $(( $(date +%s) - started )) s"
exit $status
