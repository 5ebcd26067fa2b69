#!/usr/bin/env bash
# The galaxy map in the real game under Xvfb, in one start in Velmora: M shows
# the map in a scene of its own (its suns and labels in the pixels, the
# player's view gone), the held strafe keys turn it, a click on the label of the
# way out to Orion switches the map to that galaxy while the unstable
# wormhole's label never does, and M closes it again: the log shows the
# teardown and the player's view comes back.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"
# The galaxy labels' purple text.
PURPLE="120 0 90 235 90 215"

start_in_sample_directly demo_galaxy_map Velmora
wait_for_assets
sleep 1
import -window root "$SHOTS/space.png"

repeat_until_log "UIGalaxyView: galaxy Virgo" 5 3 press m || fail "M did not show the home galaxy on the map"
# A slow machine draws the map a while after the log tells of it: pictures
# until the view is replaced and the meters are gone (or the time is up).
end="$(deadline 5)"
while sleep 1; import -window root "$SHOTS/map.png"; in_time "$end"; do
  [ "$($PIXELS diff "$SHOTS/space.png" "$SHOTS/map.png")" -ge 50 ] &&
    [ "$($PIXELS count "$SHOTS/map.png" 200 160 0 255 230 90)" -lt 20 ] && break
done
keep_shot "$SHOTS/map.png" galaxy_map
[ "$($PIXELS diff "$SHOTS/space.png" "$SHOTS/map.png")" -ge 50 ] || fail "the map does not replace the player's view"
[ "$($PIXELS count "$SHOTS/map.png" 200 160 0 255 230 90)" -lt 20 ] || fail "the ship's meters show over the map"
[ "$($PIXELS count "$SHOTS/map.png" 200 150 90 255 255 220)" -gt 3 ] || fail "no sun glows on the map"

click_at() {
  point_at "$(awk -v f="$1" -v w="$WIN_WIDTH" 'BEGIN { printf "%d", f * w }')" \
    "$(awk -v f="$2" -v h="$WIN_HEIGHT" 'BEGIN { printf "%d", f * h }')"
  sleep 0.3
  xdotool click 1
}
# The patches of galaxy label text on a screenshot, the largest two.
galaxy_labels() {
  $PIXELS blobs "$1" $PURPLE | sort -k1 -n | tail -2
}

# The map's own held controls turn the camera about the galaxy (the arrow
# keys turn the ship, not the map): Strafe Right (D) brings the unstable
# wormhole's label into the open, and a click on it does not switch the map.
xdotool keydown d
sleep 1.5
xdotool keyup d
sleep 0.5
import -window root "$SHOTS/turned.png"
[ "$($PIXELS diff "$SHOTS/map.png" "$SHOTS/turned.png")" -ge 10 ] || fail "holding Strafe Right (D) did not turn the map"
read -r _ fx fy _ < <(galaxy_labels "$SHOTS/turned.png" | tail -1)
[ -n "${fy:-}" ] || fail "no galaxy label after turning right"
click_at "$fx" "$fy"
sleep 1
grep -qF "UIGalaxyView: galaxy Orion" "$LOG" && fail "the unstable wormhole's label switched the map"

# Strafe Left (A) turns back to where Orion's label stands at the top of the
# map: a click on it switches the map to that galaxy.
xdotool keydown a
sleep 1.5
xdotool keyup a
sleep 0.5
import -window root "$SHOTS/back_left.png"
read -r _ fx fy _ < <(galaxy_labels "$SHOTS/back_left.png" | sort -k3 -n | head -1)
[ -n "${fy:-}" ] || fail "no galaxy label after turning back left"
click_at "$fx" "$fy"
wait_for_log "UIGalaxyView: galaxy Orion" 10 || fail "a click on the Orion label did not switch the map"

press m
wait_for_log "GalaxyView3D: scene torn down" 20 || fail "closing the map left its scene"
wait_for_log "UIGalaxyView: hidden" 5 || fail "the map did not hide"
end="$(deadline 5)"
while sleep 1; import -window root "$SHOTS/back.png"; in_time "$end"; do
  [ "$($PIXELS diff "$SHOTS/map.png" "$SHOTS/back.png")" -ge 50 ] &&
    [ "$($PIXELS count "$SHOTS/back.png" 200 160 0 255 230 90)" -gt 50 ] && break
done
[ "$($PIXELS diff "$SHOTS/map.png" "$SHOTS/back.png")" -ge 50 ] || fail "the map stays on screen after closing"
# The ship's energy meter (yellow) is drawn again.
[ "$($PIXELS count "$SHOTS/back.png" 200 160 0 255 230 90)" -gt 50 ] || fail "the player's view did not come back"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
