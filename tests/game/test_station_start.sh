#!/usr/bin/env bash
# A new game with the station's character, driven as a player drives it: the
# slides are skipped, New Game clicked, the character screen's arrow steps to
# the second character and Start is clicked. The player then stands on foot
# in Velmora Station's hangar a few steps from his ship at its berth, the
# station is his start station. On foot, as the ship flies in test_input_drive,
# W held for two seconds walks him forward and the mouse turns him; the save
# made on arrival, loaded, puts him back facing his ship, and short steps
# towards it, each followed by the use key, take him aboard. The landing and
# repair panels come up; Escape gets him out, and from the save he boards
# again. The Launch button launches the ship: the hangar's gate opens and it
# leaves through it into Velmora, with him aboard. Out there he turns towards
# Velmora Prime and jumps to it; the jump brings him down on its surface,
# where he gets out of the ship and walks.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
RECORD="python3 $TESTS_DIR/player_record.py"

start_game
skip_slides || { kill "$GAME_PID"; exit 1; }
open_char_gen || { kill "$GAME_PID"; fail "no character creation"; }
# Once the screen has slid in, its arrow steps to the second character.
click_menu 0.86 0.59
sleep 0.5
click_until_log "LoadSaveSystem::LoadGame: " 0.5 0.89 || { kill "$GAME_PID"; fail "Start did not start the game"; }
wait_for_log "CreatePlayerAndShip: " 60 || { kill "$GAME_PID"; exit 1; }
# The pilot is called what the character-creation screen showed.
grep -q "CreatePlayerAndShip: Isolde Marrak, Lantern Moth" "$LOG" ||
  { kill "$GAME_PID"; fail "not the station's character by her name: $(grep -o 'CreatePlayerAndShip: .*' "$LOG")"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora Station" 60 || { kill "$GAME_PID"; exit 1; }
sleep 3
save_game hangar || { kill "$GAME_PID"; fail "the save in the hangar"; }
person_mid="$(grep -o '<player_mid>[0-9]*' "$SAVES/hangar.xml" | cut -d'>' -f2)"
grep -q '<name>Isolde Marrak</name>' "$SAVES/hangar.xml" || { kill "$GAME_PID"; fail "the save does not call the pilot by her name"; }
ship_mid="$(grep -o '<player_ship_mid>[0-9]*' "$SAVES/hangar.xml" | cut -d'>' -f2)"
for mid in "$person_mid" "$ship_mid"; do
  place="$($RECORD place "$SAVES/hangar.xml" "$mid")"
  [ "$place" = "station Velmora Station" ] || { kill "$GAME_PID"; fail "object $mid is in $place, not the station"; }
done
grep -q '<start_station>1010</start_station>' "$SAVES/hangar.xml" ||
  { kill "$GAME_PID"; fail "the start station is not Velmora Station's ship"; }
stood="$($RECORD person "$SAVES/hangar.xml" position)"
berth="$($RECORD position "$SAVES/hangar.xml" "$ship_mid")"
awk -v a="$stood" -v b="$berth" 'BEGIN { split(a, p); split(b, q)
  exit !(sqrt((p[1] - q[1]) ^ 2 + (p[3] - q[3]) ^ 2) < 20) }' ||
  { kill "$GAME_PID"; fail "the ship ($berth) is not next to the player ($stood)"; }

# W held for two seconds walks him a few steps forward, along the way he
# faces (the direction his rotation turns the model's forward, -Z, to).
facing="$($RECORD person "$SAVES/hangar.xml" rotation)"
walked="$(walk_forward "$stood" "$facing" 1)" || { kill "$GAME_PID"; fail "the walk on foot failed"; }

# The mouse moved to the right turns him. Moves made while the notice of the
# save before is still closing go to the menu's cursor: as a player would, the
# mouse is then moved again (at most three times).
for _ in 1 2 3; do
  focus_game
  sleep 1
  for _ in $(seq 1 10); do xdotool mousemove_relative -- 30 0; sleep 0.05; done
  sleep 0.5
  save_game turned || { kill "$GAME_PID"; fail "the save after turning"; }
  [ "$($RECORD person "$SAVES/turned.xml" rotation)" != "$($RECORD person "$SAVES/walked.xml" rotation)" ] && break
done
[ "$($RECORD person "$SAVES/turned.xml" rotation)" != "$($RECORD person "$SAVES/walked.xml" rotation)" ] ||
  { kill "$GAME_PID"; fail "the mouse did not turn the player"; }
