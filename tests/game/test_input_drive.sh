#!/usr/bin/env bash
# Flying the player's ship with the real keyboard and mouse (xdotool under
# Xvfb): the sample save "player_ship_velmora" gives the player the scout in
# Velmora. Holding W for 2 s speeds it up, the mouse turns it, Escape shows
# the main menu with its cursor and hides it again, and the pause key stops
# the game clock until it is pressed again. The saves made on the save screen
# in between show the effects. Keys go through XTest to the focused window,
# as a keyboard's do (events sent to a window by name are not taken).
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

start_in_sample player_ship_velmora Velmora
# The keys go where the pointer is: into the game's window.
xdotool mousemove --window "$WINDOW" 400 300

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

# The mouse moved to the right turns the ship.
for _ in $(seq 1 10); do xdotool mousemove_relative -- 30 0; sleep 0.05; done
sleep 0.5
save turned
[ "$(ship_key turned rotation)" != "$(ship_key forward rotation)" ] || fail "the mouse did not turn the ship"
awk -v h="$(ship_key turned heading)" 'BEGIN { exit !(h != 0) }' || fail "the ship has no heading rate after the mouse"

# Escape shows the main menu with the cursor over it; Escape hides it again.
import -window root "$WORK/flying.png"
xdotool key Escape
sleep 1.5
import -window root "$WORK/menu.png"
xdotool key Escape
sleep 1.5
import -window root "$WORK/back.png"
shown=$($PIXELS diff "$WORK/flying.png" "$WORK/menu.png")
[ "$shown" -gt 100 ] || fail "Escape did not show the main menu ($shown per mille changed)"
gone=$($PIXELS diff "$WORK/menu.png" "$WORK/back.png")
[ "$gone" -gt 100 ] || fail "Escape did not hide the main menu ($gone per mille changed)"

# P pauses: the game clock stands while paused and runs again after the
# second press. Opening the menu (as every save does) ends a pause, so each
# save is made after the pause it measures: between the save before and the
# one after three paused seconds, the clock moves only for the moment before
# P was taken.
save unpaused
xdotool key p
sleep 3
save paused
awk -v a="$(game_time unpaused)" -v b="$(game_time paused)" 'BEGIN { exit !(b - a < 2) }' ||
  fail "the clock ran while paused ($(game_time unpaused) -> $(game_time paused))"
xdotool key p
sleep 0.5
xdotool key p
sleep 3
save running
awk -v a="$(game_time paused)" -v b="$(game_time running)" 'BEGIN { exit !(b - a > 2) }' ||
  fail "the clock did not run again after the second pause key ($(game_time paused) -> $(game_time running))"

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/input/" "$LOG" && fail "the input system reported an assertion"
echo "1 passed, 0 failed"
