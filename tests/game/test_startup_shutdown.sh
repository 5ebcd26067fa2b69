#!/usr/bin/env bash
# The real game starts in a temporary working folder and home, runs all 79
# initialisation steps behind the loading screen, enters the frame loop with
# the intro slide show drawn by the UI, and shuts down in order with exit code
# 0 when the player closes its window. The UI writes CEGUI.log next to the
# game's log, except with "disable log". The player has chosen medium texture
# quality: the slides' block-compressed pictures are served at 256 pixels,
# but the second, which the graphics table lists, a level smaller.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
mkdir -p "$HOME/Documents/Ostravine Talmirek/Settings"
printf '<?xml version="1.0"?>\n<settings><texture_quality>Medium</texture_quality></settings>\n' \
  >"$HOME/Documents/Ostravine Talmirek/Settings/graphics.xml"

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
wait_for_log "Texture 'slide_intro_2.dds'" 30 || { kill "$GAME_PID"; fail "the second slide was not shown"; }
close_game "$GAME_PID"
grep -qF "Texture 'slide_intro_1.dds': Loading 1 faces(PF_DXT1,256x256x1)" "$LOG" ||
  fail "the first slide's picture was not served whole at medium quality"
grep -qF "Texture 'slide_intro_2.dds': Loading 1 faces(PF_DXT1,128x128x1)" "$LOG" ||
  fail "the second slide's picture was not served a level smaller at medium quality"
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
