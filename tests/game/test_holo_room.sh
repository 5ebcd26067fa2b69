#!/usr/bin/env bash
# The holo room's race as the player leaves it early (the real game under
# Xvfb), in one start: the player stands on Velmora Station's training deck
# just before the first teleporter, which hums for the race the trainer has
# begun. W walks him into it: the log tells "TutorialSystem::SetHoloStage
# EnterHoloRoom", the holo room's look (its blue light) is on and the holo
# simulator talks. Escape opens the menu with the question whether to leave
# the training; Return says yes: "TutorialSystem::AbandonHoloRoom", and back in
# the game the station's own grey light is back.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

# The pilot of the initial game's scout stands on the training deck facing
# the first teleporter (+Z), the race challenge begun and its teleporter
# active; the camera and the controls follow him.
python3 - "$WORK/media/spreadsheet/initial_game.xml" "$WORK/media/spreadsheet/holo_room.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
root = tree.getroot()
pilot = None
for ship in root.iter("ship"):
    for person in ship.findall("person"):
        if person.findtext("MID") == "1004":
            pilot = person
            ship.remove(person)
if pilot is None:
    sys.exit("the initial game has no pilot 1004")
station = next(s for s in root.findall("station") if s.findtext("name") == "Velmora Station")
for key, text in (("faction", "Ostravine"), ("position", "26.4 1 0.6"), ("rotate_degrees", "180")):
    ET.SubElement(pilot, key).text = text
ET.SubElement(ET.SubElement(pilot, "possession_data"), "ship_mid").text = "1003"
station.append(pilot)
for system, values in (("CameraSystem", {"watched_MID": "1004"}), ("InputSystem", {"controlled_MID": "1004"}),
                       ("IntroSystem", {"player_mid": "1004", "player_ship_mid": "1003", "start_station": "1010"}),
                       ("TutorialSystem", {"active_teleporter": "1", "active_holo_challenge": "Race",
                                           "time_holo_challenge_activated": "0", "mid_challenger": "1004",
                                           "holo_stage": "ActivateTeleporter", "time_holo_stage_began": "0"})):
    element = ET.SubElement(root, system)
    for key, text in values.items():
        ET.SubElement(element, key).text = text
tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
EOF
[ -s "$WORK/media/spreadsheet/holo_room.xml" ] || fail "no save on the training deck"

start_in_sample_directly holo_room "Velmora Station" 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

stop() {
  xdotool keyup w 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The mean of blue minus red over the picture $1 (a quarter-size sample).
bluish() {
  convert "$1" -sample 25% -depth 8 rgb:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
n = len(d) // 3
print("%.2f" % (sum(d[i * 3 + 2] - d[i * 3] for i in range(n)) / max(1, n)))'
}

sleep 2
import -window root "$WORK/deck.png"
# Short steps forward until the teleporter takes him.
for _ in $(seq 1 8); do
  focus_game
  xdotool keydown w
  sleep 0.6
  xdotool keyup w
  wait_for_log "TutorialSystem::SetHoloStage EnterHoloRoom" 2 2>/dev/null && break
done
grep -q "TutorialSystem::SetHoloStage EnterHoloRoom" "$LOG" || stop "the teleporter did not take the player in"
# The teleporter the trainer sends him to is no way off the deck.
grep -q "UIDialog: Leaving the training deck" "$LOG" && stop "stepping into the first teleporter warned of leaving the deck"
wait_for_log "UIScreen: Communicate slid in" 60 || stop "the holo simulator did not talk"
sleep 1
import -window root "$WORK/holo.png"
keep_shot "$WORK/holo.png" holo_room

# Escape: the menu and its question; Return: yes.
focus_game
press Escape
wait_for_log "UIMainMenu::ShowMenuPage 1" 10 || stop "Escape did not open the menu"
sleep 1
repeat_until_log "TutorialSystem::AbandonHoloRoom" 3 3 press Return || stop "yes did not leave the training"
press Escape
sleep 3
import -window root "$WORK/after.png"

deck="$(bluish "$WORK/deck.png")"
holo="$(bluish "$WORK/holo.png")"
after="$(bluish "$WORK/after.png")"
# The deck before faces the humming teleporter, whose blue glow fills the
# middle of its picture under the deck's soft light: the holo room's light is
# measured against the deck he comes back to.
echo "blue over red: deck before $deck (the teleporter's glow), holo room $holo, deck after $after"
awk -v h="$holo" -v a="$after" 'BEGIN { exit !(h > a + 4) }' ||
  stop "the holo room's light did not come and go (blue over red: holo room $holo, deck after $after)"
grep -q "GAME_ASSERT.*src/story/TutorialHoloRoom" "$LOG" && stop "the holo room reported an assertion"
# Out of the holo room the player stands on the training deck again: a place
# off the station's rooms would drop her to the station's fall check.
grep "Fall thru floor" "$LOG" && stop "leaving the holo room dropped the player through the floor"
grep "\[GAME_ASSERT\]\|\[GAME_ERROR\]" "$LOG" && stop "the training reported a fault"
close_game "$GAME_PID"
echo "1 passed, 0 failed"
