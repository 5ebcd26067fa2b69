#!/usr/bin/env bash
# Rebinding a control as a player does: the mouse opens Options, Controls and
# the person's controls; the wheel scrolls the list to its end; Screen Shot's
# second button takes L, its first takes R (Reload's, after the question,
# whose OK the pointer is put on); Back leaves and the person's keyboard
# file holds L and R for Screen Shot. After a restart in a station, L takes
# a screenshot.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

start_game
skip_slides || { kill "$GAME_PID"; exit 1; }
focus_game
click_slot_until_log "UIMainMenu::ShowMenuPage 2" 5 || { kill "$GAME_PID"; fail "Options did not open"; }
slid="$(log_count "UIScreen: ControlSelect slid in")"
click_slot_until_log "UIMainMenu::ShowMenuPage 8" 2 || { kill "$GAME_PID"; fail "Controls did not open"; }
wait_for_log_count "UIScreen: ControlSelect slid in" "$slid" 10 || { kill "$GAME_PID"; fail "no selection screen"; }
keep_screen controls_select
slid="$(log_count "UIScreen: ControlEdit slid in")"
click_until_log "UIScreen: ControlEdit slid in" 0.56 0.66 || { kill "$GAME_PID"; fail "the person's controls did not open"; }

# The wheel over the pane scrolls the list down to its last row, Screen Shot.
read -r x y <<<"$(menu_pixel 0.69 0.55)"
point_at "$x" "$y"
# More turns than the list needs (it stops at its end), and a moment for the
# pane to settle before the click: a slow machine takes the wheel in few frames.
xdotool click --repeat 60 --delay 80 5
sleep 1
waited="$(log_count "UIControlEdit: waiting for the new input of Screen Shot (button 2)")"
click_menu 0.835 0.862
wait_for_log_count "UIControlEdit: waiting for the new input of Screen Shot (button 2)" "$waited" 10 ||
  { kill "$GAME_PID"; fail "the wheel did not bring Screen Shot's row under the pointer"; }
bound="$(log_count "UIControlEdit: bound Screen Shot")"
press l
wait_for_log_count "UIControlEdit: bound Screen Shot" "$bound" 10 || { kill "$GAME_PID"; fail "L was not bound"; }
sleep 0.3
keep_screen controls_edit

# R is Reload's: the question comes with the pointer on its OK button.
waited="$(log_count "UIControlEdit: waiting for the new input of Screen Shot (button 1)")"
click_menu 0.64 0.862
wait_for_log_count "UIControlEdit: waiting for the new input of Screen Shot (button 1)" "$waited" 10 ||
  { kill "$GAME_PID"; fail "Screen Shot's first button did not wait"; }
asked="$(log_count "UIControlEdit: asking to take the input from Reload")"
press r
wait_for_log_count "UIControlEdit: asking to take the input from Reload" "$asked" 10 ||
  { kill "$GAME_PID"; fail "R was taken from Reload without a question"; }
sleep 0.5
keep_screen controls_question
bound="$(log_count "UIControlEdit: bound Screen Shot")"
xdotool click 1
wait_for_log_count "UIControlEdit: bound Screen Shot" "$bound" 10 ||
  { kill "$GAME_PID"; fail "OK where the pointer stands did not bind R"; }

# The game put the cursor on OK: the pointer is brought back to it first.
click_back() {
  point_at $(menu_pixel 0.16 0.825)
  xdotool click 1
}
repeat_until_log "UIControlEdit: the control files are written" 3 5 click_back ||
  { kill "$GAME_PID"; fail "Back did not leave the editing screen"; }
file="$(find "$HOME" -name controls_person_keyboard.xml | head -1)"
[ -n "$file" ] || { kill "$GAME_PID"; fail "no controls_person_keyboard.xml"; }
keys="$(python3 - "$file" <<'EOF'
import sys, xml.etree.ElementTree as ET
for entry in ET.parse(sys.argv[1]).getroot().iter("control_map_entry"):
    if entry.findtext("control") == "Screen Shot":
        print(" ".join(i.findtext("key_code") or "-" for i in entry.findall("input")))
EOF
)"
[ "$keys" = "19 38" ] || { kill "$GAME_PID"; fail "Screen Shot holds keys '$keys', not R and L (19 38)"; }
grep -q "GAME_ASSERT.*src/\(ui\|screens\|input\)/" "$LOG" && { kill "$GAME_PID"; fail "the editing reported an assertion"; }
close_game "$GAME_PID"

# The next start reads the file: L takes a screenshot in the station.
start_in_sample_directly demo_station "Velmora Station" 120
wait_for_assets 120 || { kill "$GAME_PID"; fail "the station did not load"; }
focus_game
shots="$HOME/Documents/Ostravine Talmirek/Screenshots"
end="$(deadline 20)"
while in_time "$end" && ! ls "$shots"/*.png >/dev/null 2>&1; do
  press l
  next="$(deadline 1)"
  while in_time "$next" && ! ls "$shots"/*.png >/dev/null 2>&1; do sleep 0.2; done
done
ls "$shots"/*.png >/dev/null 2>&1 || { kill "$GAME_PID"; fail "L wrote no screenshot into $shots"; }
# Return closes the screenshot's notice; the quartermaster beside the player
# sells, and the use key opens his shop.
sleep 0.5
press Return
sleep 0.5
repeat_until_log "UIScreen: Shop slid in" 3 3 press e || { kill "$GAME_PID"; fail "E opened no shop at the quartermaster"; }
# Beside it his equipment, kept once its slots and labels have faded in.
wait_for_log "UIEquipment: the slots and labels are shown" 10 || { kill "$GAME_PID"; fail "the equipment beside the shop did not finish opening"; }
keep_screen shop
close_game "$GAME_PID"
grep -q "GAME_ASSERT.*src/\(ui\|screens\|input\)/" "$LOG" && fail "the UI reported an assertion"
echo "1 passed, 0 failed"
