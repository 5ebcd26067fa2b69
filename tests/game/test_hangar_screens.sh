#!/usr/bin/env bash
# The hangar's screens in the real game under Xvfb, in one start. In the
# sample "demo_hangar" the player sits in his scout at its berth in Velmora
# Station's hangar, its shield at 62.5 of 100 points and its charges and
# missiles short; he has 1000 credits, and carries an ion torch in his
# inventory while his second weapon slot is empty. The landing and repair
# panels come up by themselves (a picture shows both drawn); a click on the
# EMP's restore button buys its two missing charges for 30 credits. Escape
# gets him out of his ship, facing the hangar's door. On foot, H, K and U
# show the ship, skill and biography screens, and I his equipment, where the ion torch dragged with
# the mouse onto the second weapon slot is worn there. A save tells the
# credits left, the EMP full and the torch in its slot, and that she still
# stands on the hangar's floor where she got out. On foot beside the ship,
# little of the lit hangar is at full white. Backing at her parked ship, she
# stops at its wing, where E takes her aboard.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

stop() {
  xdotool mouseup 1 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The pixel of a layout window ($1, its screen keeping side $2) in the game's
# window, at fractions $3 $4 of it (default its middle).
window_pixel() {
  python3 "$TESTS_DIR/layout_point.py" "$WORK/media/cegui" "$1" "$2" "$WIN_WIDTH" "$WIN_HEIGHT" "${@:3}"
}
# The crop geometry of the layout window $1 (its screen keeping side $2) in
# a picture of the screen.
window_crop() {
  local x0 y0 x1 y1
  read -r x0 y0 <<<"$(window_pixel "$1" "$2" 0 0)"
  read -r x1 y1 <<<"$(window_pixel "$1" "$2" 1 1)"
  echo "$((x1 - x0))x$((y1 - y0))+$((WIN_X + x0))+$((WIN_Y + y0))"
}
# The mean brightness (0-255) of the picture $1 within the layout window $2
# (its screen keeping side $3).
window_brightness() {
  convert "$1" -crop "$(window_crop "$2" "$3")" -colorspace Gray -format "%[fx:int(255*mean)]" info:
}
# How many pixels of the layout window $3 (its screen keeping side $4)
# differ clearly between the pictures $1 and $2.
window_changed_pixels() {
  convert "$1" "$2" -crop "$(window_crop "$3" "$4")" +repage -depth 8 rgb:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
a, b = d[:len(d) // 2], d[len(d) // 2:]
print(sum(1 for i in range(0, len(a) - 2, 3) if sum(abs(a[i + k] - b[i + k]) for k in range(3)) > 75))'
}
# Takes pictures of the screen as $1 until the layout window $2 (its screen
# keeping side $3) looks different from the picture $4 there (more than $6
# of its pixels changed, default FEW_PIXELS), for up to $5 seconds (scaled).
until_window_changes() {
  local end
  end="$(deadline "$5")"
  while :; do
    import -window root "$1"
    [ "$(window_changed_pixels "$4" "$1" "$2" "$3")" -gt "${6:-$FEW_PIXELS}" ] && return 0
    in_time "$end" || return 1
    sleep 0.3
  done
}

start_in_sample_directly demo_hangar "Velmora Station" 120
# A few pixels' change: 20 pixels of a 1280x1024 window, as much of a
# smaller one (the layout windows grow and shrink with it).
FEW_PIXELS=$((20 * WIN_WIDTH * WIN_HEIGHT / (1280 * 1024)))
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

# Aboard at the berth: both panels slide in by themselves and are drawn
# over the hangar (their backgrounds lighter than the dark hangar floor
# beside them).
wait_for_log "UIScreen: Landing slid in" 30 || stop "no landing panel aboard the parked ship"
wait_for_log "UIScreen: ShipRepair slid in" 30 || stop "no repair panel beside the landing panel"
# The place fades in after its assets: pictures are taken until the
# panels show and the EMP's row stands still from one picture to the next.
focus_game
end="$(deadline 30)"
import -window root "$WORK/panels.png"
while :; do
  sleep 0.5
  import -window root "$WORK/panels_next.png"
  repair="$(window_brightness "$WORK/panels_next.png" ShipRepair/Background left)"
  landing="$(window_brightness "$WORK/panels_next.png" Landing/Launch/Button centre)"
  moved="$(window_changed_pixels "$WORK/panels.png" "$WORK/panels_next.png" ShipRepair/EMPCharges left)"
  mv "$WORK/panels_next.png" "$WORK/panels.png"
  if [ "$repair" -gt 20 ] && [ "$landing" -gt 20 ] && [ "$moved" -le "$FEW_PIXELS" ]; then
    keep_screen hangar_landing_repair
    break
  fi
  in_time "$end" || stop "the panels are not drawn (brightness: repair $repair, launch button $landing)"
done

# The EMP's restore button (two charges short: 30 credits): clicked until
# its row reads full, each try giving the pointer's moves longer to be
# taken. A second click would find the EMP full and cost nothing. (The
# shield, 19 credits from full at the start, mends itself at ten points a
# second once the place is in play.)
bought=""
for pause in 0.3 1 2; do
  point_at $(window_pixel ShipRepair/EMPRestore/Button left) "$pause"
  sleep "$pause"
  xdotool click 1
  until_window_changes "$WORK/bought.png" ShipRepair/EMPCharges left "$WORK/panels.png" 3 && { bought=1; break; }
done
[ -n "$bought" ] || stop "the EMP's row did not change after clicking its restore button"

# Escape gets him out of his ship.
focus_game
repeat_until_log "ExitShip: " 3 10 press Escape || stop "Escape did not get him out of his ship"
grep -q "ExitShip: .* from Kestrel" "$LOG" || stop "left another ship: $(grep -o 'ExitShip: .*' "$LOG")"
sleep 2
# She stands on the hangar's floor beside her berth.
grep -q "Fall thru floor" "$LOG" && stop "out of the ship she fell through the floor: $(grep -o 'Fall thru floor.*' "$LOG")"
import -window root "$WORK/out_of_ship.png"
keep_screen hangar_out_of_ship
# Out of the ship she faces the hangar's door to the station (its yellow
# panel in the middle of the picture), not the blank wall beside it.
door="$(python3 "$TESTS_DIR/screen_pixels.py" centre "$WORK/out_of_ship.png" 60 50 25 120 100 70)"
awk -v d="$door" 'BEGIN { split(d, p, " "); exit !(p[1] > 1500 && p[2] > 0.35 && p[2] < 0.65) }' ||
  stop "out of the ship she does not face the hangar's door (door pixels, centre: $door)"
# Her ship stands behind her: backing two seconds at it, she stops at its
# wing (the save below finds her still beside the berth's exit) and the
# camera behind her keeps out of its hull.
focus_game
xdotool keydown s
sleep 2
xdotool keyup s
sleep 0.5

# On foot in the lit hangar beside his ship and its boarding marker's column
# of light: hardly any of the picture is at full white.
keep_screen hangar_on_foot
import -window root "$WORK/on_foot.png"
white="$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/on_foot.png" 250 250 250 255 255 255)"
all="$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/on_foot.png" 0 0 0 255 255 255)"
[ "$((1000 * white / all))" -le 20 ] || stop "$((1000 * white / all)) per mille of the hangar at full white"

