#!/usr/bin/env bash
# A fight in space as the player has it (the real game under Xvfb): the
# sample save "combat_velmora" puts the player's scout in Velmora with a
# pirate Raider 600 units ahead. Holding the Fire button (the left mouse
# button, through XTest as a mouse's) fires pairs of beam bolts from the two
# beam hooks at the bow: the pictures taken while it is held show the bolts
# and their muzzle flashes lighting the space ahead of the ship, which was
# dark in the picture before. The bolts wear the Raider's shield down until
# the log tells of the kill, which brings the player's skill points to a
# whole point and shows its hint; a save made afterwards no longer holds a
# living Raider, and once the game is closed the statistics store in the
# player's data folder counts one ship destroyed.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

start_in_sample combat_velmora Velmora
# The keys go to the game's window. The pointer stays where it is: once the
# place is entered, moving it steers the ship or turns the view.
focus_game

stop() {
  xdotool mouseup 1 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The Raider's (MID 1006) health in save $1: its maximum when nothing is
# saved (a ship saves its health only when hurt), empty without the Raider.
raider_health() {
  python3 - "$SAVES/$1.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for ship in ET.parse(sys.argv[1]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") == "1006":
        print(ship.findtext("health_data/health") or "200")
EOF
}
game_time() { grep -o '<game_time>[^<]*' "$SAVES/$1.xml" | head -1 | cut -d'>' -f2; }
# Per mille of the space ahead of the bow (above the ship, around the
# crosshair) that changed between pictures $1 and $2.
ahead() { $PIXELS boxdiff "$1" "$2" 0.3 0.4 0.7 0.64; }

# The place fades in while the game clock runs.
for _ in $(seq 1 100); do
  save_game idle || stop "no save before the fight"
  awk -v t="$(game_time idle)" 'BEGIN { exit !(t > 3.5) }' && break
  sleep 0.5
done
[ "$(raider_health idle)" = "200" ] || stop "the Raider is hurt before any shot ($(raider_health idle))"
sleep 1.5
import -window root "$WORK/before.png"
import -window root "$WORK/still.png"
calm=$(ahead "$WORK/before.png" "$WORK/still.png")

# Fire held down: pictures every half second show the bolts. Held on until
# the Raider is destroyed (its shield of 200 takes about 107 a second from a
# player's scout).
before="$(log_count "Raider was killed by MID:1003")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool mousedown 1
most=0
for i in $(seq 1 4); do
  sleep 0.4
  import -window root "$WORK/firing_$i.png"
  n=$(ahead "$WORK/before.png" "$WORK/firing_$i.png")
  [ "$n" -gt "$most" ] && most=$n
done
echo "space ahead: $most per mille changed while firing, $calm between two calm pictures"
[ "$most" -gt $((calm + 150)) ] || stop "no bolts on the screen while Fire is held ($most per mille changed)"

wait_for_log_count "Raider was killed by MID:1003" "$before" 40 || stop "the Raider was not killed"
# The player started 0.03 short of a whole skill point: the kill shows the hint.
wait_for_log_count "hint AWARD_SKILL_POINT" 0 5 || stop "the kill showed no skill point hint"
xdotool mouseup 1
sleep 1
save_game after || stop "no save after the fight"
health="$(raider_health after)"
[ -z "$health" ] || stop "the Raider is still in the save after its kill (health $health)"

close_game "$GAME_PID"
# The statistics store in the player's data folder counts the ship destroyed.
grep -qx "stat:Ships Destroyed=1" "$HOME/.local/share/Ostravine Talmirek/stats.txt" ||
  fail "the statistics store does not count one ship destroyed"
grep "GAME_ASSERT.*src/\(combat\|objects/Beam\|objects/Shield\)" "$LOG" && fail "the fight reported an assertion"
echo "1 passed, 0 failed"
