#!/usr/bin/env bash
# Velmora Station's fleet in the real game under Xvfb. In "demo_station" the
# station's reserve of three scouts stands on its berths as piloted ships once
# the station is entered; a save made through the menu holds them there. Then
# "demo_fleet_launched" is loaded: the fleet is out in Velmora with the
# player, an officer of rank 5, flying along. The central menu's retreat
# entry and Return call the fleet home: its ships are beamed onto the berths
# one by one and, the station being out of sight and unthreatened, go back
# into its reserve; a later save has no fleet ship left in space and three in
# the reserve.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

start_in_sample_directly demo_station "Velmora Station" 120

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log "FleetSystem::InstantiateEntireFleet fid:1, Velmora Station" 60 ||
  stop "the station's fleet did not come out of its reserve"
wait_for_assets 60 || stop "the station's assets did not load"
import -window root "$WORK/station.png" 2>/dev/null

# The fleet's ships in a save: those of fleet 1, each with a pilot and a
# berth, in the station or in space.
fleet_ships() {
  python3 - "$1" "$2" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
where = sys.argv[2]
count = 0
for scene in root.findall(where):
    for ship in (e for e in scene.iter() if e.tag.lower() == "ship"):
        if (ship.findtext("fleet_id") or "0").strip() != "1":
            continue
        if where == "station" and not (ship.findtext("dock_spot") or "").strip():
            continue
        pilot = (ship.findtext("pilot_mid") or "0").strip()
        if pilot != "0" and any(
            p.tag.lower() == "person" and (p.findtext("MID") or "").strip() == pilot for p in ship.iter()):
            count += 1
print(count)
PY
}
# The ships held in the fleet's reserve in a save.
reserve_ships() {
  python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
count = 0
for fleet in root.iter("fleet"):
    if (fleet.findtext("fleet_id") or "").strip() == "1":
        for entry in fleet.iter("entry"):
            if (entry.findtext("type") or "").strip() == "Ship":
                count += int((entry.findtext("number") or "0").strip())
print(count)
PY
}

save_game "berthed" || stop "the menu did not save the game in the station"
berthed="$(fleet_ships "$SAVES/berthed.xml" station)"
echo "demo_station: $berthed piloted fleet ships on the station's berths"
[ "$berthed" -eq 3 ] || stop "the save holds $berthed piloted fleet ships on berths, not 3"
[ "$(reserve_ships "$SAVES/berthed.xml")" -eq 0 ] || stop "the fleet's reserve is not empty while its ships stand in the station"

cp "$WORK/media/spreadsheet/demo_fleet_launched.xml" "$SAVES/"
open_menu || stop "no menu to load the launched fleet"
load_game demo_fleet_launched || stop "the launched fleet's save did not load"
wait_for_log "SceneSystem::ActivateScene:  Velmora" 60 || stop "Velmora was not entered"
wait_for_assets 60 || stop "Velmora's assets did not load"
# Flying along, the player has his fleet's panel up.
wait_for_log "UIScreen: Fleet slid in" 20 || stop "no fleet panel while flying with the fleet"
# Kept once the place has faded in.
sleep 2
keep_screen fleet
focus_game

# Central Menu (C), its Retreat button, then Return answers the question.
retreat_asked=""
for _ in 1 2 3; do
  press c
  sleep 1.5
  read -r x y <<<"$(menu_pixel 0.604 0.708)"
  point_at "$x" "$y"
  sleep 0.3
  xdotool click 1
  sleep 1
  press Return
  if wait_for_log "FleetSystem::RequestRetreat fleet:1" 5; then
    retreat_asked=1
    break
  fi
done
[ -n "$retreat_asked" ] || stop "the central menu's retreat did not call the fleet home"

# Ship by ship onto the berths, then back into the reserve: the three fleet
# ships of the save (MIDs 1011 to 1013) leave the world.
wait_for_log "FleetSystem::UninstantiateIdleFleetShips fid:1, Velmora Station" 60 ||
  stop "the recalled ships did not go back into the station's reserve"
wait_for_log_count "Deleting Velmora Prime Guard Mk 1 MID:101" 2 60 ||
  stop "not all three recalled ships went back into the station's reserve"
save_game "retreated" || stop "the menu did not save the game after the retreat"
in_space="$(fleet_ships "$SAVES/retreated.xml" stellar)"
reserve="$(reserve_ships "$SAVES/retreated.xml")"
echo "demo_fleet_launched: after the retreat $in_space fleet ships in space, $reserve in the reserve"
[ "$in_space" -eq 0 ] || stop "$in_space fleet ships are still in space after the retreat"
[ "$reserve" -eq 3 ] || stop "the reserve holds $reserve ships after the retreat, not 3"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
