#!/usr/bin/env bash
# Flying the player's ship and walking his person with the real keyboard and
# mouse (xdotool under Xvfb): the sample save "player_ship_velmora" gives the
# player the scout in Velmora. Holding W for 2 s speeds it up, the mouse turns
# it, Escape shows the main menu with its cursor and hides it again, and the
# pause key stops the game clock until it is pressed again. Then the sample
# save "demo_landscape" is loaded from the menu: it puts the player on foot on
# Velmora Prime, where W held for 2 s walks him forward, along the way he
# faces, and the mouse moved to the right turns him to the right. The saves
# made on the save screen in between show the effects. Keys go through XTest
# to the focused window, as a keyboard's do (events sent to a window by name
# are not taken).
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

# Straight into the flight (the surface below is loaded through the menu).
start_in_sample_directly player_ship_velmora Velmora
wait_for_assets || { kill "$GAME_PID"; exit 1; }
# The keys go to the game's window. The pointer stays where it is: once the
# place is entered, moving it steers the ship or turns the view.
focus_game

# Saves the game as $1 on the save screen and waits until the save is written.
save() {
  save_game "$1" || { kill "$GAME_PID"; fail "no save $1"; }
}
# Prints a key of the player's ship (MID 1003) in save $1.
ship_key() {
  python3 - "$SAVES/$1.xml" "$2" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for ship in ET.parse(sys.argv[1]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") == "1003":
        print(ship.findtext(sys.argv[2]) or "0")
EOF
}
game_time() { grep -o '<game_time>[^<]*' "$SAVES/$1.xml" | head -1 | cut -d'>' -f2; }

# The place fades in while the game clock runs.
for _ in $(seq 1 100); do
  save idle
  awk -v t="$(game_time idle)" 'BEGIN { exit !(t > 3.5) }' && break
  sleep 0.5
done
[ "$(ship_key idle velocity)" = "0" ] || fail "the ship flies before any key ($(ship_key idle velocity))"

# W held for two seconds speeds the ship up.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool keydown w
sleep 2
xdotool keyup w
save forward
awk -v v="$(ship_key forward velocity)" 'BEGIN { exit !(v > 1) }' ||
  fail "W did not speed the ship up (velocity $(ship_key forward velocity))"

# The mouse moved to the right turns the ship. Moves made while the notice of
# the save before is still closing go to the menu's cursor: as a player
# would, the mouse is then moved again (at most three times).
for _ in 1 2 3; do
  sleep 1
  for _ in $(seq 1 10); do xdotool mousemove_relative -- 30 0; sleep 0.05; done
  sleep 0.5
  save turned
  [ "$(ship_key turned rotation)" != "$(ship_key forward rotation)" ] && break
done
[ "$(ship_key turned rotation)" != "$(ship_key forward rotation)" ] || fail "the mouse did not turn the ship"
awk -v h="$(ship_key turned heading)" 'BEGIN { exit !(h != 0) }' || fail "the ship has no heading rate after the mouse"

# Escape shows the main menu with the cursor over it; Escape hides it again.
# A slow machine draws the menu's entrance and its leaving over many seconds:
# pictures are taken until they show the change (or the time is up).
import -window root "$WORK/flying.png"
open_menu || fail "Escape did not open the main menu"
end="$(deadline 5)"
while import -window root "$WORK/menu.png"; shown=$($PIXELS diff "$WORK/flying.png" "$WORK/menu.png")
  [ "$shown" -le 100 ] && in_time "$end"; do
  sleep 0.5
done
[ "$shown" -gt 100 ] || fail "Escape did not show the main menu ($shown per mille changed)"
# The menu just shown takes Escape once its buttons are in.
sleep 1.5
xdotool key Escape
end="$(deadline 5)"
while sleep 0.5; import -window root "$WORK/back.png"; gone=$($PIXELS diff "$WORK/menu.png" "$WORK/back.png")
  [ "$gone" -le 100 ] && in_time "$end"; do
  :
done
[ "$gone" -gt 100 ] || fail "Escape did not hide the main menu ($gone per mille changed)"

# P pauses: the game clock stands while paused and runs again after the
# second press. Opening the menu (as every save does) ends a pause, so each
# save is made after the pause it measures: between the save before and the
# one after three paused seconds, the clock moves only for the moment before
# P was taken.
# A key pressed while the notice of the save before it is still closing goes
# to the menu, not to the game: as a player would, P is pressed again then (at
# most three times).
for _ in 1 2 3; do
  save unpaused
  sleep 1
  focus_game
  xdotool key p
  sleep 3
  save paused
  awk -v a="$(game_time unpaused)" -v b="$(game_time paused)" 'BEGIN { exit !(b - a < 2) }' && break
done
awk -v a="$(game_time unpaused)" -v b="$(game_time paused)" 'BEGIN { exit !(b - a < 2) }' ||
  fail "the clock ran while paused ($(game_time unpaused) -> $(game_time paused))"
sleep 1
focus_game
xdotool key p
sleep 0.5
xdotool key p
# A slow machine draws few frames, and the clock takes at most a quarter of a
# second from each: the saves go on until it has run 2 seconds.
for _ in 1 2 3 4; do
  sleep 3
  save running
  awk -v a="$(game_time paused)" -v b="$(game_time running)" 'BEGIN { exit !(b - a > 2) }' && break
done
awk -v a="$(game_time paused)" -v b="$(game_time running)" 'BEGIN { exit !(b - a > 2) }' ||
  fail "the clock did not run again after the second pause key ($(game_time paused) -> $(game_time running))"

# --- On foot -----------------------------------------------------------------
RECORD="python3 $TESTS_DIR/player_record.py"
cp "$WORK/media/spreadsheet/demo_landscape.xml" "$SAVES/"
before="$(log_count "SceneSystem::ActivateScene:  Velmora Prime")"
open_menu || { kill "$GAME_PID"; fail "no menu to load the surface"; }
start_load demo_landscape || { kill "$GAME_PID"; fail "demo_landscape was not picked on the load screen"; }
wait_for_log_count "SceneSystem::ActivateScene:  Velmora Prime" "$before" 120 ||
  { kill "$GAME_PID"; fail "the surface was not entered"; }
wait_for_assets 120 || { kill "$GAME_PID"; fail "the surface did not load its assets"; }
# The sample starts its clock at 0: wait until the place has faded in and the
# player has settled on the ground (he drops onto it, and walks only once he
# stands): two saves in a row, with half a second of game time or more
# between them, find him at the same place. Near the grass a loaded machine
# draws a frame in seconds, and two saves may then see the same frame: the
# pause between the saves doubles (up to 8 s) while the clock stands. Each
# save must name the person as the one the player controls.
stood=""
then=0
pause=0.5
for _ in $(seq 1 30); do
  save standing
  previous="$stood"
  before="$then"
  then="$(game_time standing)"
  stood="$($RECORD person "$SAVES/standing.xml" position)" || { kill "$GAME_PID"; fail "$stood"; }
  if awk -v t="$then" -v t0="$before" 'BEGIN { exit !(t >= t0 + 0.5) }'; then
    awk -v t="$then" 'BEGIN { exit !(t > 3.5) }' && [ "$stood" = "$previous" ] && break
  else
    pause="$(awk -v p="$pause" 'BEGIN { print (p * 2 > 8 ? 8 : p * 2) }')"
  fi
  sleep "$pause"
done
[ "$stood" = "$previous" ] || { kill "$GAME_PID"; fail "the player did not come to rest ($previous, then $stood)"; }
facing="$($RECORD person "$SAVES/standing.xml" rotation)"

# The forward direction (x z) of rotation "w x y z": where it turns the
# model's forward, -Z.
forward() {
  awk -v q="$1" 'BEGIN { split(q, o)
    printf "%f %f\n", -2 * (o[2] * o[4] + o[1] * o[3]), -(1 - 2 * (o[2] * o[2] + o[3] * o[3])) }'
}

