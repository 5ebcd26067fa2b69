#!/usr/bin/env bash
# Velmora Station as the player sees it (the real game under Xvfb): the demo
# save "demo_station" puts the player's person in the hallway between the
# armory and the junction. The log names the assembled rooms and the camera's
# room; the screen shows the lit walls of the hallway, not the black of an
# empty scene.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

start_in_sample demo_station "Velmora Station" 120

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log_count "RoomSystem: 7 rooms assembled in Velmora Station" 0 60 || stop "the station's rooms are not in the log"

SHOT=0
# Takes a screenshot into LAST.
look() {
  SHOT=$((SHOT + 1))
  LAST="$WORK/shot_$(printf %03d "$SHOT").png"
  import -window root "$LAST" 2>/dev/null
}

# The room fades in from black: it counts as seen once the picture's mean
# brightness stops growing (two pictures in a row within 3 % of each other).
seen=""
previous=0
for _ in $(seq 1 120); do
  look
  mean="$($PIXELS mean "$LAST")"
  if [ "$mean" -gt 20 ] && awk -v a="$mean" -v b="$previous" 'BEGIN { exit !(a <= b * 1.03 && b <= a * 1.03) }'
  then
    seen=1
    break
  fi
  previous="$mean"
  sleep 0.5
done
[ -n "$seen" ] || stop "the station is dark (mean brightness $mean)"
echo "station: mean brightness $mean"
cp "$LAST" "$WORK/station.png"
# Lit walls, floor and ceiling: the lamps make some parts of the picture
# brighter than others, where an unlit room would be one flat colour.
read -r kinds darkest brightest blue <<<"$($PIXELS tiles "$LAST" 0.1 0.1 0.9 0.9 4)"
echo "walls: $kinds different tiles, brightness $darkest to $brightest"
[ "$kinds" -ge 3 ] && [ "$brightest" -gt $((darkest + 10)) ] || stop "the room is not lit ($kinds tiles, $darkest to $brightest)"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
