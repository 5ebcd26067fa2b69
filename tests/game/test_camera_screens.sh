#!/usr/bin/env bash
# What the camera draws, checked on screenshots of the real game under Xvfb:
# the loading screen with its picture and captions during start-up, then a
# striped test scene seen through each screen effect in turn (switched on by
# the developer setting <camera_effect_test>), each one visibly changing the
# picture. A compositor that does not exist is reported and the game goes on.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
EFFECTS="Brightness RadialBlur GaussianBlur NightmareCompositor AlienStellarWarble EMP BlackHole"
sed -i "s|</dev_settings>|    <camera_effect_test>none $EFFECTS NoSuchCompositor</camera_effect_test>\n</dev_settings>|" \
  "$WORK/media/spreadsheet/dev_settings.xml"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

# The loading screen: shoot while the captions roll.
wait_for_log "Loading screen: Initializing camera system" 60 || { kill "$GAME_PID"; exit 1; }
shoot_until_log "$SHOTS" "Camera effect test: none"
# The effects, each against the plain scene.
wait_for_log "Camera effect test: none" 60 || { kill "$GAME_PID"; exit 1; }
sleep 1
import -window root "$SHOTS/none.png"
for effect in $EFFECTS; do
  wait_for_log "Camera effect test: $effect" 90 || { kill "$GAME_PID"; exit 1; }
  sleep 1
  import -window root "$SHOTS/$effect.png"
done
wait_for_log "Camera effect test: done" 90 || { kill "$GAME_PID"; exit 1; }

# The pictures are judged once the shooting is over.
find_loading_picture "$SHOTS" >/dev/null ||
  fail "no screenshot shows the loading picture with its captions ($SHOT_COUNT taken)"

[ "$($PIXELS count "$SHOTS/none.png" 200 0 0 255 60 60)" -gt 2000 ] || fail "the test scene is not drawn"
for effect in $EFFECTS; do
  changed=$($PIXELS diff "$SHOTS/none.png" "$SHOTS/$effect.png")
  [ "$changed" -ge 20 ] || fail "$effect changes only $changed per mille of the picture"
done
grep -q 'cannot add compositor "NoSuchCompositor"' "$LOG" || fail "the missing compositor was not reported"
# Brighter with the brightness compositor.
[ "$($PIXELS mean "$SHOTS/Brightness.png")" -gt "$($PIXELS mean "$SHOTS/none.png")" ] || fail "Brightness does not brighten"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
