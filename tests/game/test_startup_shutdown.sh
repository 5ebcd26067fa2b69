#!/usr/bin/env bash
# The real game starts in a temporary working folder and home, runs all 79
# initialisation steps behind the loading screen, enters the frame loop with
# the intro slide show drawn by the UI, and shuts down in order with exit code
# 0 when the player closes its window. The UI writes CEGUI.log next to the
# game's log, except with "disable log".
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }
[ -n "$(xdotool search --sync --name "Ostravine Talmirek" | head -1)" ] || fail "no game window"
# The first screen: the slide show's caption in the accent colour, drawn by
# CEGUI once the slide has faded in.
wait_for_log "UISystem::StartIntroSlideShow" 60 || { kill "$GAME_PID"; exit 1; }
sleep 2.5
import -window root "$WORK/first_screen.png"
close_game "$GAME_PID"
caption=$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/first_screen.png" 60 120 220 110 170 255)
[ "$caption" -gt 10 ] || fail "the slide show's caption is not drawn ($caption pixels)"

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
expected="$(sed -n 's/^[0-9]* caption //p' "$TESTS_DIR/../app/data/initialisation_steps.txt")"
actual="$(sed -n 's/.*Loading screen: //p' "$LOG")"
[ "$actual" = "$expected" ] || fail "the loading-screen captions differ from the recorded start-up"
grep -q "GameSystem::RequestShutdown" "$LOG" || fail "closing the window did not request shutdown"
grep -q "GameSystem::Shutdown" "$LOG" || fail "no shutdown line"
grep -q "GAME_ASSERT.*src/\(ui\|screens\|gorilla\)/" "$LOG" && fail "the UI reported an assertion"
LOG_FOLDER="$(dirname "$LOG")"
[ -s "$LOG_FOLDER/CEGUI.log" ] || fail "no CEGUI.log in the log folder"
grep -q "CEGUI::OgreRenderer" "$LOG_FOLDER/CEGUI.log" || fail "CEGUI.log does not tell of the renderer"

# With "disable log" CEGUI writes nothing.
rm -f "$LOG_FOLDER/CEGUI.log"
sed -i 's/^disable log=.*/disable log=true/' "$GAME_DIR/options.cfg"
./talmirek >"$WORK/stdout2.txt" 2>&1 &
GAME_PID=$!
for _ in $(seq 1 600); do
  [ -n "$(xdotool search --name "Ostravine Talmirek" 2>/dev/null | head -1)" ] && break
  sleep 0.1
done
sleep 8
close_game "$GAME_PID"
[ ! -e "$LOG_FOLDER/CEGUI.log" ] || fail "CEGUI.log written although the log is disabled"
echo "1 passed, 0 failed"
