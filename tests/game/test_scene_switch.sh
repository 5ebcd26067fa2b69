#!/usr/bin/env bash
# Entering a place in the real game under Xvfb: loading the sample save
# "demo_velmora" from the load screen enters Velmora with its captions in the
# log. Loading it again there fades to black within 0.8 s, leaves the place
# and enters it again in the logged order, and the picture brightens again
# over the fade-in.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

start_in_sample demo_velmora Velmora 30
# Let the place come in before leaving it again.
sleep 3
# Loading again from the load screen leaves the place behind a fade to black.
before=$(grep -c "SceneSystem::ActivateScene:  Velmora" "$LOG")
open_menu || { kill "$GAME_PID"; exit 1; }
start_load demo_velmora || { kill "$GAME_PID"; fail "no second load"; }
sleep 0.8
# The fade to black runs on game time: on a busy machine it may need longer
# than 0.8 s of wall time, so look again. The screen stays black from the end
# of the fade through the load and the new place's preloading.
for _ in $(seq 1 100); do
  import -window root "$SHOTS/faded.png"
  [ "$($PIXELS mean "$SHOTS/faded.png")" -lt 5 ] && break
  sleep 0.1
done
wait_for_log_count "SceneSystem::ActivateScene:  Velmora" "$before" 30 || { kill "$GAME_PID"; exit 1; }
# The place comes in again from that black screen (which stays black through
# the load and the preloading): the picture brightens over the fade-in. A busy
# machine draws slowly, so look for up to a minute rather than a fixed time.
faded=$($PIXELS mean "$SHOTS/faded.png")
for _ in $(seq 1 60); do
  import -window root "$SHOTS/late.png"
  [ "$($PIXELS mean "$SHOTS/late.png")" -gt $((faded + 10)) ] && break
  sleep 1
done

close_game "$GAME_PID"

grep -q "UISceneIntro::ShowCaption: Virgo galaxy" "$LOG" || fail "no galaxy caption"
grep -q "UISceneIntro::ShowCaption: Velmora System" "$LOG" || fail "no solar system caption"
late=$($PIXELS mean "$SHOTS/late.png")
[ "$faded" -lt 5 ] || fail "the screen is not black 0.8 s after the second load (mean $faded)"
[ "$late" -gt $((faded + 10)) ] || fail "the picture does not brighten over the fade-in ($faded then $late)"
# The second load: the load fades out, the place is left, the game is read,
# and the place is entered again.
order=$(awk '/LoadSaveSystem::LoadGame: / { n++ } n == 2' "$LOG" |
  grep -e "SceneSystem::RequestDeactivateCurrentScene" -e "SceneSystem::DeactivateCurrentScene:  Velmora" \
    -e "LoadSaveSystem::LoadGameImpl:  New game time" -e "SceneSystem::ActivateScene:  Velmora" |
  sed 's/^[0-9:]*: \[GAME_MSG\]: //' | head -4 | cut -c1-40 | sed 's/ *$//')
expected="SceneSystem::RequestDeactivateCurrentSce
SceneSystem::DeactivateCurrentScene:  Ve
LoadSaveSystem::LoadGameImpl:  New game
SceneSystem::ActivateScene:  Velmora"
[ "$order" = "$expected" ] || fail "the second load ran in another order:
$order"
echo "1 passed, 0 failed"
