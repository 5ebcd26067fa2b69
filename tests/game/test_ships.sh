#!/usr/bin/env bash
# Ships in the whole game: the demo's ship, an instance of its template fitted
# with its components, enters its star system with its engine exhaust burning,
# and the ship the camera watches hums: the game's mix, written to a file by
# OpenAL Soft's wave writer, carries the engine hum's tone (82.5 Hz with its
# octave) once the ship is in view, and not before.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

# OpenAL Soft mixes into a file instead of a sound card.
MIX="$WORK/mix.wav"
printf '[wave]\nfile=%s\n' "$MIX" >"$HOME/.alsoftrc"
export ALSOFT_DRIVERS=wave
# The game copies its demo saves into the Saved Games folder at start-up.
sed -i 's|</dev_settings>|    <copy_demo_savefiles>true</copy_demo_savefiles>\n</dev_settings>|' \
  "$WORK/media/spreadsheet/dev_settings.xml"

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!
SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
skip_slides || { kill "$GAME_PID"; exit 1; }
[ -s "$SAVES/demo_velmora.xml" ] || { kill "$GAME_PID"; fail "the demo save was not copied"; }
load_game demo_velmora || { kill "$GAME_PID"; fail "the demo did not load"; }
wait_for_log "SceneSystem::ActivateScene:  Velmora" 60 || { kill "$GAME_PID"; exit 1; }
# Once its assets are in, the scene fades in; then the ship flies in view.
# The chase camera looks over the ship's back: the exhaust of the demo's ship
# (a white flame) burns in the lowest quarter of the screen. Pictures are
# taken until it shows (a slow machine takes longer to fade in).
wait_for_assets || { kill "$GAME_PID"; exit 1; }
flame=0
flame_end="$(deadline 20)"
while in_time "$flame_end"; do
  sleep 1
  import -window root "$WORK/ship.png"
  convert "$WORK/ship.png" -gravity south -crop 100%x25%+0+0 +repage "$WORK/exhaust.png"
  flame="$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/exhaust.png" 200 200 200 255 255 255)"
  [ "$flame" -gt 100 ] && break
done
sleep 4
close_game "$GAME_PID"

grep "GAME_ASSERT.*src/objects/\(Ship\|Engine\|Hull\|ShipComponent\|ComponentFactory\)" "$LOG" &&
  fail "the ships reported an assertion"
[ "$flame" -gt 100 ] || fail "no engine exhaust behind the ship ($flame white pixels)"

# The mix in two-second windows: the loudest hum holds the hum's tone and its
# octave well above the frequencies between them; the first window (the slide
# show, before the demo was loaded) holds no hum.
windows="$(python3 "$TESTS_DIR/sound_levels.py" "$MIX" each 2 82.5 165 120)"
read -r at hum octave between <<<"$(echo "$windows" | sort -g -k2 | tail -1)"
awk -v h="$hum" -v o="$octave" -v b="$between" 'BEGIN { exit !(h > 0.002 && o > 0.0005 && h > 10 * b) }' ||
  fail "the watched ship does not hum (at $at s, 82.5 Hz: $hum, 165 Hz: $octave, 120 Hz: $between)"
before="$(echo "$windows" | head -1 | awk '{ print $2 }')"
awk -v h="$hum" -v b="$before" 'BEGIN { exit !(b < h / 5) }' || fail "the hum was heard before the ship ($before)"
echo "1 passed, 0 failed"
