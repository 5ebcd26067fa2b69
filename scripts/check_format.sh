#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format, naming the
# files; `scripts/check_format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" -i
  exit 0
fi
unformatted="$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" --dry-run 2>&1 |
  grep -o '^[a-z]*/[^: ]*:[0-9]*:[0-9]*: warning: code should be clang-formatted' | cut -d: -f1 | sort -u || true)"
if [ -n "$unformatted" ]; then
  echo "These files differ from .clang-format (fix with scripts/check_format.sh --fix):" >&2
  echo "$unformatted" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files follow .clang-format"
