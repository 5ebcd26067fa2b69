#!/usr/bin/env bash
# From start-up to the first flight, driven as a player drives it (keys and
# mouse through XTest on the real window): the intro slides are skipped, New
# Game and then Start on the character-creation screen are clicked, and the
# player is in control of the faction's ship with the HUD up. Holding W for
# two seconds moves the ship. A save from the menu's save screen, loaded
# from its load screen and saved again, gives the same player; the window
# then closes cleanly. The new game's set-up founds its station at Velmora
# Reach with its fleet's ships ordered and its drop ships in reserve, and the
# first save holds it. M shows the galaxy map with its wormhole routes.
# Then, from the running game, the menu's New Game starts another new game,
# with the station's character: on foot in Velmora Station the console's
# person command puts a colonist on the hangar's floor, where he still
# stands a few seconds later; she takes her first
# mission from the mission officer (the talks begun from the developer
# console, as if she had walked up to him): "I will fly with the fleet."
# assigns it, he sends her to the briefing, and in person "Show me the
# target." plays the briefing on the galaxy map, after which the fleet
# launches with her ship bound to it. The in-game menu's Return to game
# closes it, and its Quit ends the game.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
# The developer console begins the talks with the mission officer.
sed -i 's|</dev_settings>|    <enable_test_commands>true</enable_test_commands>\n</dev_settings>|' \
  "$WORK/media/spreadsheet/dev_settings.xml"
RECORD="python3 $TESTS_DIR/player_record.py"

start_game
skip_slides || { kill "$GAME_PID"; exit 1; }
new_game || { kill "$GAME_PID"; fail "no new game"; }
wait_for_log "CreatePlayerAndShip: " 60 || { kill "$GAME_PID"; exit 1; }
wait_for_log "SceneSystem::ActivateScene:" 60 || { kill "$GAME_PID"; exit 1; }

# The place fades in with the HUD over it: the speed meter's yellow bar.
for _ in $(seq 1 30); do
  import -window root "$WORK/flying.png"
  hud=$($PIXELS count "$WORK/flying.png" 200 160 0 255 230 90)
  [ "$hud" -gt 150 ] && break
  sleep 1
done
[ "$hud" -gt 150 ] || { kill "$GAME_PID"; fail "no HUD ($hud pixels of the speed meter)"; }
# The first hint tells a pilot who starts in flight how to fly, and where
# the combat trainer waits.
wait_for_log "UIHint: W moves you; in flight the mouse steers" 30 ||
  { kill "$GAME_PID"; fail "no hint on how to fly"; }
sleep 1
keep_screen new_game_flight_hint

# M shows the galaxy map: the gates name the planets at their ends, so the
# wormhole routes (cyan lines) run from Velmora Prime to Ashkar's Tessun and
# on to Virgo's Selvane. M closes the map again.
focus_game
repeat_until_log "UIGalaxyView: shown" 5 3 press m || { kill "$GAME_PID"; fail "M did not show the galaxy map"; }
routes=0
end="$(deadline 8)"
while in_time "$end"; do
  sleep 1
  import -window root "$WORK/routes.png"
  routes=$($PIXELS count "$WORK/routes.png" 130 235 235 185 255 255)
  [ "$routes" -gt 40 ] && break
done
keep_screen new_game_routes
[ "$routes" -gt 40 ] || { kill "$GAME_PID"; fail "the galaxy map draws no wormhole routes ($routes pixels of them)"; }
repeat_until_log "UIGalaxyView: hidden" 5 3 press m || { kill "$GAME_PID"; fail "M did not close the galaxy map"; }

save_game before || { kill "$GAME_PID"; fail "the first save"; }
$RECORD ship "$SAVES/before.xml" >/dev/null || { kill "$GAME_PID"; fail "the new game's player"; }
founded=$(grep -m1 "CommandSystem::CreateStationAtPlanet: Velmora Reach Station at Velmora Reach" "$LOG")
[ -n "$founded" ] || { kill "$GAME_PID"; fail "the set-up founded no station at Velmora Reach"; }
case "$founded" in *", 4 drop ships in reserve"*) ;; *) kill "$GAME_PID"; fail "the station's drop ships: $founded" ;; esac
# The 20 ships the set-up ordered for it wait in its fleet's reserve.
reserve=$(python3 - "$SAVES/before.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ship = next((e.findtext("MID") for e in root.iter() if e.findtext("name") == "Velmora Reach Station"
             and e.findtext("MID")), None)