# On foot, H, K and U show the ship, skill and biography screens; the
# same key closes each again.
for key_screen in h:Ship k:SkillTree u:Bio; do
  key="${key_screen%%:*}"
  screen="${key_screen#*:}"
  focus_game
  repeat_until_log "UIScreen: $screen slid in" 3 5 press "$key" || stop "$key did not show the $screen screen"
  sleep 0.5
  keep_screen "hangar_$screen"
  press "$key"
  sleep 1
done

# On foot, I shows his equipment; its slots and labels fade in after it.
focus_game
shown="$(log_count "UIEquipment: the slots and labels are shown")"
repeat_until_log "UIScreen: Equipment slid in" 3 5 press i || stop "i did not show the Equipment screen"
wait_for_log_count "UIEquipment: the slots and labels are shown" "$shown" 10 || stop "the equipment's slots and labels did not finish fading in"

# The torch dragged from the first inventory slot onto the second weapon
# slot, the button held down while the mouse moves there in steps, until
# its icon shows in the slot.
import -window root "$WORK/equipment.png"
keep_screen hangar_Equipment
read -r sx0 sy0 <<<"$(window_pixel Equipment/WeaponSlot2 right 0 0)"
read -r sx1 sy1 <<<"$(window_pixel Equipment/WeaponSlot2 right 1 1)"
slot_quarter=$(((sx1 - sx0) * (sy1 - sy0) / 4))
dropped=""
for pause in 0.3 1 2; do
  read -r fx fy <<<"$(window_pixel Equipment/InventorySlot1 right)"
  read -r tx ty <<<"$(window_pixel Equipment/WeaponSlot2 right)"
  point_at "$fx" "$fy" "$pause"
  sleep "$pause"
  xdotool mousedown 1
  sleep "$pause"
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((WIN_X + fx + (tx - fx) * step / 8)) $((WIN_Y + fy + (ty - fy) * step / 8))
    sleep 0.1
  done
  sleep "$pause"
  xdotool mouseup 1
  # The pointer leaves the slot, so that only the icon can change it.
  xdotool mousemove --sync $((WIN_X + 10)) $((WIN_Y + WIN_HEIGHT / 2))
  # A quarter of the slot: more than the pointer, were it drawn there still.
  until_window_changes "$WORK/dropped.png" Equipment/WeaponSlot2 right "$WORK/equipment.png" 3 "$slot_quarter" &&
    { dropped=1; break; }
