#!/usr/bin/env bash
# Velmora Prime's surface as the player sees it (the real game under Xvfb):
# the demo save "demo_landscape" puts the player on the planet, at the edge
# of the colony site. The screen shows
# - the sky above the horizon: the planet's light blue daylight sky;
# - the terrain below it: lit ground in the colours of its layers (grey
#   rock, green grass), not the sky's blue nor the black of an empty window;
# and the log holds no error of the terrain's shader programs and no
# complaint of the cameras. It runs at each terrain quality (Low, Medium,
# High: the ground's three material schemes), chosen in the graphics
# settings before the game starts.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SETTINGS="$HOME/Documents/Ostravine Talmirek/Settings"
mkdir -p "$SETTINGS"

for QUALITY in Low Medium High; do
echo "terrain quality $QUALITY"
printf '<settings>\n  <terrain_quality>%s</terrain_quality>\n</settings>\n' "$QUALITY" >"$SETTINGS/graphics.xml"
start_in_sample demo_landscape "Velmora Prime" 120

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

SHOT=0
look() {
  SHOT=$((SHOT + 1))
  LAST="$WORK/shot_$(printf %03d "$SHOT").png"
  import -window root "$LAST" 2>/dev/null
}

# The median colours of 4 x 4 tiles of the sky (the top eighth of the screen)
# and of the ground (below the middle, inside the HUD's edges). A few seconds
# after the fade-in the camera settles behind the player, higher up, and the
# far hills rise to about 0.15 of the height: the sky band stays above them.
sky() { read -r SKY_KINDS SKY_DARK SKY_BRIGHT SKY_BLUE <<<"$($PIXELS tiles "$LAST" 0.2 0.02 0.8 0.12 4)"; }
ground() { read -r GROUND_KINDS GROUND_DARK GROUND_BRIGHT GROUND_BLUE <<<"$($PIXELS tiles "$LAST" 0.2 0.62 0.8 0.85 4)"; }

# The place fades in from black: wait until the sky is blue and the ground is
# lit and not blue.
seen=""
for _ in $(seq 1 120); do
  look
  sky
  ground
  if awk -v sb="$SKY_BLUE" -v sd="$SKY_DARK" -v gb="$GROUND_BLUE" -v gd="$GROUND_DARK" \
      'BEGIN { exit !(sb >= 50 && sd >= 100 && gb <= 25 && gd >= 15) }'; then
    seen=1
    break
  fi
  sleep 0.5
done
echo "sky: brightness $SKY_DARK to $SKY_BRIGHT, blue above red by $SKY_BLUE"
echo "ground: $GROUND_KINDS different colours, brightness $GROUND_DARK to $GROUND_BRIGHT, blue above red by $GROUND_BLUE"
cp "$LAST" "$WORK/landscape_$QUALITY.png"
[ -n "$seen" ] || stop "no blue sky above lit ground on the screen"
# Lit, textured ground changes across the screen; a flat fill would not.
[ "$GROUND_KINDS" -ge 3 ] || stop "the ground is one flat colour ($GROUND_KINDS colours)"

close_game "$GAME_PID"
grep -i "glsl.*error\|error.*glsl\|compile error\|link error\|Terrain material" "$LOG" && fail "a shader program failed"
grep -q "RAW size" "$LOG" && fail "the height map was refused"
# The surface makes a camera for its terrain before the player's own.
grep "GAME_ASSERT.*CameraSystem" "$LOG" && fail "the cameras were not ready for the terrain"
cp "$LOG" "$WORK/talmirek_$QUALITY.log"
done
echo "1 passed, 0 failed"
