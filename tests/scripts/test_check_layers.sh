#!/usr/bin/env bash
# The layer check accepts a tree that follows its table and refuses a
# platform file that includes a game header, or a basic that includes a
# subsystem.
set -uo pipefail
CHECK="$1"
TREE="$(mktemp -d)"
trap 'rm -rf "$TREE"' EXIT
mkdir -p "$TREE/src/platform/os" "$TREE/src/core" "$TREE/src/world"
printf '#pragma once\n' >"$TREE/src/platform/os/Os.h"
printf '#include "platform/os/Os.h"\n' >"$TREE/src/platform/os/Os.cpp"
printf '#pragma once\n' >"$TREE/src/core/LogSystem.h"
printf '#include "core/LogSystem.h"\n#include "platform/os/Os.h"\n' >"$TREE/src/core/LogSystem.cpp"
printf '#pragma once\n#include "core/LogSystem.h"\n' >"$TREE/src/world/Scene.h"

python3 "$CHECK" "$TREE" >/dev/null || { echo "FAIL: a tree that follows the table was refused"; exit 1; }

printf '#include "core/LogSystem.h"\n' >>"$TREE/src/platform/os/Os.cpp"
output="$(python3 "$CHECK" "$TREE")" && { echo "FAIL: a platform file including a game header passed"; exit 1; }
grep -q "src/platform/os/Os.cpp:2: platform includes core/LogSystem.h" <<<"$output" ||
  { echo "FAIL: the refusal does not name the include: $output"; exit 1; }

printf '#include "platform/os/Os.h"\n' >"$TREE/src/platform/os/Os.cpp"
printf '#include "world/Scene.h"\n' >>"$TREE/src/core/LogSystem.cpp"
python3 "$CHECK" "$TREE" >/dev/null && { echo "FAIL: a basic including a subsystem passed"; exit 1; }
echo "1 passed, 0 failed"