print(sum(int(entry.findtext("number") or 0) for fleet in root.iter("fleet") if fleet.findtext("home_base") == ship
          for entry in fleet.iter("entry") if entry.findtext("type") == "Ship"))
PY
)
[ "${reserve:-0}" -ge 20 ] || { kill "$GAME_PID"; fail "the set-up station did not order 20 ships ($reserve in reserve)"; }
station=$($RECORD station "$SAVES/before.xml" "Velmora Reach Station") ||
  { kill "$GAME_PID"; fail "the first save lacks the set-up station"; }
at=$(sed 's/.*, position \([^,]*\),.*/\1/' <<<"$founded")
awk -v s="$station" -v a="$at" 'BEGIN { split(s, p, " "); split(a, q, " ");
  for (i = 1; i <= 3; i++) { d = p[i + 1] - q[i]; if (d * d > 1) exit 1 }; exit p[1] != "Velmora" }' ||
  { kill "$GAME_PID"; fail "the saved station ship ($station) is not where it was founded ($at)"; }

# W held for two seconds flies the ship forward (held again when the closing
# save notice took the press).
sped_up() { awk -v v="$($RECORD key "$SAVES/flown.xml" velocity)" 'BEGIN { exit !(v > 1) }'; }
hold_w_and_save flown sped_up || { kill "$GAME_PID"; fail "the save after flying"; }
sped_up || { kill "$GAME_PID"; fail "W did not speed the ship up"; }
[ "$($RECORD key "$SAVES/flown.xml" position)" != "$($RECORD key "$SAVES/before.xml" position)" ] ||
  { kill "$GAME_PID"; fail "the ship did not move"; }

# Loading the first save brings that player back: saved again, it is the same.
open_menu || { kill "$GAME_PID"; exit 1; }
load_game before || { kill "$GAME_PID"; fail "the load"; }
wait_for_log_count "SceneSystem::ActivateScene:" 1 60 || { kill "$GAME_PID"; exit 1; }
sleep 3
save_game reloaded || { kill "$GAME_PID"; fail "the save after loading"; }
$RECORD same "$SAVES/before.xml" "$SAVES/reloaded.xml" || { kill "$GAME_PID"; fail "the loaded player differs from the saved one"; }

# New Game from the running game: the in-game menu's New Game, Yes to its
# question and Start on the character-creation screen leave the place for
# the new game, whose ship flies with the HUD up.
open_menu || { kill "$GAME_PID"; exit 1; }
entered="$(log_count "SceneSystem::ActivateScene:")"
slid="$(log_count "UIScreen: CharGen slid in")"
point_at_slot 1 || { kill "$GAME_PID"; fail "no pointer on the in-game menu's New Game"; }
xdotool click 1
sleep 1
# Return answers Yes.
repeat_until_log "UIScreen: CharGen slid in" 3 5 press Return ||
  { kill "$GAME_PID"; fail "Yes to the new game's question showed no character creation"; }
keep_screen character_creation
# The arrow steps to the station's character.
click_menu 0.86 0.59
sleep 0.5
click_until_log "LoadSaveSystem::LoadGame: " 0.5 0.89 || { kill "$GAME_PID"; fail "Start did not start the new game"; }
wait_for_log_count "CreatePlayerAndShip: Isolde Marrak" 0 60 ||
  { kill "$GAME_PID"; fail "New Game from the running game made no new player of the station's character"; }
wait_for_log_count "SceneSystem::ActivateScene:  Velmora Station" 0 60 ||
  { kill "$GAME_PID"; fail "New Game from the running game did not enter Velmora Station"; }
wait_for_assets || { kill "$GAME_PID"; exit 1; }
# On foot the HUD shows her stim belt's green pads.
for _ in $(seq 1 30); do
  import -window root "$WORK/new_over_running.png"
  hud=$($PIXELS count "$WORK/new_over_running.png" 30 170 70 120 255 150)
  [ "$hud" -gt 150 ] && break
  sleep 1
done
[ "$hud" -gt 150 ] || { kill "$GAME_PID"; fail "no HUD in the new game started from the running one ($hud pixels)"; }

