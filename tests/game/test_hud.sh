#!/usr/bin/env bash
# The HUD in flight, as a player sees it: the sample save "demo_velmora"
# shows the scout in Velmora under the ship camera. The energy and shield
# meters, the ability slots and the steering crosshairs stand where the
# layout puts them: each of their places changes when the UI Visibility key
# (F10) hides the UI, and again when it shows it. (The speed meter of a ship
# at rest is empty and shows nothing.)
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

start_in_sample demo_velmora Velmora
xdotool mousemove --window "$WINDOW" 400 300
# The place fades in and the meters slide in: wait until two shots a second
# apart agree where the meters stand.
for _ in $(seq 1 60); do
  import -window root "$SHOTS/a.png"
  sleep 1
  import -window root "$SHOTS/hud.png"
  [ "$($PIXELS boxdiff "$SHOTS/a.png" "$SHOTS/hud.png" 0.9 0.5 1 1)" -lt 20 ] &&
    [ "$($PIXELS mean "$SHOTS/hud.png")" -gt 5 ] && break
done

# F10 hides the UI and shows it again.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
press F10
sleep 1.5
import -window root "$SHOTS/bare.png"
press F10
sleep 1.5
import -window root "$SHOTS/back.png"

# The meters' and slots' places (fractions of the window): each shows
# something that F10 takes away and gives back.
check_place() {
  local what="$1" gone back
  shift
  gone=$($PIXELS boxdiff "$SHOTS/hud.png" "$SHOTS/bare.png" "$@")
  back=$($PIXELS boxdiff "$SHOTS/bare.png" "$SHOTS/back.png" "$@")
  [ "$gone" -gt 50 ] || { kill "$GAME_PID"; fail "no $what on screen ($gone per mille hidden by F10)"; }
  [ "$back" -gt 50 ] || { kill "$GAME_PID"; fail "the $what did not come back ($back per mille)"; }
}
check_place "energy meter" 0.93 0.55 0.98 0.95
check_place "shield meter" 0.35 0.92 0.65 0.98
check_place "ability slots" 0.66 0.86 0.91 0.98
check_place "crosshairs" 0.44 0.46 0.5 0.54
# The energy meter is full: its bar reaches up to the top of its place.
full=$($PIXELS boxdiff "$SHOTS/hud.png" "$SHOTS/bare.png" 0.94 0.56 0.97 0.6)
[ "$full" -gt 300 ] || { kill "$GAME_PID"; fail "the energy meter is not full ($full per mille at its top)"; }

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/ui/UIShip" "$LOG" && fail "the ship HUD reported an assertion"
echo "1 passed, 0 failed"
