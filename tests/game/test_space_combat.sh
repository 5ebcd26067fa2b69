#!/usr/bin/env bash
# A fight in space as the player has it (the real game under Xvfb): the
# sample save "combat_velmora" puts the player's scout in Velmora with a
# pirate Raider 300 units off to the side and a pilotless pirate fighter, the
# Hulk, adrift 150 ahead of its bow. Holding the Fire button (the left mouse
# button, through XTest as a mouse's) fires pairs of beam bolts from the two
# beam hooks at the bow: the pictures taken while it is held show the bolts
# and their muzzle flashes lighting the space ahead of the ship, which was
# dark in the picture before. The bolts wear the Hulk's shield down until
# the log tells of the kill, which brings the player's skill points to a
# whole point and shows its hint; a save made afterwards no longer holds the
# Hulk, and once the game is closed the statistics store in the player's data
# folder counts the ship destroyed. The script does not aim: the Raider's
# weaving decides whether bolts fired straight ahead meet it, and on a slow
# machine (below ten frames a second the ships and shots move slower than
# the clock runs) they seldom do, so the kill is the Hulk's.
# The Raider has a pirate pilot: without any input from the player it turns
# from the way it was set down to the player's ship (in a save) and fires, so
# that the scout's damage record names it (in a save before the player fires,
# or failing that after the fight). Two wings, Ostravine scouts and pirate
# fighters, meet far behind the Raider and fight until one of them is shot
# down (the log tells of the kill).
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

# Straight into the fight: the place, not the way into it, is what counts here.
start_in_sample_directly combat_velmora Velmora
wait_for_assets || { kill "$GAME_PID"; exit 1; }
# The keys go to the game's window. The pointer stays where it is: once the
# place is entered, moving it steers the ship or turns the view.
focus_game

