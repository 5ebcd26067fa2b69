#!/usr/bin/env bash
# The real game starts in a temporary working folder and home, runs all 79
# initialisation steps behind the loading screen, enters the frame loop, and
# shuts down in order with exit code 0 when the player closes its window.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }
[ -n "$(xdotool search --sync --name "Ostravine Talmirek" | head -1)" ] || fail "no game window"
sleep 0.5
close_game "$GAME_PID"

grep -q "\[GAME_MSG\]: LogSystem::Init" "$LOG" || fail "no LogSystem::Init line"
grep -q "\[GAME_MSG\]: version 1.0.5" "$LOG" || fail "no version line"
for name in SteamworksSystem GraphicsSystem CameraSystem TimeSystem SoundSystem PhysicsSystem PhysicsFactory \
            ItemFactory StationFactory TaskDirectory TacticSystem ActionSystem AnimationSystem KnowledgeSystem \
            FlightSystem PathSystem IndoorPathSystem CombatSystem ConversationSystem ConsoleSystem FactionSystem \
            DamageSystem TutorialSystem UniverseSystem ActivitySystem BulletSystem FleetSystem InputSystem \
            SceneSystem RoomSystem DockSystem DropShipSystem WormholeSystem DetectSystem EffectSystem \
            EquipmentSystem ExplosionSystem JumpSystem MissionSystem StorySystem StoryCamSystem RankSystem \
            ShopSystem ColonySystem StrategySystem CommandSystem BattleSimSystem AlienInvasionSystem EventSystem \
            NewsSystem SkillSystem AccomplishmentsSystem IntroSystem UISystem HoloScreenDirectory \
            DiagnosticsSystem DemoSystem; do
  grep -q "\[GAME_MSG\]: $name::Init$" "$LOG" || fail "no $name::Init line"
done
for caption in "Initializing sound system" "loading graphics" "Initializing action system" \
               "Initializing demo system" "Loading synopsis"; do
  grep -q "Loading screen: $caption$" "$LOG" || fail "no caption '$caption'"
done
[ "$(grep -c 'Loading screen: Initializing action system$' "$LOG")" -eq 2 ] || fail "the action caption is not shown twice"
# Every caption of the start-up, in the order of the recorded initialisation.
expected="$(sed -n 's/^[0-9]* caption //p' "$TESTS_DIR/../core/data/initialisation_steps.txt")"
actual="$(sed -n 's/.*Loading screen: //p' "$LOG")"
[ "$actual" = "$expected" ] || fail "the loading-screen captions differ from the recorded start-up"
grep -q "GameSystem::RequestShutdown" "$LOG" || fail "closing the window did not request shutdown"
grep -q "GameSystem::Shutdown" "$LOG" || fail "no shutdown line"
echo "1 passed, 0 failed"
