#!/usr/bin/env bash
# The chase camera as the player sees it (the real game under Xvfb, driven
# with xdotool): in the sample save "player_ship_velmora" the player flies
# the scout in Velmora. Flying straight, the camera sits behind the ship and
# the ship stands in the middle of the screen. Turning with the mouse, the
# camera turns less than the ship and swings out of the turn: the ship slides
# off the middle, to the left in a right turn and to the right in a left one,
# and comes back to the middle once the turn stops. The space around the ship
# stays dark: its junk and mist are faint specks and soft patches, not flat
# squares (seen flying straight, on the save's own heading: where a turn
# ends depends on how fast the machine is, and a planet or the sun's flare
# may come into view there).
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

start_in_sample_directly player_ship_velmora Velmora
# The keys go to the game's window. The pointer stays where it is: once the
# place is entered, moving it steers the ship or turns the view.
focus_game

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# The lit hull of the ship and its exhaust: everything clearly brighter than
# the dark sky, its stars and the faint junk and mist.
SHIP_LOW="70 70 70"
SHIP_HIGH="255 255 255"
SHOT=0
# Takes a screenshot; SHIP_X is the ship's horizontal place on the screen
# (0 left edge, 1 right edge; -1 when no ship is seen), SHIP_PIXELS its size
# in the quarter-size picture. The chase camera looks over the ship: it is
# sought in the lower half of the screen, below the planets and the sun
# that come into view ahead in a turn, and by its cool colours: the sun's
# flare rings, which a new heading can bring down beside it, are warm.
look() {
  SHOT=$((SHOT + 1))
  LAST="$WORK/shot_$(printf %03d "$SHOT").png"
  import -window root "$LAST" 2>/dev/null
  convert "$LAST" -gravity south -crop 100%x50%+0+0 +repage "$WORK/lower.png"
  read -r SHIP_PIXELS SHIP_X _ <<<"$($PIXELS cool-centre "$WORK/lower.png" $SHIP_LOW $SHIP_HIGH)"
}
# Screenshots every half second for up to $2 seconds until the awk condition
# $1 on x (the ship's place) holds for two in a row (the game is slow under
# load, so no fixed wait).
wait_for_ship() {
  local condition="$1" seconds="$2" held=0
  for _ in $(seq 1 $((seconds * 2))); do
    look
    if [ "$SHIP_PIXELS" -gt 150 ] && awk -v x="$SHIP_X" "BEGIN { exit !($condition) }"; then
      held=$((held + 1))
      [ "$held" -ge 2 ] && return 0
    else
      held=0
    fi
    sleep 0.5
  done
  return 1
}
# The share (per mille) of bright pixels on the $2 side of the last
# screenshot (east or west): beside the ship, only stars and faint junk and
# mist are seen. The HUD is left out: the side's upper
# half, from a tenth to two fifths in from the edge (the meters stand at the
# edges, the ability slots at the bottom right).
bright_share() {
  local width height left
  read -r width height <<<"$(identify -format "%w %h" "$LAST")"
  left=$((width / 10))
  [ "$2" = east ] && left=$((width * 6 / 10))
  convert "$LAST" -crop "$((width * 3 / 10))x$((height / 2))+${left}+0" +repage "$WORK/$1.png"
  local size
  size="$(convert "$WORK/$1.png" -sample 25% -format "%w %h" info:)"
  awk -v n="$($PIXELS count "$WORK/$1.png" $SHIP_LOW $SHIP_HIGH)" -v size="$size" \
    'BEGIN { split(size, s, " "); printf "%d\n", n * 1000 / (s[1] * s[2]) }'
}
# The mouse as the player's stick: $3 moves of $1 pixels across and $2 down.
# The stick stops at 450 of its units either way, and a pixel moves it by 2.
mouse() {
  for _ in $(seq 1 "$3"); do
    xdotool mousemove_relative -- "$1" "$2"
    sleep 0.05
  done
}

# Once the place has faded in, the stick is brought to its middle both ways:
# far to the upper left (where it stops), then half the way back. Whatever
# the pointer did before the game had it (the window taking it at the start)
# is undone so. Flying straight, the ship stands in the middle.
wait_for_ship "x > 0.3 && x < 0.7" 60 || stop "no ship is seen on the screen (at $SHIP_X, $SHIP_PIXELS pixels)"
mouse -60 -60 10
mouse 15 15 15
wait_for_ship "x > 0.45 && x < 0.55" 30 || stop "the ship is not in the middle of the screen (at $SHIP_X)"
REST_X="$SHIP_X"
cp "$LAST" "$WORK/rest.png"
# Flat squares of junk and mist would light much of the space there.
for side in east west; do
  share="$(bright_share "rest_$side" "$side")"
  [ "$share" -lt 50 ] || stop "space $side of the ship is lit up: $share per mille bright pixels"
done

# Speed gives the turns their strength: W held for three seconds.
xdotool keydown w
sleep 3
xdotool keyup w

# A right turn: the ship slides to the left of the middle.
mouse 60 0 10
wait_for_ship "x < $REST_X - 0.04" 30 || stop "in a right turn the ship stays at $SHIP_X (straight: $REST_X)"
RIGHT_X="$SHIP_X"
cp "$LAST" "$WORK/right_turn.png"

# The turn stopped: the camera catches up and the ship is back in the middle,
# no longer off it as far as in a turn. Not to the pixel: at speed the camera
# trails a little otherwise than at rest, and the HUD's lens flare rings and
# the gates in view, lit like the hull, come and go with the new heading.
# The stick is brought back to its middle as at the start, far over to the
# other side (where it stops) and half the way back, so that a move the game
# took late in a slow frame cannot leave it a little off the middle.
mouse -60 0 10
mouse 15 0 15
wait_for_ship "x > $REST_X - 0.04 && x < $REST_X + 0.04" 30 ||
  stop "after the turn the ship stays at $SHIP_X (straight: $REST_X)"

# A left turn: the ship slides to the right.
mouse -15 0 15
wait_for_ship "x > $REST_X + 0.04" 30 || stop "in a left turn the ship stays at $SHIP_X (straight: $REST_X)"
LEFT_X="$SHIP_X"
echo "the ship on the screen: straight $REST_X, right turn $RIGHT_X, left turn $LEFT_X"

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/\(render\|world\)/" "$LOG" && fail "the camera or the star system reported an assertion"
echo "1 passed, 0 failed"
