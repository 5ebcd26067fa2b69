#!/usr/bin/env bash
# The real game, driven through its menu as a player drives it: the sample
# save in which the player flies a ship in a place, his pilot armed and
# carrying items, loaded from the load screen. A save from
# the save screen, a flight with W that changes the game, the first save
# loaded again and saved again: both saves hold the same objects, so the
# load undid the flight. A truncated save is refused, and so is a name that
# would leave the Saved Games folder; the game keeps running.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
RECORD="python3 $TESTS_DIR/player_record.py"

# The sample save enters the player's place, so the save holds a current
# scene.
activations() { log_count "SceneSystem::ActivateScene:  Velmora"; }
start_in_sample player_ship_velmora Velmora 30
sleep 3
save_game first || { kill "$GAME_PID"; fail "no first save"; }

# W held for two seconds flies the ship away: the game changes (held again
# when the closing save notice took the press).
moved() { [ "$($RECORD key "$SAVES/flown.xml" position)" != "$($RECORD key "$SAVES/first.xml" position)" ]; }
hold_w_and_save flown moved || { kill "$GAME_PID"; fail "no save after the flight"; }
moved || { kill "$GAME_PID"; fail "the ship did not move between the saves"; }

entered="$(activations)"
open_menu || { kill "$GAME_PID"; exit 1; }
load_game first || { kill "$GAME_PID"; fail "the first save did not load"; }
wait_for_log_count "SceneSystem::ActivateScene:  Velmora" "$entered" 30 || { kill "$GAME_PID"; exit 1; }
sleep 3
save_game second || { kill "$GAME_PID"; fail "no second save"; }

# A truncated save is refused on the load screen; the notice closes and the
# game runs on.
head -c 300 "$SAVES/first.xml" >"$SAVES/broken.xml"
open_menu || { kill "$GAME_PID"; exit 1; }
start_load broken || { kill "$GAME_PID"; fail "broken.xml not picked"; }
wait_for_log "CheckSaveFile: broken.xml cannot be read" 30 || { kill "$GAME_PID"; exit 1; }
sleep 0.5
keep_screen load_refused
press Return
# Back to the menu's page, and on to the save screen: a name that leaves the
# Saved Games folder is refused there.
back="$(log_count "UIMainMenu::ShowMenuPage 1")"
press Escape
wait_for_log_count "UIMainMenu::ShowMenuPage 1" "$back" 30 || { kill "$GAME_PID"; exit 1; }
slid="$(log_count "UIScreen: Save slid in")"
click_slot_until_log "UIMainMenu::ShowMenuPage 5" 2 || { kill "$GAME_PID"; exit 1; }
wait_for_log_count "UIScreen: Save slid in" "$slid" 10 || { kill "$GAME_PID"; exit 1; }
keep_screen save
xdotool key --clearmodifiers --delay 15 --repeat 70 BackSpace
xdotool type --delay 40 "../escape"
press Return
sleep 2
press Return
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after the refusals"
# Loading over the flight (its ship watched, its engine humming) and saving
# from the menu are ordinary play: nothing in them may assert.
grep "\[GAME_ASSERT\]" "$LOG" && { kill "$GAME_PID"; fail "the game reported an assertion"; }

close_game "$GAME_PID"

[ -s "$SAVES/first.xml" ] || fail "no first save"
# The clock runs between the two saves: the asteroid field keeps placing
# drifting rocks around the ship (new ids, moving places), the ship's hull and
# shield mend over time, the factions' income, the troop forces, the fleets,
# the alien invasion (whose element is empty until its first stamp), the
# station ship's look-out for hostiles and the story's wormhole checks stamp
# when they last ran, and every save
# counts up the save number; everything
# else must match: the flight between them was undone by the load. The ship
# slots point out the teleportation drive at their first showing after the
# EMP's, once per game: the loaded game shows it and keeps that it did.
without_clock() {
  awk '/<Asteroid>/ { rock = 1 } !rock { print } /<\/Asteroid>/ { rock = 0 }' "$1" |
    grep -v -e '<game_time>' -e '<time_last_tick>' -e '<time_activated>' -e '<time_last_spawn_update>' -e '<next_MID>' \
      -e '<shield_time_last_regen>' -e '<save_game_number>' -e '<health>' -e '<max_health>' -e 'health_data>' \
      -e '<m_bShowedTeleportationDriveIndicator>' -e '<m_tmLastUpdateResources>' -e '<time_last_update_invasion_force>' \
      -e '<m_tmLastNewUnstableWormholeCheck>' -e '<StorySystem' -e '</StorySystem>' -e '<time_last_update_fleet_activity>' \
      -e '<m_tmLastPlayerShipInCombatCheck>' -e '<m_tmLastUpdateSpaceRecords>' -e '<m_tmLastUpdateAlienInvasion>' \
      -e '<AlienInvasionSystem' -e '</AlienInvasionSystem>' -e '<time_last_hostile_detect>'
}
diff <(without_clock "$SAVES/first.xml") <(without_clock "$SAVES/second.xml") >&2 ||
  fail "the save after loading differs from the one loaded"
