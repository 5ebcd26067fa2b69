#!/usr/bin/env bash
# The layer check accepts a tree whose includes go down the folder order,
# refuses a new upward include with its file, line and folders, refuses a
# baseline line the code no longer has, and ranks every folder.
set -uo pipefail
CHECK="$1"
TREE="$(mktemp -d)"
trap 'rm -rf "$TREE"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir -p "$TREE/src/platform/os" "$TREE/src/core" "$TREE/src/combat" "$TREE/src/ui" "$TREE/scripts" \
  "$TREE/tests/support"
printf '#pragma once\n' >"$TREE/src/platform/os/Os.h"
printf '#pragma once\n#include "platform/os/Os.h"\n' >"$TREE/src/core/LogSystem.h"
printf '#include "core/LogSystem.h"\n' >"$TREE/src/core/LogSystem.cpp"
printf '#pragma once\n#include "core/LogSystem.h"\n#include <vector>\n' >"$TREE/src/combat/CombatSystem.h"
printf '#include "combat/CombatSystem.h"\n' >"$TREE/src/combat/CombatSystem.cpp"
printf '#pragma once\n#include "combat/CombatSystem.h"\n' >"$TREE/src/ui/UISystem.h"
printf '#include "ui/UISystem.h"\n' >"$TREE/tests/support/HudWorld.h"

python3 "$CHECK" "$TREE" >/dev/null || fail "a tree that follows the order was refused"

# A new upward include names its file, line and the two folders.
printf '#include "core/LogSystem.h"\n#include "ui/UISystem.h"\n' >"$TREE/src/combat/CombatSystem.cpp"
output="$(python3 "$CHECK" "$TREE")" && fail "combat including ui/UISystem.h passed"
grep -q "src/combat/CombatSystem.cpp:2: upward include: combat includes ui/UISystem.h, and ui sits above combat" \
  <<<"$output" || fail "the refusal does not name the include: $output"

# The same include passes once it is in the baseline; the circle it closes is reported.
printf 'src/combat/CombatSystem.cpp -> ui/UISystem.h\n' >"$TREE/scripts/layers_baseline.txt"
output="$(python3 "$CHECK" "$TREE")" || fail "an include in the baseline was refused: $output"
grep -q "largest include circle: 2 of 4 units (combat 1, ui 1)" <<<"$output" ||
  fail "the circle of combat and ui is not reported: $output"

# A baseline line whose include is gone fails until it is removed.
printf '#include "core/LogSystem.h"\n' >"$TREE/src/combat/CombatSystem.cpp"
output="$(python3 "$CHECK" "$TREE")" && fail "a stale baseline line passed"
grep -q "scripts/layers_baseline.txt:1: src/combat/CombatSystem.cpp no longer includes ui/UISystem.h upward: remove it" \
  <<<"$output" || fail "the stale line is not named: $output"
python3 "$CHECK" --prune-baseline "$TREE" >/dev/null || fail "pruning the baseline did not make the tree pass"
[ -s "$TREE/scripts/layers_baseline.txt" ] && fail "pruning left the stale line"

# Platform and core include nothing above them; a folder without a rank is refused.
printf '#include "combat/CombatSystem.h"\n' >>"$TREE/src/core/LogSystem.cpp"
output="$(python3 "$CHECK" "$TREE")" && fail "core including combat passed"
grep -q "src/core/LogSystem.cpp:2: upward include: core includes combat/CombatSystem.h" <<<"$output" ||
  fail "core's upward include is not named: $output"
printf '#include "core/LogSystem.h"\n' >"$TREE/src/core/LogSystem.cpp"
mkdir -p "$TREE/src/weather"
printf '#pragma once\n' >"$TREE/src/weather/Rain.h"
output="$(python3 "$CHECK" "$TREE")" && fail "a folder without a rank passed"
grep -q "src/weather: the folder has no place in the folder order" <<<"$output" ||
  fail "the unranked folder is not named: $output"

[ "$failed" = 0 ] && echo "passed" || exit 1
