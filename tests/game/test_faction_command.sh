#!/usr/bin/env bash
# Commanding Ostravine from the galaxy map in the real game under Xvfb, in one
# start in Velmora Station ("demo_commander", the player of command rank): M
# shows the map; a click on the station's icon, found by its colour on a
# screenshot, opens the station's command screen; Build Ship builds a ship on
# the free berth; Launch Fleet turns the cursor into the pick cursor and
# Escape gives the normal one back; the header's close button hides the
# command screens. A save made afterwards holds the faction's resources less
# the ship's cost and the fleet with its fourth ship (the sample's three:
# two on the hangar's berths, one on watch outside).
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"
# The station icon of an Ostravine station on the map (its light orange;
# the colony beside it is a deeper orange).
STATION_ICON="215 170 110 255 215 170"
COST=60
STOCK=1000

start_in_sample_directly demo_commander "Velmora Station"
wait_for_assets || fail "Velmora Station did not load"
# The commander's warning strip: the sample's colonies and stations are not
# all defended.
wait_for_log "UIAlert: shown" 10 || fail "no warning strip for the commander"
sleep 2
import -window root "$SHOTS/alerts.png"
keep_shot "$SHOTS/alerts.png" alerts
# The warning's words are its icon's tooltip, read wherever the pointer is
# free: with the central menu open, the pointer on the first icon brings up
# the pale yellow box that names the weakest colony.
TOOLTIP="240 240 170 255 255 215"
focus_game
press c
sleep 1.5
xdotool mousemove --sync $((WIN_X + WIN_WIDTH * 45 / 1000)) $((WIN_Y + WIN_HEIGHT * 50 / 1000))
sleep 0.3
xdotool mousemove_relative 2 2
sleep 2
import -window root "$SHOTS/alerts_tooltip.png"
keep_shot "$SHOTS/alerts_tooltip.png" alerts_tooltip
bare="$($PIXELS count "$SHOTS/alerts.png" $TOOLTIP)"
tip="$($PIXELS count "$SHOTS/alerts_tooltip.png" $TOOLTIP)"
[ "$((tip - bare))" -gt 300 ] || fail "no tooltip on the warning strip's first icon ($bare pale yellow pixels before, $tip after)"
press c
sleep 1

# The window's pixel at fractions ($1, $2) of a command screen's root window
# ($3 $4 $5 $6: its area in the main layout, as fractions of the window). The
# screens scale their width to the window's aspect ratio against the
# layouts' 4:3, keeping their left edge, or their centre when $7 is
# "centre".
screen_pixel() {
  awk -v fx="$1" -v fy="$2" -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" -v keep="${7:-left}" -v w="$WIN_WIDTH" \
    -v h="$WIN_HEIGHT" 'BEGIN {
    change = (x1 - x0) * (4 / 3) / (w / h) - (x1 - x0)
    if (keep == "centre") { x0 -= change / 2; x1 += change / 2 } else x1 += change
    printf "%d %d\n", w * (x0 + fx * (x1 - x0)), h * (y0 + fy * (y1 - y0)) }'
}
# Points at and clicks fractions ($1, $2) of the station screen.
STATION_AREA="0.02 0.11 0.4 0.85"
click_station() {
  local x y
  read -r x y <<<"$(screen_pixel "$1" "$2" $STATION_AREA)"
  point_at "$x" "$y"
  sleep 0.5
  xdotool click 1
}
# The buttons of the station screen (centres, from CommandStation.layout).
BUILD_SHIP="0.215 0.2"
LAUNCH_FLEET="0.795 0.2"

repeat_until_log "UIGalaxyView: galaxy Virgo" 5 3 press m || fail "M did not show the map"
# The commander's map brings up the observatory's list of what is out there.
wait_for_log "UIScreen: Observatory slid in" 10 || fail "the map showed no observatory to its commander"
sleep 0.5
keep_screen observatory

# The station's icon below Velmora Prime, once the map has framed the galaxy.
icon=""
end="$(deadline 20)"
while in_time "$end"; do
  import -window root "$SHOTS/map.png"
  icon="$($PIXELS blobs "$SHOTS/map.png" $STATION_ICON | sort -k1 -n | tail -1)"
  [ -n "$icon" ] && break
  sleep 0.5
done
read -r _ ix iy _ <<<"$icon"
[ -n "${iy:-}" ] || fail "no station icon on the map"
slid="$(log_count "UIScreen: CommandStation slid in")"
point_at "$(awk -v f="$ix" -v w="$WIN_WIDTH" 'BEGIN { printf "%d", f * w }')" \
  "$(awk -v f="$iy" -v h="$WIN_HEIGHT" 'BEGIN { printf "%d", f * h }')"
sleep 0.5
xdotool click 1
wait_for_log_count "UIScreen: CommandStation slid in" "$slid" 10 || fail "a click on the station's icon opened no station screen"
sleep 1

# Build Ship: the new ship stands on the station's free berth.
built="$(log_count "-> Velmora Station: Velmora Berth 4")"
repeat_until_log "-> Velmora Station: Velmora Berth 4" 3 5 click_station $BUILD_SHIP ||
  fail "Build Ship built no ship on the free berth"
[ "$(log_count "-> Velmora Station: Velmora Berth 4")" -eq $((built + 1)) ] || fail "Build Ship built more than one ship"

