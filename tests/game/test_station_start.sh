#!/usr/bin/env bash
# A new game with the station's character, driven as a player drives it: the
# slides are skipped, New Game clicked, the character screen's arrow steps to
# the second character and Start is clicked. The player then stands on foot
# in Velmora Station's hangar a few steps from his ship at its berth, the
# station is his start station. On foot, as the ship flies in test_input_drive,
# W held for two seconds walks him forward and the mouse turns him.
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
grep -q "CreatePlayerAndShip: .*, Lantern Moth" "$LOG" ||
  { kill "$GAME_PID"; fail "not the station's character: $(grep -o 'CreatePlayerAndShip: .*' "$LOG")"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora Station" 60 || { kill "$GAME_PID"; exit 1; }
sleep 3
save_game hangar || { kill "$GAME_PID"; fail "the save in the hangar"; }
person_mid="$(grep -o '<player_mid>[0-9]*' "$SAVES/hangar.xml" | cut -d'>' -f2)"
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

# The mouse moved to the right turns him.
focus_game
for _ in $(seq 1 10); do xdotool mousemove_relative -- 30 0; sleep 0.05; done
sleep 0.5
save_game turned || { kill "$GAME_PID"; fail "the save after turning"; }
[ "$($RECORD person "$SAVES/turned.xml" rotation)" != "$($RECORD person "$SAVES/walked.xml" rotation)" ] ||
  { kill "$GAME_PID"; fail "the mouse did not turn the player"; }

close_game "$GAME_PID"
echo "1 passed, 0 failed"
