#!/usr/bin/env bash
# Fuzzes one of the game's file readers with libFuzzer (clang), built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz.
#
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options]   e.g. scripts/fuzz.sh savegame 600
#   scripts/fuzz.sh --list
#
# NAME is a harness tests/fuzz/fuzz_NAME.cpp. The run starts from the
# harness's corpus (tests/fuzz/corpus/NAME) and its seeds from the staged
# tree (tests/fuzz/seeds.txt); what it learns stays in build-fuzz/corpus/NAME.
# An input that makes the reader crash, leak or go wrong is saved in
# build-fuzz/findings/NAME/: once the fault is fixed, add it to the harness's
# corpus, where the tests replay it for good.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FUZZ_BUILD:-$ROOT/build-fuzz}"
JOBS="${JOBS:-4}"

if [ "${1:-}" = "--list" ]; then
  for file in "$ROOT"/tests/fuzz/fuzz_*.cpp; do basename "$file" .cpp | sed 's/^fuzz_//'; done
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 NAME SECONDS [libFuzzer options] (or --list)" >&2
  exit 2
fi
NAME="$1"
SECONDS_TO_RUN="$2"
shift 2
[ -f "$ROOT/tests/fuzz/fuzz_$NAME.cpp" ] || { echo "no harness tests/fuzz/fuzz_$NAME.cpp" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-dev)" >&2; exit 1; }

REPORTS="$BUILD/sanitizer-reports/$NAME"
# shellcheck source=scripts/sanitizer_env.sh
source "$ROOT/scripts/sanitizer_env.sh"
# libFuzzer prints the findings into its log itself.
ASAN_OPTIONS="$(echo "$ASAN_OPTIONS" | sed 's/:log_path=[^:]*//; s/:log_exe_name=1//')"
UBSAN_OPTIONS="$(echo "$UBSAN_OPTIONS" | sed 's/:log_path=[^:]*//; s/:log_exe_name=1//')"
export ASAN_OPTIONS UBSAN_OPTIONS
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

# One configure and build at a time, whoever else fuzzes in parallel.
(
  flock 9
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DTALMIREK_FUZZ=ON >/dev/null
  fi
  ninja -C "$BUILD" -j "$JOBS" "fuzz_$NAME" generated_media
) 9>"$BUILD.lock"

STAGE="$BUILD/run"
CORPUS="$BUILD/corpus/$NAME"
FINDINGS="$BUILD/findings/$NAME"
mkdir -p "$CORPUS" "$FINDINGS"
# Seeds from the staged tree, at most 256 KiB each.
while read -r harness patterns; do
  [ "$harness" = "$NAME" ] || continue
  for pattern in $patterns; do
    folder="$STAGE/${pattern%%/\**}"
    suffix=""
    [[ "$pattern" == *"/*"* ]] && suffix="${pattern#*/\*}"
    if [ -f "$folder" ]; then
      cp "$folder" "$CORPUS/"
    elif [ -d "$folder" ]; then
      find "$folder" -type f -name "*$suffix" -size -256k -exec cp {} "$CORPUS/" \;
    fi
  done
done < <(grep -E '^[a-z]' "$ROOT/tests/fuzz/seeds.txt")

corpora=("$CORPUS")
[ -d "$ROOT/tests/fuzz/corpus/$NAME" ] && corpora+=("$ROOT/tests/fuzz/corpus/$NAME")

LOG="$BUILD/fuzz-$NAME.log"
status=0
( cd "$BUILD" && "./fuzz_$NAME" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/" "$@" "${corpora[@]}" ) >"$LOG" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$LOG" | awk '{print $2}' | tail -1)
echo "fuzz $NAME: ${runs:-?} executions in $SECONDS_TO_RUN s, log $LOG"
# A unit reported slow only took long (the machine may be busy); it is no
# finding.
rm -f "$FINDINGS"/slow-unit-*
if [ $status -ne 0 ] || [ -n "$(ls -A "$FINDINGS")" ]; then
  grep -E 'ERROR|SUMMARY|Test unit written' "$LOG" | head -20 >&2 || true
  echo "fuzz $NAME: FINDINGS in $FINDINGS" >&2
  exit 1
fi
