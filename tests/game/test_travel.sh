#!/usr/bin/env bash
# Travel in the real game, as a player travels; one game start, two samples.
# "demo_invasion": an invasion of Velmora Prime is under way and its drop
# ship hangs over a drop spot with three troops aboard. It comes down,
# the troops step out one per delay, and it flies home to Velmora Station,
# where a save finds it. "demo_wormhole", loaded next from the load screen,
# puts the player's scout far in front of the Velmora Gate, facing it, and a
# second scout in Velmora Station's queue to dock: the station's beam takes
# that one in. Select Next (Tab) picks the gate ahead and Jump (Space) starts
# the countdown; the scout comes out of jump space near the gate, thrust (W)
# with the boost (Shift) carries it through, and the passage's tunnel lets
# it out in Ashkar.
# Most waits here are for the game's own clock (delays, flights, the tunnel),
# which falls behind the wall clock on a machine drawing under four frames a
# second: they are given room well beyond the time they take on a quick one.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
RECORD="python3 $TESTS_DIR/player_record.py"

stop() {
  xdotool keyup w shift 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
troops_out() { grep -c "EnterScene: Trooper .* -> Velmora Prime" "$LOG"; }

# A planet surface, straight from the start (the second sample below comes
# through the load screen).
start_in_sample_directly demo_invasion "Velmora Prime" 60
wait_for_assets 60 || stop "demo_invasion's place did not come up"
wait_for_log "EnterScene: Trooper Arlo MID:1041 -> Velmora Prime" 180 || stop "no troop stepped out"
[ "$(troops_out)" -eq 1 ] || stop "the troops did not step out one by one"
wait_for_log "EnterScene: Trooper Cade MID:1043 -> Velmora Prime" 120 || stop "not every troop stepped out"
[ "$(troops_out)" -eq 3 ] || stop "$(troops_out) troops stepped out, not three"
grep -q "EnterScene: Trooper Bex MID:1042 -> Velmora Prime" "$LOG" || stop "the second troop did not step out"
wait_for_log "DropShipSystem::CompleteDeparture Velmora Lander from Velmora Prime to Velmora Station" 240 ||
  stop "the drop ship did not fly home"
save_game after_landing || stop "no save after the landing"
[ "$($RECORD place "$SAVES/after_landing.xml" 1040)" = "station Velmora Station" ] ||
  stop "the drop ship is not home in the save: $($RECORD place "$SAVES/after_landing.xml" 1040)"
[ "$($RECORD place "$SAVES/after_landing.xml" 1042)" = "landscape Velmora Prime" ] ||
  stop "a troop is not on the planet in the save"

# The second sample from the load screen.
cp "$WORK/media/spreadsheet/demo_wormhole.xml" "$SAVES/"
open_menu || stop "no menu for the second sample"
load_game demo_wormhole || stop "demo_wormhole did not load"
wait_for_assets 60 || stop "demo_wormhole's place did not come up"

# The station's queue: Wren is drawn in by the beam and enters the station.
wait_for_log "DockSystem: Velmora Station docks Wren at Velmora Berth 2" 90 ||
  stop "the station did not take the waiting ship in"
wait_for_log "EnterScene: Wren MID:1006 -> Velmora Station" 90 || stop "the docked ship never entered the station"

# Tab selects the gate straight ahead, Space jumps to it.
focus_game
repeat_until_log "JumpSystem: Kestrel jumps to Velmora Gate" 5 3 press Tab space || stop "the jump to the gate did not start"
wait_for_log "JumpSystem::ExitJump Kestrel comes out of jump space" 120 || stop "the jump never ended"

# Thrust and the speed boost (Shift) carry it through the gate: the passage,
# then Ashkar.
# Whenever a while of thrust has not brought it in, a save tells where the
# gate (MID 1001) lies off the scout's (MID 1003) bow and how far, and the
# mouse turns the scout back onto it as a player would (see steer_pulse),
# with thrust only once the gate lies within 10 degrees of the bow (5 within
# 2000 units), and then in short bursts: the nearer the gate, the more a few
# degrees off matter. Up to 24 such turns: a scout thrown off its line has
# been seen to pass the gate by and still be 1,432 units short of it after
# 16.
passage="SceneSystem::ActivateScene:  Velmora Ashkar Passage"
in_passage() { grep -q "$passage" "$LOG"; }
thrust=1
for attempt in $(seq 1 24); do
  if [ "$thrust" = 1 ]; then
    focus_game
    xdotool keydown shift w
    if [ "$attempt" = 1 ]; then end="$(deadline 40)"; else end=$((EPOCHSECONDS + 6)); fi
    until in_passage || ! in_time "$end"; do sleep 0.2; done
    xdotool keyup w shift
  fi
  in_passage && break
  save_game gate || { in_passage && break; stop "no save on the way to the gate"; }
  off="$($RECORD off_bow "$SAVES/gate.xml" 1003 1001)"
  in_passage && break
  [ -n "$off" ] || stop "the save holds no scout or gate"
  read -r right up distance <<<"$off"
  echo "on the way ($attempt): the gate lies $right degrees right, $up up and $distance units off"
  limit=$([ "$distance" -lt 2000 ] && echo 5 || echo 10)
  thrust=$([ "${right#-}" -le "$limit" ] && [ "${up#-}" -le "$limit" ] && echo 1 || echo 0)
  # Moves made while the save's notice still closes go to the menu.
  sleep 1
  focus_game
  [ "${right#-}" -gt 2 ] && steer_pulse "$([ "$right" -gt 0 ] && echo 120 || echo -120)" 0 "$right"
  [ "${up#-}" -gt 2 ] && steer_pulse 0 "$([ "$up" -gt 0 ] && echo -120 || echo 120)" "$up"
done
xdotool keyup w shift
in_passage || stop "the scout never entered the gate"
wait_for_log "WormholeSystem::ExitWormhole Kestrel from Velmora Ashkar Passage to Ashkar" 300 ||
  stop "the tunnel did not let the scout out"
wait_for_log "SceneSystem::ActivateScene:  Ashkar" 120 || stop "Ashkar was never entered"
grep "GAME_ASSERT.*src/travel/" "$LOG" && stop "the travel systems reported an assertion"

close_game "$GAME_PID"
echo "PASS"
