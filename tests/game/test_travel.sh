#!/usr/bin/env bash
# Travel in the real game, as a player travels. The sample save
# "demo_wormhole" puts the player's scout far in front of the Velmora Gate,
# facing it, and a second scout in Velmora Station's queue to dock: the
# station's beam takes that one in. Select Next (Tab) picks the gate ahead and
# Jump (Space) starts the countdown; the scout comes out of jump space near
# the gate, thrust (W) carries it through, and the passage's tunnel lets it
# out in Ashkar.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

start_in_sample_directly demo_wormhole Velmora

# The station's queue: Wren is drawn in by the beam and enters the station.
wait_for_log "DockSystem: Velmora Station docks Wren at Velmora Berth 2" 30 ||
  { kill "$GAME_PID"; fail "the station did not take the waiting ship in"; }
wait_for_log "EnterScene: Wren MID:1006 -> Velmora Station" 30 ||
  { kill "$GAME_PID"; fail "the docked ship never entered the station"; }

# Tab selects the gate straight ahead, Space jumps to it.
focus_game
repeat_until_log "JumpSystem: Kestrel jumps to Velmora Gate" 5 3 press Tab space ||
  { kill "$GAME_PID"; fail "the jump to the gate did not start"; }
wait_for_log "JumpSystem::ExitJump Kestrel comes out of jump space" 60 ||
  { kill "$GAME_PID"; fail "the jump never ended"; }

# Thrust through the gate: the passage, then Ashkar.
xdotool keydown w
wait_for_log "SceneSystem::ActivateScene:  Velmora Ashkar Passage" 60 ||
  { xdotool keyup w; kill "$GAME_PID"; fail "the scout never entered the gate"; }
xdotool keyup w
wait_for_log "WormholeSystem::ExitWormhole Kestrel from Velmora Ashkar Passage to Ashkar" 90 ||
  { kill "$GAME_PID"; fail "the tunnel did not let the scout out"; }
wait_for_log "SceneSystem::ActivateScene:  Ashkar" 60 || { kill "$GAME_PID"; fail "Ashkar was never entered"; }
grep "GAME_ASSERT.*src/travel/" "$LOG" && { kill "$GAME_PID"; fail "the travel systems reported an assertion"; }

close_game "$GAME_PID"
echo "PASS"
