#!/usr/bin/env bash
# Velmora as the player sees it (the real game under Xvfb): the demo save
# "demo_velmora" puts the player's ship in Velmora facing between its sun
# (upper left) and its planet, Velmora Prime (right). The screen shows
# - the sky box: a dark blue star field whose background changes across the
#   sky, not the flat colour of an empty window;
# - the planet: a green disc in its soft atmosphere, round rather than a lit
#   square;
# - the sun's flare, flickering on play time: between two pictures the flare
#   around the sun brightens or dims while the planet keeps its brightness.
# Then the demo save "demo_landing" is loaded from the menu: its player's ship
# waits inside Velmora Prime's landing sphere, so entering Velmora lands it.
# The ship enters the planet's landscape at its landing position, the switch
# to the surface happens while the screen is black, the surface fades in under
# its blue sky, and nothing asserts on the way. Once down, the pilot gets out
# through the landing panel and walks on the surface.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

# Straight into Velmora (the landing below is loaded through the menu).
start_in_sample_directly demo_velmora Velmora 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

SHOT=0
# Takes a screenshot into LAST.
look() {
  SHOT=$((SHOT + 1))
  LAST="$WORK/shot_$(printf %03d "$SHOT").png"
  import -window root "$LAST" 2>/dev/null
}

# The planet above the ship's back (the top 62 % of the screen): green things,
# their extent and how they fill the upper half of their box.
planet() {
  read -r GREEN LEFT RIGHT TOP FILL <<<"$($PIXELS green "$LAST" 0.62)"
}

# The place fades in from black: the planet counts as seen once its green
# pixels stop growing (two pictures in a row within 3 % of each other).
seen=""
previous=0
for _ in $(seq 1 120); do
  look
  planet
  if [ "$GREEN" -gt 3000 ] && awk -v a="$GREEN" -v b="$previous" 'BEGIN { exit !(a <= b * 1.03 && b <= a * 1.03) }'
  then
    seen=1
    break
  fi
  previous="$GREEN"
  sleep 0.5
done
[ -n "$seen" ] || stop "no planet on the screen ($GREEN green pixels)"
echo "planet: $GREEN green pixels from $LEFT to $RIGHT, top $TOP, upper half filled $FILL per mille"
# A disc fills 785 per mille of the upper half of its box; its atmosphere
# drawn as a lit square would fill all of it.
[ "$FILL" -ge 650 ] && [ "$FILL" -le 880 ] || stop "the planet and its atmosphere are not round ($FILL per mille)"
cp "$LAST" "$WORK/velmora.png"

# The sky above the sun, left of the planet: the median colour of each tile
# is the sky box's background there (stars, junk and mist are too few to
# move it). The star field's nebula makes it change across the sky, and it
# is tinted blue; an empty window would be one flat colour.
read -r kinds darkest brightest blue <<<"$($PIXELS tiles "$LAST" 0 0 0.3 0.25 4)"
echo "sky: $kinds different backgrounds, brightness $darkest to $brightest, blue above red by $blue"
[ "$kinds" -ge 3 ] && [ "$brightest" -gt "$darkest" ] || stop "the sky is a flat colour ($kinds backgrounds)"
awk -v b="$blue" 'BEGIN { exit !(b >= 2) }' || stop "the sky is not the blue star field (blue above red by $blue)"

# The flare flickers between 0.88 and 1 of its brightness five and thirteen
# times a second: later pictures find it brighter or dimmer than the first
# one by a few per cent, while the planet (and the fade-in, were it still
# running) stays alike. Only the sun and its streak are measured: the HUD's
# lens flare lays its steady rings on the line from the sun to the middle.
FLARE="0.02 0.30 0.20 0.44"
STEADY="0.6 0.35 0.85 0.55"
flicker=""
for _ in $(seq 1 30); do
  look
  flare="$($PIXELS ratio "$WORK/velmora.png" "$LAST" $FLARE)"
  steady="$($PIXELS ratio "$WORK/velmora.png" "$LAST" $STEADY)"
  [ "$flare" -gt 0 ] || stop "no flare around the sun"
  if awk -v f="$flare" -v s="$steady" 'BEGIN { d = f - s; exit !(d >= 30 || d <= -30) }'; then
    flicker=1
    break
  fi
done
[ -n "$flicker" ] || stop "the sun's flare does not flicker (last: flare $flare, planet $steady per mille)"
echo "flare: $flare per mille of its first brightness while the planet is at $steady"

