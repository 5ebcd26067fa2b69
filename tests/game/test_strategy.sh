#!/usr/bin/env bash
# The factions' colonies and income in the real game. The demo save
# "demo_landing" is loaded from the menu: the player's ship waits inside
# Velmora Prime's landing sphere, and his faction's colony there holds its
# buildings, turrets and troops in its reserve, with the strategy running.
# - Landing on the surface stands the colony on the ground: the colony is
#   entered (its log line), its three buildings, two turrets and four troops
#   enter the landscape, each on the ground of its spot, and none is lost.
# - Ten seconds of play pay the colony's income: a save then holds more
#   resources for the player's faction than the demo save gave it (300), and
#   the colony's reserve is empty while the surface is the current scene.
# - The same save holds the faction's goal list: the colony's goals, scored.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
RECORD="python3 $TESTS_DIR/player_record.py"

start_in_sample demo_landing "Velmora Prime" 180

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# --- The colony on the ground ------------------------------------------------
wait_for_log "ColonySystem::InstantiateEntireColony: Velmora Prime, Ostravine" 30 ||
  stop "entering Velmora Prime did not bring out its colony"
entered="$(grep -A200 "ColonySystem::InstantiateEntireColony: Velmora Prime" "$LOG" |
  grep -o 'EnterScene: [^>]*-> Velmora Prime: .*' | grep -v 'Kestrel\|Ilsa Marrow')"
count() { grep -c "$1" <<<"$entered"; }
[ "$(count '^EnterScene: \(Extractor\|Barracks\|Turret Factory\) ')" -eq 3 ] ||
  stop "the colony's three buildings did not enter the surface: $entered"
[ "$(count '^EnterScene: Velmora Prime Turret MID')" -eq 2 ] ||
  stop "the colony's two turrets did not enter the surface: $entered"
[ "$(wc -l <<<"$entered")" -eq 9 ] || stop "not every unit of the colony entered the surface: $entered"
# Each stands on the ground around the colony site, whose spots lie at 62.
while read -r x y z; do
  awk -v y="$y" 'BEGIN { exit !(y > 50 && y < 75) }' || stop "a colony unit stands off the ground at $x $y $z"
done < <(sed 's/.*Velmora Prime: //' <<<"$entered")
grep -q "ColonySystem::Create[A-Za-z]*: no \(place\|free\)" "$LOG" && stop "a colony unit found no place"
grep -A40 "ColonySystem::InstantiateEntireColony: Velmora Prime" "$LOG" | grep -m1 "GAME_ASSERT" &&
  stop "placing the colony reported a fault"
echo "colony: $(wc -l <<<"$entered") units on the ground of Velmora Prime"

# --- Income ------------------------------------------------------------------
# The first payment comes ten seconds of game time after the load.
sleep 12
save_game income || stop "no save after the first payment"
stock="$(python3 - "$SAVES/income.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for record in root.iter("faction_resource"):
    if record.findtext("name") == "Ostravine":
        print(record.findtext("resources"))
PY
)"
[ -n "$stock" ] && [ "$stock" -gt 300 ] || stop "the colony earned its faction nothing (resources: '$stock')"
reserve="$(python3 - "$SAVES/income.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
colony = root.find("ColonySystem/colony")
print(len(colony.findall("reserves/entry")) if colony is not None else "none")
PY
)"
[ "$reserve" = 0 ] || stop "the colony's reserve is not empty on its own surface: $reserve"
echo "income: Ostravine holds $stock resources"

# --- Goals -------------------------------------------------------------------
# The player's faction takes its turns like the others: its two command
# units are the colony and Velmora Station; the colony carries the colony
# goals, scored (the Refinery it lacks at 60, the techs it lacks switched
# off at -1).
goals="$(python3 - "$SAVES/income.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for goals in root.iter("goal_list"):
    if goals.findtext("faction") != "Ostravine":
        continue
    units = [u.text for u in goals.findall("command_unit")]
    mine = {g.findtext("goal_type"): g.findtext("priority") for g in goals.findall("goal")
            if units and g.findtext("assigned_to_mid") == units[0]}
    print(len(units), len(mine), mine.get("ColonyBuildRefinery"), mine.get("ColonyBuildMechFactory"))
PY
)"
[ "$goals" = "2 11 60 -1" ] || stop "the colony's goals were not kept and scored: '$goals'"
echo "goals: Velmora Prime carries its 11 colony goals"

close_game "$GAME_PID"
grep "GAME_ASSERT.*strategy/" "$LOG" && fail "the colony or the strategy reported a fault"
echo "3 passed, 0 failed"
