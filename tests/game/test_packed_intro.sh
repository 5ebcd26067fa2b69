#!/usr/bin/env bash
# With the developer setting <use_otar_archive> on, the game reads its
# resource locations from resources_arch.cfg and the intro group from the
# scrambled archive ../../media/intro.otar: with the plain intro folder taken
# away, the loading screen still shows its picture and captions.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
sed -i "s|</dev_settings>|    <use_otar_archive>true</use_otar_archive>\n</dev_settings>|" \
  "$WORK/media/spreadsheet/dev_settings.xml"
rm -rf "$WORK/media/intro"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

wait_for_log "Loading screen: Initializing camera system" 60 || { kill "$GAME_PID"; exit 1; }
n=0
while ! grep -qF "calling RequestCurrentStats" "$LOG" 2>/dev/null && [ "$n" -lt 200 ]; do
  import -window root "$SHOTS/load_$(printf %03d $n).png" 2>/dev/null
  n=$((n + 1))
done
wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }

WINDOW="$(xdotool search --name "Ostravine Talmirek" | head -1)"
python3 "$TESTS_DIR/close_window.py" "$WINDOW" || fail "could not ask the window to close"
for _ in $(seq 1 300); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fail "the game did not quit after its window was closed"; fi
wait "$GAME_PID"
CODE=$?
[ "$CODE" -eq 0 ] || fail "exit code $CODE"

grep -q "intro.otar' of type 'OTAR' to resource group 'Intro'" "$LOG" || fail "the intro group was not read from intro.otar"
grep -q "of type 'Texture' to resource group 'General'" "$LOG" || fail "resources_arch.cfg's texture folder was not added"
LOADING_OK=""
for shot in "$SHOTS"/load_*.png; do
  [ -e "$shot" ] || continue
  # The picture's orange planet and its dark blue sky, and white caption text.
  planet=$($PIXELS count "$shot" 170 100 20 255 170 90)
  sky=$($PIXELS count "$shot" 0 0 10 40 60 120)
  text=$($PIXELS count "$shot" 220 220 220 255 255 255)
  if [ "$planet" -gt 200 ] && [ "$sky" -gt 5000 ] && [ "$text" -gt 30 ]; then LOADING_OK="$shot"; break; fi
done
[ -n "$LOADING_OK" ] || fail "no screenshot shows the packed loading picture with its captions ($n taken)"
echo "1 passed, 0 failed"