# The console's person stands where she can see him: 50 ahead of her lies
# beyond the hangar's wall, so he is put on the hangar's nearest walkable
# floor, and a few seconds later, saved, he still stands on it rather than
# falling through the void under the rooms.
console_line "person colonist" || { kill "$GAME_PID"; fail "the console did not take the person"; }
wait_for_log "EnterScene: colonist1 MID:" 5 || { kill "$GAME_PID"; fail "the console made no person"; }
made="$(grep -o "EnterScene: colonist1 MID:[0-9]*" "$LOG" | tail -1 | sed 's/.*MID://')"
sleep 3
save_game colonist || { kill "$GAME_PID"; fail "the save after making the person"; }
[ "$($RECORD place "$SAVES/colonist.xml" "$made")" = "station Velmora Station" ] ||
  { kill "$GAME_PID"; fail "the console's person is not in Velmora Station"; }
stands="$($RECORD position "$SAVES/colonist.xml" "$made")"
awk -v p="$stands" 'BEGIN { split(p, q, " "); exit !(q[2] > 0 && q[2] < 3) }' ||
  { kill "$GAME_PID"; fail "the console's person does not stand on the station's floor: $stands"; }
echo "the console's person stands at $stands"

# Her first mission.
console_line "talk 1032" || { kill "$GAME_PID"; fail "the console did not take the talk"; }
wait_for_log 'UICommunicateResponse: 1 "I will fly with the fleet." at ' 15 ||
  { kill "$GAME_PID"; fail "the mission officer offered no place in the fleet"; }
pick_answer 1 "MissionSystem::AssignMission: Invade Alien Portal to Isolde Marrak" ||
  { kill "$GAME_PID"; fail "flying with the fleet assigned no mission"; }
wait_for_log 'Corin Haldane says "Good. Come to the mission room for your briefing' 10 ||
  { kill "$GAME_PID"; fail "the officer did not send her to the briefing"; }
talk="$(grep -o "ConversationSystem: conversation [0-9]* of Isolde Marrak with Corin Haldane" "$LOG" | tail -1 | awk '{ print $3 }')"
press Escape
wait_for_log "ConversationSystem: conversation $talk ended" 10 || { kill "$GAME_PID"; fail "Escape did not end the talk"; }
console_line "talk 1032" || { kill "$GAME_PID"; fail "the console did not take the talk"; }
wait_for_log 'UICommunicateResponse: 1 "Show me the target." at ' 15 ||
  { kill "$GAME_PID"; fail "the officer did not offer the briefing to her in person"; }
pick_answer 1 "UIMissionBrief: Invade Alien Portal, step 1 of 1" || { kill "$GAME_PID"; fail "no briefing of the fleet's target"; }
wait_for_log "FleetSystem::LaunchFleetToAttackTarget fid:1, base=Velmora Station, target=Alien Portal" 10 ||
  { kill "$GAME_PID"; fail "the fleet did not launch after the briefing"; }
grep -q "FleetSystem::BindToFleet: player ship bound to fid:1" "$LOG" || { kill "$GAME_PID"; fail "her ship is not bound to the fleet"; }
sleep 2
keep_screen first_mission_briefing
press Escape
sleep 1

# The in-game menu's Return to game closes it (its backdrop goes), and its
# Quit, answered Yes, ends the game cleanly.
closed_menu="DestroySceneManager]  name=UIMainMenu Scene Manager"
open_menu || { kill "$GAME_PID"; exit 1; }
point_at_slot 7 || { kill "$GAME_PID"; fail "no pointer on the in-game menu's Quit"; }
import -window root "$WORK/in_game_menu.png"
keep_shot "$WORK/in_game_menu.png" menu_in_game
repeat_until_log "$closed_menu" 3 3 click_menu 0.16 0.24 || { kill "$GAME_PID"; fail "Return to game did not close the menu"; }
open_menu || { kill "$GAME_PID"; exit 1; }
point_at_slot 7 || { kill "$GAME_PID"; fail "no pointer on the in-game menu's Quit"; }
xdotool click 1
sleep 1
press Return
for _ in $(seq 1 300); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fail "Quit in the in-game menu, answered Yes, did not end the game"; fi
wait "$GAME_PID"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code after Quit"
grep -q "GameSystem::RequestShutdown" "$LOG" || fail "no shutdown request after Quit"
echo "1 passed, 0 failed"
