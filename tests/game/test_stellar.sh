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
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

start_in_sample demo_velmora Velmora 120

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

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/\(world\|objects/Planet\)" "$LOG" && fail "the star system or its planet reported an assertion"
echo "1 passed, 0 failed"