# The save made on arrival puts him back where he stood, facing his ship;
# the use key, and short steps towards the boarding beam under his ship,
# until he has boarded it (a longer walk would carry him past the beam). The
# use key is taken within a frame or two: 0.8 s tells whether it boarded, and one
# taken later is seen after the next step.
board_from_hangar_save() {
  local before entered step=w boarded="" end talks
  before="$(log_count "SceneSystem::ActivateScene:  Velmora Station")"
  entered="$(log_count "EnterShip: ")"
  focus_game
  open_menu || { kill "$GAME_PID"; exit 1; }
  load_game hangar || { kill "$GAME_PID"; fail "the save in the hangar did not load"; }
  wait_for_log_count "SceneSystem::ActivateScene:  Velmora Station" "$before" 120 || { kill "$GAME_PID"; exit 1; }
  wait_for_assets || { kill "$GAME_PID"; exit 1; }
  sleep 2
  end="$(deadline 60)"
  talks="$(log_count "UIScreen: Communicate slid in")"
  while in_time "$end" && game_running; do
    focus_game
    # The station's officer may call him over a fleet it launches: Escape
    # ends the talk, as a player who walks on would.
    if [ "$(log_count "UIScreen: Communicate slid in")" -gt "$talks" ]; then
      talks="$(log_count "UIScreen: Communicate slid in")"
      press Escape
      sleep 0.5
    fi
    press e
    for _ in $(seq 1 8); do
      [ "$(log_count "EnterShip: ")" -gt "$entered" ] && { boarded=1; break; }
      sleep 0.1
    done
    [ -n "$boarded" ] && break
    xdotool keydown "$step"; sleep 0.15; xdotool keyup "$step"
    sleep 0.3
  done
  [ -n "$boarded" ] || { kill "$GAME_PID"; fail "the player did not board his ship (last save: $walked)"; }
}
board_from_hangar_save
grep -q "EnterShip: .* to Lantern Moth in Velmora Station" "$LOG" ||
  { kill "$GAME_PID"; fail "boarded another ship: $(grep -o 'EnterShip: .*' "$LOG")"; }

# Aboard in the hangar, the landing panel comes up with the repair panel
# beside it. Escape gets him out of his ship again; from the hangar save he
# boards once more, and the landing panel comes up again.
wait_for_log "UIScreen: Landing slid in" 30 || { kill "$GAME_PID"; fail "no landing panel aboard the ship"; }
wait_for_log "UIScreen: ShipRepair slid in" 30 || { kill "$GAME_PID"; fail "no repair panel beside the landing panel"; }
landed="$(log_count "UIScreen: Landing slid in")"
focus_game
press Escape
wait_for_log "ExitShip: " 20 || { kill "$GAME_PID"; fail "Escape did not get him out of his ship"; }
grep -q "ExitShip: .* from Lantern Moth" "$LOG" ||
  { kill "$GAME_PID"; fail "left another ship: $(grep -o 'ExitShip: .*' "$LOG")"; }
board_from_hangar_save
wait_for_log_count "UIScreen: Landing slid in" "$landed" 30 ||
  { kill "$GAME_PID"; fail "no landing panel after boarding again"; }

# The landing panel's Launch button launches him (Return answers a warning
# of charges not full): the gate opens, the ship slides out and the star
# system comes up.
end="$(deadline 30)"
while in_time "$end" && game_running && ! grep -q "launches Lantern Moth" "$LOG"; do
  focus_game
  point_at $((WIN_WIDTH / 2)) $((WIN_HEIGHT * 752 / 1000))
  xdotool click 1
  sleep 1
  grep -q "launches Lantern Moth" "$LOG" || press Return
  sleep 1
done
grep -q "DockSystem: Velmora Station launches Lantern Moth" "$LOG" ||
  { kill "$GAME_PID"; fail "the ship was not launched"; }
wait_for_log "EnterScene: Lantern Moth MID:$ship_mid -> Velmora:" 180 || { kill "$GAME_PID"; fail "no launch into Velmora"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora" 120 || { kill "$GAME_PID"; fail "Velmora did not come up"; }
wait_for_assets || { kill "$GAME_PID"; exit 1; }
# Once the fade from black is over, the star system shows (the sky's stars,
# the HUD).
shown=0
end="$(deadline 30)"
while in_time "$end"; do
  import -window root "$WORK/launched.png" 2>/dev/null
  shown="$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/launched.png" 40 40 40 255 255 255 2>/dev/null || echo 0)"
  [ "${shown:-0}" -gt 500 ] && break
  sleep 2
done
[ "${shown:-0}" -gt 500 ] || { kill "$GAME_PID"; fail "the screen stayed dark after the launch"; }
save_game launched || { kill "$GAME_PID"; fail "the save in Velmora"; }
$RECORD ship "$SAVES/launched.xml" >/dev/null || { kill "$GAME_PID"; fail "the player is not flying his ship"; }
[ "$($RECORD place "$SAVES/launched.xml" "$ship_mid")" = "stellar Velmora" ] ||
  { kill "$GAME_PID"; fail "the ship is in $($RECORD place "$SAVES/launched.xml" "$ship_mid"), not Velmora"; }