# --- Landing -----------------------------------------------------------------
cp "$WORK/media/spreadsheet/demo_landing.xml" "$SAVES/"
LANDING_FROM=$(($(wc -l <"$LOG") + 1))
open_menu || stop "no menu for the landing"
start_load demo_landing || stop "demo_landing was not picked on the load screen"
# From the load on, the screen goes black and stays so until the surface has
# been entered: space is left behind the fade.
shoot_until_log "$WORK/landing" "SceneSystem::ActivateScene:  Velmora Prime"
wait_for_log "SceneSystem::ActivateScene:  Velmora Prime" 120 || stop "the ship did not land"
# The first pictures may still show the menu over Velmora as it fades out;
# from the first black one on, nothing is shown. The loaded place fades in
# once its assets are in, and the ship enters the surface with the first steps
# of its physics: on a slow machine space glimmers through the beginning of
# that fade-in (a mean of 5 or 6 was seen) before the switch fades it out
# again. A picture at a quarter of the brightness of Velmora seen before the
# load would show the place. The loading hint's lines below 78 % of the
# height are left out: they are text on the black.
black=0
velmora="$($PIXELS mean "$WORK/velmora.png" 0 0 1 0.78)"
for shot in "$WORK"/landing/load_*.png; do
  mean="$($PIXELS mean "$shot" 0 0 1 0.78)"
  if [ "$mean" -lt 5 ]; then
    black=$((black + 1))
  elif [ "$black" -gt 0 ] && [ "$((4 * mean))" -ge "$velmora" ]; then
    stop "the switch to the surface showed a picture ($(basename "$shot"), mean $mean, Velmora $velmora)"
  fi
done
[ "$black" -ge 2 ] || stop "the screen was not black while the ship landed ($black of $SHOT_COUNT pictures)"
echo "landing: $black of $SHOT_COUNT pictures black until the surface was entered"

# The log after the load: Velmora is entered, the ship goes into the landscape
# at its landing position, and then the switch to the surface happens.
landing_log() { tail -n +"$LANDING_FROM" "$LOG"; }
landing_position="$(grep -o '<landing_position>[^<]*' "$WORK/media/landscape/velmora_prime.xml" | cut -d'>' -f2)"
landed="$(landing_log | grep -o 'EnterScene: Kestrel MID:1003 -> Velmora Prime: .*')" ||
  stop "no EnterScene of the ship to Velmora Prime"
[ "$landed" = "EnterScene: Kestrel MID:1003 -> Velmora Prime: $landing_position" ] ||
  stop "the ship did not enter the surface at its landing position ($landing_position): $landed"
order=$(landing_log |
  grep -e "SceneSystem::ActivateScene:  Velmora$" -e "EnterScene: Kestrel MID:1003 -> Velmora Prime" \
    -e "SceneSystem::RequestDeactivateCurrentScene" -e "SceneSystem::DeactivateCurrentScene:  Velmora$" \
    -e "SceneSystem::ActivateScene:  Velmora Prime" |
  sed 's/^[0-9:]*: \[GAME_MSG\]: //' | cut -c1-40 | sed 's/ *$//' | tail -5)
expected="SceneSystem::ActivateScene:  Velmora
EnterScene: Kestrel MID:1003 -> Velmora
SceneSystem::RequestDeactivateCurrentSce
SceneSystem::DeactivateCurrentScene:  Ve
SceneSystem::ActivateScene:  Velmora Pri"
[ "$order" = "$expected" ] || stop "the landing ran in another order:
$order"

# The surface fades in: the planet's blue sky above the ship.
seen=""
for _ in $(seq 1 120); do
  look
  read -r _ SKY_DARK _ SKY_BLUE <<<"$($PIXELS tiles "$LAST" 0.2 0.02 0.8 0.12 4)"
  if awk -v b="$SKY_BLUE" -v d="$SKY_DARK" 'BEGIN { exit !(b >= 50 && d >= 100) }'; then
    seen=1
    break
  fi
  sleep 0.5
done
[ -n "$seen" ] || stop "no blue sky of the surface after the landing (darkest $SKY_DARK, blue above red by $SKY_BLUE)"
echo "surface: sky at brightness $SKY_DARK and more, blue above red by $SKY_BLUE"

# --- Out on foot ---------------------------------------------------------------
# Once the ship has touched down, its landing panel offers Launch and Exit
# Ship. A click on Exit Ship lets the pilot out beside the ship, in control,
# and W walks her on along the way she faces.
wait_for_log "Ship::UpdateLanding: Kestrel has landed on Velmora Prime" 60 || stop "the ship did not touch down"
exit_ship_on_panel "ExitShip: Ilsa Marrow from Kestrel in Velmora Prime" ||
  stop "Exit Ship on the landing panel did not let the pilot out"
out="$(landing_log | grep -o 'EnterScene: Ilsa Marrow MID:1004 -> Velmora Prime: .*' | tail -1)" ||
  stop "the pilot did not step onto the surface"
walked="$(walk_forward "${out##*: }" - 1)" || stop "the pilot did not walk on the surface"
[ "$(python3 "$TESTS_DIR/player_record.py" place "$SAVES/walked.xml" 1004)" = "landscape Velmora Prime" ] ||
  stop "the walked pilot is not on Velmora Prime"
echo "on foot: out at ${out##*: }, walked to $walked"

close_game "$GAME_PID"
# Nothing asserts from the ship's entry into the landscape to the surface on
# the screen, and the star system's own code asserts nowhere in the run.
landing_log | sed -n '/EnterScene: Kestrel MID:1003 -> Velmora Prime/,$p' | grep "GAME_ASSERT" &&
  fail "the landing reported an assertion"
grep "GAME_ASSERT.*src/\(world\|objects/\(Planet\|Asteroid\|Wormhole\)\|travel/Wormhole\)" "$LOG" &&
  fail "the star system or its objects reported an assertion"
echo "1 passed, 0 failed"
