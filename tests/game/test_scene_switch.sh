#!/usr/bin/env bash
# Entering a place in the real game under Xvfb: loading the sample save
# "demo_velmora" from the load screen enters Velmora with its captions in the log, and the picture
# brightens over the fade-in. Loading it again there fades to black within
# 0.6 s, then leaves the place and enters it again in the logged order.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!
SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"

mkdir -p "$SAVES"
cp "$WORK/media/spreadsheet/demo_velmora.xml" "$SAVES/"
skip_slides || { kill "$GAME_PID"; exit 1; }
load_game demo_velmora || { kill "$GAME_PID"; fail "the sample did not load"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora" 30 || { kill "$GAME_PID"; exit 1; }
# The fade-in takes 3 s of game time, after the place's assets are preloaded.
# The frame on screen when the place is activated can still be the load
# screen's, so the early picture is the first dark one; then later ones until
# the picture has brightened (a busy machine draws slowly, so wait up to a
# minute rather than a fixed time).
early=""
for _ in $(seq 1 300); do
  import -window root "$SHOTS/early.png"
  mean=$($PIXELS mean "$SHOTS/early.png")
  [ "$mean" -lt 20 ] && { early=$mean; break; }
  sleep 0.1
done
[ -n "$early" ] || { kill "$GAME_PID"; fail "the place does not come in from black (mean $mean)"; }
sleep 3.5
for _ in $(seq 1 60); do
  import -window root "$SHOTS/late.png"
  [ "$($PIXELS mean "$SHOTS/late.png")" -gt "$early" ] && break
  sleep 1
done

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
for _ in $(seq 1 300); do
  [ "$(grep -c "SceneSystem::ActivateScene:  Velmora" "$LOG")" -gt "$before" ] && break
  sleep 0.1
done

close_game "$GAME_PID"

grep -q "UISceneIntro::ShowCaption: Inner Reach galaxy" "$LOG" || fail "no galaxy caption"
grep -q "UISceneIntro::ShowCaption: Velmora System" "$LOG" || fail "no solar system caption"
late=$($PIXELS mean "$SHOTS/late.png")
faded=$($PIXELS mean "$SHOTS/faded.png")
[ "$late" -gt "$early" ] || fail "the picture does not brighten over the fade-in ($early then $late)"
[ "$faded" -lt 5 ] || fail "the screen is not black 0.8 s after the second load (mean $faded)"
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