# The damaged ship comes back with its record of hits as the sample had it.
python3 - "$WORK/media/spreadsheet/player_ship_velmora.xml" "$SAVES/first.xml" "$SAVES/second.xml" <<'PY' ||
import sys
import xml.etree.ElementTree as ET


def record(path):
    for ship in ET.parse(path).getroot().iter():
        if ship.tag.lower() == "ship" and ship.findtext("MID") == "1003":
            found = ship.find("health_data/m_pDamageRecord")
            if found is None:
                sys.exit("%s: the ship 1003 keeps no record of its hits" % path)
            return [(e.tag, (e.text or "").strip()) for e in found.iter()]
    sys.exit("%s holds no ship 1003" % path)


sample = record(sys.argv[1])
if len([tag for tag, _ in sample if tag == "damage_record_entry"]) != 2:
    sys.exit("the sample ship should hold two hits")
for path in sys.argv[2:]:
    if record(path) != sample:
        sys.exit("%s: the record of hits changed: %s" % (path, record(path)))
PY
  fail "the damage record did not come back unchanged"
# The pilot comes back with what he carries, in the same slots and stacks,
# his credits, his running stim and his stored power as the sample had them.
python3 - "$WORK/media/spreadsheet/player_ship_velmora.xml" "$SAVES/first.xml" "$SAVES/second.xml" <<'PY' ||
import sys
import xml.etree.ElementTree as ET


def kit(path):
    for person in ET.parse(path).getroot().iter():
        if person.tag.lower() == "person" and person.findtext("MID") == "1004":
            equipment = person.find("equipment_data")
            effects = person.find("effect_data")
            if equipment is None or effects is None:
                sys.exit("%s: the pilot carries no equipment or effects" % path)
            items = list(zip(*[[e.text.strip() for e in equipment.findall(key)]
                               for key in ("item", "slot", "num_stacked", "ammo")]))
            armour = effects.find("armor")
            running = None if armour is None else tuple(
                float(armour.findtext(key, "-1")) for key in ("modifier", "time_applied", "time_expiry"))
            return (sorted(items), person.findtext("possession_data/cred"), running,
                    effects.findtext("stored_effect"), float(effects.findtext("stored_effect_charge_up", "0")))
    sys.exit("%s holds no person 1004" % path)


sample = kit(sys.argv[1])
if len(sample[0]) != 5 or sample[2] is None:
    sys.exit("the sample pilot should carry five items and a running stim: %s" % (sample,))
for path in sys.argv[2:]:
    if kit(path) != sample:
        sys.exit("%s: the pilot's kit changed:\n%s\nexpected\n%s" % (path, kit(path), sample))
PY
  fail "the pilot's items, credits and effects did not come back unchanged"
for mid in 1000 1001 1002 1003 1004 1005; do
  grep -q "<MID>$mid</MID>" "$SAVES/first.xml" || fail "object $mid missing from the save"
done
grep -q "<file_version>102</file_version>" "$SAVES/first.xml" || fail "no file version"
# The rocks the field placed are saved as instances of their templates.
grep -q "<asteroid_instance>rock_large</asteroid_instance>" "$SAVES/second.xml" || fail "no placed rock saved"
# Each scene keeps when it last ran; the current one also when it became current.
grep -q "<time_last_tick>" "$SAVES/first.xml" || fail "no scene keeps when it last ran"
grep -q "<time_activated>" "$SAVES/first.xml" || fail "the current scene keeps no activation time"
grep -q "<time_last_background_update>" "$SAVES/first.xml" && fail "a scene still writes the old update key"
[ ! -e "$WORK/home/Documents/Ostravine Talmirek/escape.xml" ] || fail "a save left the Saved Games folder"
[ ! -e "$SAVES/escape.xml" ] || fail "a name with a folder part was saved"
ls "$SAVES" | grep -q '\.tmp$' && fail "a temporary save file was left behind"
echo "1 passed, 0 failed"