# Launch Fleet: the cursor, standing on the button, turns into the pick
# cursor; Escape ends the pick and gives the normal one back.
read -r lx ly <<<"$(screen_pixel $LAUNCH_FLEET $STATION_AREA)"
point_at "$lx" "$ly"
sleep 1
import -window root "$SHOTS/before_pick.png"
box="$(awk -v x="$lx" -v y="$ly" -v w="$WIN_WIDTH" -v h="$WIN_HEIGHT" 'BEGIN {
  printf "%.4f %.4f %.4f %.4f", (x - 4) / w, (y - 4) / h, (x + 36) / w, (y + 36) / h }')"
xdotool click 1
end="$(deadline 10)"
while in_time "$end"; do
  sleep 0.5
  import -window root "$SHOTS/pick.png"
  picked="$($PIXELS boxdiff "$SHOTS/before_pick.png" "$SHOTS/pick.png" $box)"
  [ "$picked" -ge 100 ] && break
done
[ "$picked" -ge 100 ] || fail "Launch Fleet did not change the cursor ($picked per mille of its box changed)"
# The pick's instruction is up (the hint box) before Escape is pressed.
sleep 1
press Escape
end="$(deadline 10)"
while in_time "$end"; do
  sleep 0.5
  import -window root "$SHOTS/cancelled.png"
  back="$($PIXELS boxdiff "$SHOTS/before_pick.png" "$SHOTS/cancelled.png" $box)"
  [ "$back" -lt 100 ] && break
done
[ "$back" -lt "$picked" ] && [ "$back" -lt 100 ] ||
  fail "Escape did not give the normal cursor back ($back per mille against $picked during the pick)"

# The header's close button hides the header and the station screen. The
# header hides while the map's hint box shows a hint: the close button is
# clicked until a hint has gone and the click is taken.
read -r cx cy <<<"$(screen_pixel 0.925 0.25 0.02 0.01 0.385 0.1 centre)"
read -r sx0 sy0 <<<"$(screen_pixel 0 0 $STATION_AREA)"
read -r sx1 sy1 <<<"$(screen_pixel 1 1 $STATION_AREA)"
panel="$(awk -v a="$sx0" -v b="$sy0" -v c="$sx1" -v d="$sy1" -v w="$WIN_WIDTH" -v h="$WIN_HEIGHT" 'BEGIN {
  printf "%.4f %.4f %.4f %.4f", a / w, b / h, c / w, d / h }')"
point_at "$cx" "$cy"
sleep 0.5
import -window root "$SHOTS/open.png"
keep_shot "$SHOTS/open.png" command_screen
gone=0
end="$(deadline 40)"
while in_time "$end"; do
  xdotool click 1
  sleep 1.5
  import -window root "$SHOTS/closed.png"
  gone="$($PIXELS boxdiff "$SHOTS/open.png" "$SHOTS/closed.png" $panel)"
  [ "$gone" -ge 200 ] && break
  sleep 1
done
[ "$gone" -ge 200 ] || fail "the header's close button left the station screen ($gone per mille changed)"

# Off the map, a save: the resources less one ship, and the fleet's fourth
# ship.
repeat_until_log "GalaxyView3D: scene torn down" 3 10 press m || fail "M did not close the map"
save_game commander || fail "no save after the orders"
read -r stock ships < <(python3 - "$SAVES/commander.xml" <<'PYEOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
stock = next(r.findtext("resources") for r in root.iter("faction_resource") if r.findtext("name") == "Ostravine")
# The station's fleet: its listed ships and those in its reserve.
fleet = next(f for f in root.iter("fleet") if f.findtext("home_base") == "1010")
ships = len(fleet.findall("ship"))
ships += sum(int(e.findtext("number") or 1) for e in fleet.iter("entry") if e.findtext("type") == "Ship")
print(stock, ships)
PYEOF
)
[ "${stock:-}" = $((STOCK - COST)) ] || fail "the faction holds ${stock:-no} resources, not $((STOCK - COST))"
[ "${ships:-}" = 4 ] || fail "the fleet holds ${ships:-no} ships, not 4"
# The rest of the sample came through the game as it was: the eighteen
# troops of Velmora Prime, the observatory on Tessun in Ashkar and the Zid
# fleet of Korrath Station out there.
python3 - "$SAVES/commander.xml" <<'PYEOF' || fail "the game did not keep the sample's colonies and the Zid fleet"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
colonies = {c.findtext("planet_name"): c for c in root.iter("colony")}
def units(colony, template):
    return sum(int(e.findtext("number") or 1) for e in colony.iter("entry") if e.findtext("template") == template)
if units(colonies["Velmora Prime"], "ostravine troop") != 18:
    sys.exit("Velmora Prime holds %d troops" % units(colonies["Velmora Prime"], "ostravine troop"))
if units(colonies["Tessun"], "colony observatory") != 1:
    sys.exit("no observatory on Tessun")
ashkar = next(s for s in root.findall("stellar") if s.findtext("name") == "Ashkar")
out = [s.findtext("MID") for s in ashkar if s.tag.lower() == "ship" and s.findtext("fleet_id") == "2"]
zid = next(f for f in root.iter("fleet") if f.findtext("home_base") == "1112")
if sorted(out) != sorted(f.text for f in zid.findall("ship")) or len(out) != 2:
    sys.exit("the Zid fleet is not out in Ashkar: %s" % out)
PYEOF

close_game "$GAME_PID"
echo "1 passed, 0 failed"