# W held for two seconds walks him forward, along the way he faces. On a
# loaded machine the game draws few frames in those seconds: 0.8 was seen.
walked="$(walk_forward "$stood" "$facing" 0.3)" || { kill "$GAME_PID"; fail "the walk on foot failed"; }
echo "on foot: stood at $stood, walked to $walked"

# The mouse moved to the right turns him to the right: seen from above, his
# forward direction turns clockwise (from -Z towards +X). The move is short:
# 300 pixels turned him by 110 to 190 degrees, too far to tell right from
# left; 60 pixels by 7.
# As with the ship, moves that went to the closing save notice are made again.
# Near the grass the notice may take seconds to close: each try waits longer.
walked_facing="$($RECORD person "$SAVES/walked.xml" rotation)"
for settle in 1 2 4; do
  focus_game
  sleep "$settle"
  for _ in $(seq 1 10); do xdotool mousemove_relative -- 12 0; sleep 0.05; done
  sleep 0.5
  save turned_on_foot
  turned="$($RECORD person "$SAVES/turned_on_foot.xml" rotation)" || { kill "$GAME_PID"; fail "$turned"; }
  [ "$turned" != "$walked_facing" ] && break
done
awk -v a="$(forward "$walked_facing")" -v b="$(forward "$turned")" 'BEGIN { split(a, f); split(b, g)
  sine = (f[2] * g[1] - f[1] * g[2]) / sqrt((f[1] * f[1] + f[2] * f[2]) * (g[1] * g[1] + g[2] * g[2]))
  exit !(sine < -0.02) }' ||
  { kill "$GAME_PID"; fail "the mouse did not turn the player to the right ($walked_facing, then $turned)"; }
echo "on foot: faced $walked_facing, turned to $turned"

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/input/" "$LOG" && fail "the input system reported an assertion"
echo "1 passed, 0 failed"