done
[ -n "$dropped" ] || stop "no icon in the second weapon slot after dragging the torch there"
press i
sleep 1

# The save tells the credits left after the EMP's refill, the EMP full and
# the torch in its slot.
save_game hangar_screens || stop "no save after the hangar's screens"
python3 - "$SAVES/hangar_screens.xml" <<'EOF' || stop "the save does not show the EMP refilled, the torch worn and her at her berth"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def by_mid(tag, mid):
    return next((e for e in root.iter() if e.tag.lower() == tag and e.findtext("MID") == mid), None)
person, ship = by_mid("person", "1004"), by_mid("ship", "1003")
if person is None or ship is None:
    sys.exit("no player or no ship in the save")
credits = person.findtext("possession_data/cred")
emp = ship.findtext("emp_charges")
equipment = person.find("equipment_data")
worn = [] if equipment is None else list(zip([e.text for e in equipment.findall("item")],
                                             [e.text for e in equipment.findall("slot")]))
print("credits %s, EMP charges %s (none: full), equipment %s" % (credits, emp, worn))
# She still stands where she left her ship, at the berth's exit (10 1 40),
# short of its wing (from 41.3 on), which she backed into.
x, y, z = (float(v) for v in person.findtext("position").split())
print("standing at %g %g %g" % (x, y, z))
ok = credits == "970" and emp is None and ("ion torch", "weapon 2") in worn
ok = ok and (x - 10) ** 2 + (z - 40) ** 2 < 4 and z < 41.3 and 0 < y < 2
sys.exit(0 if ok else 1)
EOF
grep -q "GAME_ASSERT.*src/screens/\(UILanding\|UIShipRepair\|UIEquipment\|UIShip\|UISkillTree\|UIBio\)" "$LOG" &&
  stop "a hangar screen reported an assertion"
# At the wing she is offered the boarding: E takes her aboard.
focus_game
repeat_until_log "EnterShip: Ilsa Marrow to Kestrel" 3 5 press e || stop "E at her ship's wing did not take her aboard"
close_game "$GAME_PID"
echo "1 passed, 0 failed"