stop() {
  xdotool mouseup 1 2>/dev/null
  xdotool keyup s 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The health in save $1 of the Raider (MID 1006), or of the ship with MID $2:
# its maximum when nothing is saved (a ship saves its health only when hurt),
# empty without the ship. The sample's pirates come worn down to 60, and their
# shields mend.
raider_health() {
  python3 - "$SAVES/$1.xml" "${2:-1006}" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for ship in ET.parse(sys.argv[1]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") == sys.argv[2]:
        print(ship.findtext("health_data/health") or "200")
EOF
}
# The Raider (MID 1006) and the player's scout (MID 1003) in save $2, as $1
# asks: "bearing", the angle in degrees between the Raider's bow and the way
# to the scout (it was set down about 30 degrees off that way; empty without
# the Raider); "state", what the Raider's pilot is after and how far off the
# scout is, as "target MID, N units from the scout" (told when it never
# hits).
raider() {
  python3 - "$1" "$SAVES/$2.xml" <<'EOF'
import math
import sys
import xml.etree.ElementTree as ET
ships = {}
for ship in ET.parse(sys.argv[2]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") in ("1003", "1006"):
        ships[ship.findtext("MID")] = ship
if "1006" not in ships:
    print("" if sys.argv[1] == "bearing" else "no Raider")
elif "1003" in ships:
    a, b = ([float(v) for v in ships[m].findtext("position").split()] for m in ("1006", "1003"))
    if sys.argv[1] == "bearing":
        w, x, y, z = map(float, ships["1006"].findtext("rotation").split())
        bow = (-2 * (x * z + w * y), -2 * (y * z - w * x), -(1 - 2 * (x * x + y * y)))
        way = [q - p for p, q in zip(a, b)]
        cos = sum(u * v for u, v in zip(bow, way)) / math.sqrt(sum(v * v for v in way))
        print(round(math.degrees(math.acos(max(-1.0, min(1.0, cos))))))
    else:
        target = ships["1006"].findtext(".//target_query/target_mid") or "none"
        print("target %s, %d units from the scout" % (target, round(math.dist(a, b))))
EOF
}
# The hits by the Raider in the Kestrel's (MID 1003) damage record in save $1.
hits_by_raider() {
  python3 - "$SAVES/$1.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for ship in ET.parse(sys.argv[1]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") == "1003":
        print(sum(e.findtext("m_midDamager") == "1006" for e in ship.iter("damage_record_entry")))
EOF
}
game_time() { grep -o '<game_time>[^<]*' "$SAVES/$1.xml" | head -1 | cut -d'>' -f2; }
# Where the Hulk (MID 1008) lies off the bow of the player's scout (MID 1003)
# in save $1: "right up distance" (degrees, negative: left, down); empty
# without the Hulk.
hulk_off_bow() { python3 "$TESTS_DIR/player_record.py" off_bow "$SAVES/$1.xml" 1003 1008; }
# Per mille of the space ahead of the bow (above the ship, around the
# crosshair) that changed between pictures $1 and $2.
ahead() { $PIXELS boxdiff "$1" "$2" 0.3 0.4 0.7 0.64; }

# The place fades in while the game clock runs.
for _ in $(seq 1 100); do
  save_game idle || stop "no save before the fight"
  awk -v t="$(game_time idle)" 'BEGIN { exit !(t > 3.5) }' && break
  # The clock stops while a save is made: it runs on between them.
  sleep 1.5
done
awk -v h="$(raider_health idle)" 'BEGIN { exit !(h >= 60) }' ||
  stop "the Raider is hurt before any shot ($(raider_health idle))"
# The space ahead while nothing fires yet, once the save's notice has gone
# (on a loaded machine it takes seconds to slide out): two pictures in a row
# that differ little.
calm=1000
calm_end="$(deadline 20)"
while in_time "$calm_end"; do
  sleep 1.5
  import -window root "$WORK/before.png"
  import -window root "$WORK/still.png"
  calm=$(ahead "$WORK/before.png" "$WORK/still.png")
  [ "$calm" -lt 300 ] && break
done

# The Raider's pilot holds back for the first seconds in the place, then
# turns to the player's idle ship. A save shows the Raider's bow at one moment
# only, and once it is close it weaves: the check takes the nearest its bow
# came to pointing at the player over the saves of the next 30 s of game time
# (on a loaded machine the game runs fewer frames and its clock runs slow).
idle_time="$(game_time idle)"
turn_end="$(deadline 60)"
best=180
while in_time "$turn_end"; do
  sleep 1
  save_game turned || stop "no save while the Raider turns"
  bearing="$(raider bearing turned)"
  [ -n "$bearing" ] && [ "$bearing" -lt "$best" ] && best=$bearing
  [ "$best" -lt 15 ] && break
  awk -v t="$(game_time turned)" -v t0="$idle_time" 'BEGIN { exit !(t > t0 + 30) }' && break
done
echo "the Raider's bow came within $best degrees of the way to the player (about 30 as it was set down)"
[ "$best" -lt 15 ] || stop "the Raider did not turn to the player (its bow at best $best degrees off)"
# Turned onto the idle scout, the Raider fires: saves a few seconds apart
# show its hit in the scout's damage record. Waited for before the player
# fights: once the Hulk is shot down the pirates' odds are worse, and the
# Raider may hold its fire. A pilot opens fire only with a full energy bank:
# after a burst whose bolts all miss, the Raider comes too close, swoops away
# for up to 20 s on its boost and comes round again, mostly without the
# energy to fire. So the wait is for 75 s of game time (the game's clock
# stops while a save is made, and on a loaded machine it runs slow between
# them), and the Raider has the fight with the Hulk as a last chance: its
# hit is looked for again in the save after it.
turned_time="$(game_time turned)"
hits_end="$(deadline 100)"
hits="$(hits_by_raider turned)"
until [ "${hits:-0}" -gt 0 ]; do
  if ! in_time "$hits_end" ||
    awk -v t="$(game_time turned)" -v t0="$turned_time" 'BEGIN { exit !(t > t0 + 75) }'; then
    raider_missed="game time $turned_time to $(game_time turned); the Raider's $(raider state turned)"
    echo "no hit by the Raider yet ($raider_missed): looked for again after the fight"
    break
  fi
  sleep 3
  save_game turned || stop "no save while the Raider fires"
  hits="$(hits_by_raider turned)"
done

# The Hulk is picked as the target (Select, Tab: the best target on the
# screen, near and close to the crosshair), which the bolts home in on. Not T
# (the next enemy): that passes over a ship picked less than a second before,
# and the HUD picks the Raider by itself once it comes close. Fire held down:
# pictures every half second show the bolts. Held on until the Hulk is
# destroyed (a player's scout takes about 107 a second off a shield).
before="$(log_count "Pirate Hulk was killed by MID:1003")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
# The scout drifts on at the speed a ship needs to steer (once anything has
# turned it), straight at the Hulk 150 units ahead, and would ram it after
# some 15 s: the brake (S, Backward) is held while it fires.
xdotool keydown s
press Tab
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

hulk_killed() { [ "$(log_count "Pirate Hulk was killed by MID:1003")" -gt "$before" ]; }
# A strike on the hull can knock the scout round, off its line to the Hulk,
# and the bolts then fly past it: as a player would, Fire is let go and the
# scout turned back onto the Hulk. A save tells where the Hulk lies off the
# bow, and a pulse of the mouse turns the ship that way; at most eight steps,
# until the Hulk lies within 5 degrees of the bow. Then Fire and the brake
# are held again.
aim_at_hulk() {
  local off right up
  xdotool mouseup 1
  xdotool keyup s
  for _ in $(seq 1 8); do
    hulk_killed && return 0
    save_game aim || stop "no save to aim at the Hulk"
    off="$(hulk_off_bow aim)"
    [ -n "$off" ] || return 0
    read -r right up _ <<<"$off"
    echo "aiming: the Hulk lies $right degrees right and $up up off the bow"
    [ "${right#-}" -le 5 ] && [ "${up#-}" -le 5 ] && break
    # Moves made while the save's notice still closes go to the menu.
    sleep 1
    focus_game
    if [ "${right#-}" -gt 5 ]; then
      steer_pulse "$([ "$right" -gt 0 ] && echo 120 || echo -120)" 0 "$right"
    fi
    if [ "${up#-}" -gt 5 ]; then
      steer_pulse 0 "$([ "$up" -gt 0 ] && echo -120 || echo 120)" "$up"
    fi
    sleep 0.5
  done
  focus_game
  xdotool keydown s
  press Tab
  xdotool mousedown 1
}
# Select again every two seconds: the Raider, crossing the screen nearer the
# crosshair, may have taken the selection. Whenever a while of firing has not
# killed the Hulk, the aim is checked.
kill_end="$(deadline 120)"
aim_end="$(deadline 5)"
until hulk_killed; do
  in_time "$kill_end" || stop "the Hulk was not killed"
  sleep 2
  xdotool key Tab
  if ! in_time "$aim_end" && ! hulk_killed; then
    aim_at_hulk
    aim_end="$(deadline 5)"
  fi
done
# The player started 0.03 short of a whole skill point: the kill shows the hint.
wait_for_log_count "hint AWARD_SKILL_POINT" 0 5 || stop "the kill showed no skill point hint"
xdotool mouseup 1
xdotool keyup s
# Saved at once: the Raider goes on shooting at the scout.
sleep 1
save_game after || stop "no save after the fight"
health="$(raider_health after 1008)"
[ -z "$health" ] || stop "the Hulk is still in the save after its kill (health $health)"
if [ "${hits:-0}" -eq 0 ]; then
  hits="$(hits_by_raider after)"
  [ "${hits:-0}" -gt 0 ] || stop "the Raider never hit the player's ship ($raider_missed, then through the fight)"
fi
# The wings have fought since the place was entered, the game's clock
# stopping at each save: a minute more at most.
wings_end="$(deadline 60)"
until grep -qE "Wing [12] was killed by MID:" "$LOG"; do
  in_time "$wings_end" || stop "neither wing shot down a fighter of the other"
  sleep 0.5
done

close_game "$GAME_PID"
# The statistics store in the player's data folder counts the ships
# destroyed: the Hulk, and the Raider if it flew into the bolts.
grep -qxE "stat:Ships Destroyed=[12]" "$HOME/.local/share/Ostravine Talmirek/stats.txt" ||
  fail "the statistics store does not count the ships destroyed"
grep "GAME_ASSERT.*src/\(combat\|objects/Beam\|objects/Shield\)" "$LOG" && fail "the fight reported an assertion"
echo "1 passed, 0 failed"