# --- Down to Velmora Prime ----------------------------------------------------
# The planet lies off to his right. The mouse steers the ship as a stick
# does: moved to the right it holds a right turn until it is moved back. A
# save tells where the planet lies off the bow, and a pulse of the mouse turns
# the ship that way, until it lies within a few degrees of the bow (the other
# places with a landing sphere, such as Velmora Reach far out, lie elsewhere).
# Then Select (Tab) picks what lies ahead and Jump (Space) jumps to it: a jump
# to the planet carries the ship into its landing sphere, and the ship comes
# down on the surface.
planet_mid="$(python3 - "$SAVES/launched.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).getroot().iter():
    if e.tag.lower() == "planet" and e.findtext("name") == "Velmora Prime":
        print(e.findtext("MID"))
PY
)"
[ -n "$planet_mid" ] || { kill "$GAME_PID"; fail "the save in Velmora holds no Velmora Prime"; }
aimed=""
for step in $(seq 1 12); do
  save_game aim || { kill "$GAME_PID"; fail "no save to aim at the planet"; }
  read -r right up _ <<<"$($RECORD off_bow "$SAVES/aim.xml" "$ship_mid" "$planet_mid")"
  [ -n "${right:-}" ] || { kill "$GAME_PID"; fail "the save holds no ship or planet to aim with"; }
  echo "aiming ($step): Velmora Prime lies $right degrees right and $up up off the bow"
  [ "${right#-}" -le 4 ] && [ "${up#-}" -le 4 ] && { aimed=1; break; }
  # Moves made while the save's notice still closes go to the menu.
  sleep 1
  focus_game
  [ "${right#-}" -gt 4 ] && steer_pulse "$([ "$right" -gt 0 ] && echo 120 || echo -120)" 0 "$right"
  [ "${up#-}" -gt 4 ] && steer_pulse 0 "$([ "$up" -gt 0 ] && echo -120 || echo 120)" "$up"
done
[ -n "$aimed" ] || { kill "$GAME_PID"; fail "the ship did not turn towards Velmora Prime"; }
sleep 1
jumps="$(log_count "JumpSystem: Lantern Moth jumps to ")"
for _ in 1 2 3; do
  focus_game
  press Tab space
  wait_for_log_count "JumpSystem: Lantern Moth jumps to " "$jumps" 5 2>/dev/null && break
done
grep -q "JumpSystem: Lantern Moth jumps to Velmora Prime" "$LOG" ||
  { kill "$GAME_PID"; fail "no jump to Velmora Prime with the planet ahead ($(grep -o 'JumpSystem: Lantern Moth jumps to .*' "$LOG" | tr '\n' ';'))"; }
wait_for_log "EnterScene: Lantern Moth MID:$ship_mid -> Velmora Prime:" 90 ||
  { kill "$GAME_PID"; fail "the jump did not bring the ship down to Velmora Prime"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora Prime" 120 || { kill "$GAME_PID"; fail "the surface did not come up"; }
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }
wait_for_log "Ship::UpdateLanding: Lantern Moth has landed on Velmora Prime" 60 ||
  { kill "$GAME_PID"; fail "the ship did not touch down on the surface"; }
person="$(grep -o 'CreatePlayerAndShip: [^,]*' "$LOG" | head -1 | cut -d' ' -f2-)"
exit_ship_on_panel "ExitShip: $person from Lantern Moth in Velmora Prime" ||
  { kill "$GAME_PID"; fail "Exit Ship on the landing panel did not let him out"; }
out="$(grep -o "EnterScene: $person MID:$person_mid -> Velmora Prime: .*" "$LOG" | tail -1)" ||
  { kill "$GAME_PID"; fail "he did not step onto the surface"; }
walked="$(walk_forward "${out##*: }" - 1)" || { kill "$GAME_PID"; fail "he did not walk on the surface"; }
[ "$($RECORD place "$SAVES/walked.xml" "$person_mid")" = "landscape Velmora Prime" ] ||
  { kill "$GAME_PID"; fail "the save after the walk has him in $($RECORD place "$SAVES/walked.xml" "$person_mid")"; }
[ "$($RECORD place "$SAVES/walked.xml" "$ship_mid")" = "landscape Velmora Prime" ] ||
  { kill "$GAME_PID"; fail "his ship is not on the surface in the save"; }

close_game "$GAME_PID"
echo "1 passed, 0 failed"
