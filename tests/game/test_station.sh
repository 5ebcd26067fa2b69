#!/usr/bin/env bash
# Velmora Station as the player sees it (the real game under Xvfb): the demo
# save "demo_station" puts the player's person in the hallway between the
# armory and the junction. The log names the assembled rooms and the camera's
# room, and tells that the hangar's crates and the training deck's teleporters
# got their bodies from their physics data; the screen shows the lit walls of
# the hallway, not the black of an empty scene. The station's crew: the
# quartermaster minds his place beside the player, idling, so the picture
# changes where he stands while the player keeps still; two colonists walk
# between the armory, the medical counter and the berths. A save holds the
# walkers with where they are going; the game loaded from it saves them again
# further along the same walk (or on to the next place after a pause). One
# colonist comes down the hallway toward the armory and stops in front of the
# player, who stands in her way, and waits there, also after the load. Walking
# down the hallway (xdotool), he passes her, and she walks on; he opens the
# medical room's door, and walking on he goes through it: the camera follows
# him into the medical room, which the log names and the picture shows lit.
# At its communications panel he turns about and backs into the wall: the
# camera, with no room behind him, rises over his head, and comes back behind
# him as he steps away.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

# The communications officer stays out of this scene: she stands at the
# hallway's side, where the colonist coming down it may stop for her before
# she comes to the player.
drop_persons "$WORK/media/spreadsheet/demo_station.xml" 1014
sed -i 's|<communications_officer>1014</communications_officer>|<communications_officer>0</communications_officer>|' \
  "$WORK/media/spreadsheet/demo_station.xml"
# The faction has given this player its communications (no sample save
# does), and he has heard so already: the panel of the medical room offers
# him the channels to the other factions' leaders.
sed -i 's|    <CameraSystem>|    <CommandSystem><faction_com_access>true</faction_com_access><received_com_access_message>true</received_com_access_message></CommandSystem>\n    <CameraSystem>|' \
  "$WORK/media/spreadsheet/demo_station.xml"
grep -q "<faction_com_access>true" "$WORK/media/spreadsheet/demo_station.xml" || fail "could not give the player the faction's communications"

start_in_sample_directly demo_station "Velmora Station" 120

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log_count "RoomSystem: 8 rooms assembled in Velmora Station" 0 60 || stop "the station's rooms are not in the log"
# The props' bodies as their data makes them: the hangar's crates from their
# physics-editor file, the training deck's teleporters from their own
# physics mesh (cooked from that model, the test's cache being empty).
grep -qF "LoadScytheFile ../../media/physics/StationCargoCrates.phs" "$LOG" ||
  stop "the hangar's crates were not built from their physics-editor file"
grep -qF "Mesh: Loading TeleporterNewPhysics.mesh." "$LOG" ||
  stop "the teleporters were not built from their own physics mesh"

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

# --- The crew ------------------------------------------------------------------
WORKER=1011
WALKERS="1012 1013"
# The chase camera looks past the quartermaster, who stands just behind the
# player on his right, near the camera, in the lower right of the picture:
# his breath is slight, but every few seconds he turns his head to look
# around.
CREW_BOX="0.74 0.68 0.85 0.88"

# Prints the per mille of the crew's part of the picture that changed from
# one screenshot to the next, the most over eight screenshots half a second
# apart. Stops looking once 3 per mille have changed (the least that counts as
# moving).
crew_motion() {
  local most=0 changed before=""
  for _ in $(seq 1 8); do
    look
    if [ -n "$before" ]; then
      changed="$($PIXELS boxdiff "$before" "$LAST" $CREW_BOX)"
      [ "$changed" -gt "$most" ] && most="$changed"
      [ "$most" -ge 3 ] && break
    fi
    before="$LAST"
    sleep 0.5
  done
  echo "$most"
}

# Prints, for person $2 in save $1, one line: his position, the position of
# the place he walks to ("-" without one), the task of his activity and his
# current actions.
crewman() {
  python3 - "$SAVES/$1.xml" "$2" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") == sys.argv[2]:
        goal = person.find("path_data/current_station_destination")
        spot = goal.findtext("position") if goal is not None else None
        task = person.findtext("activity_data/task") or "0"
        actions = ",".join(a.text for a in person.iter("current_action")) or "-"
        print("|".join([person.findtext("position"), spot or "-", task, actions]))
EOF
}

# Fails unless the worker in save $1 idles and each walker knows where he
# walks to.
check_crew_saved() {
  local mid line
  line="$(crewman "$1" "$WORKER")"
  echo "$1: worker $WORKER: $line"
  case "$line" in *Idle*) ;; *) stop "the worker $WORKER does not idle in $1 ($line)" ;; esac
  for mid in $WALKERS; do
    line="$(crewman "$1" "$mid")"
    echo "$1: walker $mid: $line"
    [ "$(echo "$line" | cut -d'|' -f2)" != "-" ] || stop "the walker $mid has no current_station_destination in $1"
  done
}

moved="$(crew_motion)"
echo "crew: $moved per mille of their part of the picture changed"
[ "$moved" -ge 3 ] || stop "the crew does not move ($moved per mille changed)"

save_game crew || stop "no save of the crew"
check_crew_saved crew
open_menu || stop "no menu to load from"
load_game crew || stop "the crew's save did not load"
wait_for_log_count "SceneSystem::ActivateScene:  Velmora Station" 1 60 || stop "the station was not entered again"
wait_for_assets || stop "the station's assets did not load again"
sleep 2
save_game crew_again || stop "no save after the load"
check_crew_saved crew_again
# The load went on with the walks it saved: a walker still heads where he
# did, unless he was pausing there (task 2) and has set off for the next
# place.
for mid in $WALKERS; do
  before="$(crewman crew "$mid")"
  after="$(crewman crew_again "$mid")"
  if [ "$(echo "$before" | cut -d'|' -f2)" != "$(echo "$after" | cut -d'|' -f2)" ] &&
    [ "$(echo "$before" | cut -d'|' -f3)" != "2" ]; then
    stop "the walker $mid did not go on with his walk after the load ($before, then $after)"
  fi
done

# One colonist came down the hallway toward the armory: the player stands in
# her way, so she waits in front of him, not walking, in both saves.
WAITER=1012
PLAYER=1004
in_the_way() {
  local line at
  line="$(crewman "$1" "$WAITER")"
  at="$(python3 "$TESTS_DIR/player_record.py" position "$SAVES/$1.xml" "$PLAYER")"
  echo "$1: $WAITER waits for the player at $at: $line"
  awk -v a="$at" -v l="$line" 'BEGIN {
    split(l, f, "|"); split(a, p); split(f[1], w); split(f[2], d)
    exit !(sqrt((w[1] - p[1]) ^ 2 + (w[3] - p[3]) ^ 2) < 6 && w[1] > p[1] && d[1] == -20 && f[4] !~ /Walk/) }'
}
in_the_way crew || stop "the colonist did not stop for the player in her way"
in_the_way crew_again || stop "the colonist did not wait for the player after the load"

# --- The medical room's door ---------------------------------------------------
# The player faces along the hallway, past the junction, to the medical room,
# whose door stands at (41.7, 0, 0), far out of reach: it stays shut. W held
# walks him there; the door slides open once he comes within 15 units of it,
# and the log tells of it. A save made then has him that near.
DOOR="at 41.7 0 0 is open"
[ "$(log_count "$DOOR")" -eq 0 ] || stop "the medical room's door opened with nobody near"
# On the way he passes the training deck's exit, where the tutorial warns
# him once that leaving it ends his combat training: Return takes the
# warning (its button answers after a second), and he walks on.
# A slow machine runs less game time in a second: the key is held for a
# while scaled to it.
opened=""
for _ in 1 2 3; do
  focus_game
  sleep 0.5
  xdotool keydown w
  end="$(deadline 5)"
  while in_time "$end"; do
    [ "$(log_count "$DOOR")" -gt 0 ] && { opened=1; break; }
    sleep 0.1
  done
  xdotool keyup w
  [ -n "$opened" ] && break
  sleep 1.2
  press Return
done
[ -n "$opened" ] || stop "walking down the hallway did not open the medical room's door"
save_game door || stop "no save at the door"
at="$(python3 "$TESTS_DIR/player_record.py" person "$SAVES/door.xml" position)" || stop "no player in the save at the door"
echo "door: open, the player at $at"
awk -v a="$at" 'BEGIN { split(a, p); exit !(sqrt((p[1] - 41.7) ^ 2 + p[3] ^ 2) < 16) }' ||
  stop "the player ($at) is not by the medical room's door"
# He has walked past the colonist, who went on to the armory: the crew are
# not where they were in the first save.
waited="$(crewman crew "$WAITER" | cut -d'|' -f1)"
went="$(crewman door "$WAITER" | cut -d'|' -f1)"
echo "door: the colonist went on from $waited to $went"
awk -v a="$waited" -v b="$went" 'BEGIN { split(a, p); split(b, q); exit !(q[1] < p[1] - 1) }' ||
  stop "the colonist did not walk on once the player had passed ($waited, then $went)"

# --- Into the medical room ------------------------------------------------------
# W held again walks him on through the open door into the medical room. The
# chase camera follows him in: the log names the camera's new room, the last
# room it names is the medical room, and the picture shows that room lit by
# its lamp. As in walk_forward, a press that lands while the notice of the
# save is still closing goes to the menu: the key is then held again.
MEDICAL="RoomSystem: Current Room: StationMedical.mesh"
CAMERA_ROOM="RoomSystem: Current Room:"
rooms_before="$(log_count "$CAMERA_ROOM")"
medical_before="$(log_count "$MEDICAL")"
[ "$medical_before" -eq 0 ] || stop "the camera was in the medical room before the player walked there"
entered=""
for _ in 1 2 3; do
  focus_game
  sleep 1
  xdotool keydown w
  end="$(deadline 10)"
  while in_time "$end"; do
    [ "$(log_count "$MEDICAL")" -gt "$medical_before" ] && { entered=1; break; }
    sleep 0.1
  done
  xdotool keyup w
  [ -n "$entered" ] && break
done
[ -n "$entered" ] || stop "walking on through the door did not take the camera into the medical room"
sleep 1
[ "$(log_count "$CAMERA_ROOM")" -gt "$rooms_before" ] || stop "the log does not follow the camera's room"
last_room="$(grep -F "$CAMERA_ROOM" "$LOG" | tail -1)"
echo "camera: ${last_room#*RoomSystem: }"
case "$last_room" in *"$MEDICAL"*) ;; *) stop "the camera left the medical room again ($last_room)" ;; esac
save_game medical || stop "no save in the medical room"
at="$(python3 "$TESTS_DIR/player_record.py" person "$SAVES/medical.xml" position)" || stop "no player in the save in the medical room"
echo "medical room: the player at $at"
# The medical room's box: x from 42 to 58, z from -8 to 8.
awk -v a="$at" 'BEGIN { split(a, p); exit !(p[1] > 42 && p[1] < 58 && p[3] > -8 && p[3] < 8) }' ||
  stop "the player ($at) is not in the medical room"
sleep 1
look
cp "$LAST" "$WORK/medical_room.png"
mean="$($PIXELS mean "$LAST")"
read -r kinds darkest brightest blue <<<"$($PIXELS tiles "$LAST" 0.1 0.1 0.9 0.9 4)"
echo "medical room: mean brightness $mean, $kinds different tiles, brightness $darkest to $brightest"
[ "$mean" -gt 20 ] || stop "the medical room is dark (mean brightness $mean)"
[ "$kinds" -ge 3 ] && [ "$brightest" -gt $((darkest + 10)) ] ||
  stop "the medical room is not lit ($kinds tiles, $darkest to $brightest)"

# --- The communications panel ---------------------------------------------------
# It stands on the medical room's far wall, ahead of him: W held walks him up
# to it. There the use offered is the panel's (the save holds it, with its
# text, and the picture shows it), and the use key opens the list of the
# factions he may call.
# Fails unless the player in save $1 (default comms) is offered the panel's call.
comms_offered() {
  python3 - "$SAVES/${1:-comms}.xml" "$PLAYER" <<'EOF2'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") == sys.argv[2]:
        for usage in person.iter("context_sensitive_usage"):
            if usage.findtext("type") == "ComAccess" and usage.findtext("usage_text_override") == "COMMUNICATIONS_ACCESS":
                sys.exit(0)
sys.exit(1)
EOF2
}
comms_offered medical && stop "the communications panel was offered before the player came to it"
hold_w_and_save comms comms_offered || stop "no save at the communications panel"
comms_offered comms || stop "walking up to the communications panel offered no call ($(python3 "$TESTS_DIR/player_record.py" person "$SAVES/comms.xml" position))"
echo "communications panel: offered at $(python3 "$TESTS_DIR/player_record.py" person "$SAVES/comms.xml" position)"
sleep 1
keep_screen station_comms_offered
# The medical room is lit, not washed out: little of it is near white.
import -window root "$WORK/comms_room.png"
white="$($PIXELS count "$WORK/comms_room.png" 215 215 215 255 255 255)"
all="$($PIXELS count "$WORK/comms_room.png" 0 0 0 255 255 255)"
echo "medical room: $((1000 * white / all)) per mille near white"
[ "$((1000 * white / all))" -le 100 ] || stop "$((1000 * white / all)) per mille of the medical room near white"
# The list comes up as a dark box in the middle of the lit room.
listed=""
for _ in 1 2 3; do
  focus_game
  look
  before="$LAST"
  press e
  sleep 2
  look
  changed="$($PIXELS boxdiff "$before" "$LAST" 0.35 0.3 0.65 0.7)"
  [ "$changed" -ge 500 ] && { listed=1; break; }
done
echo "communications panel: $changed per mille of the middle of the picture changed at the use key"
[ -n "$listed" ] || stop "the use key at the communications panel opened no list of factions to call"
keep_screen station_comms_list

# --- Backed against the wall ----------------------------------------------------
# Escape closes the list. Turned about by the mouse, he backs into the wall
# of the panel: no room is left behind him for the camera, and it rises over
# his head (the log tells) instead of sitting in his body; a step forward
# gives it room behind him again.
OVER_HEAD="PersonCam: no room behind $PLAYER, the camera rises over the head"
BEHIND="PersonCam: the camera is behind $PLAYER again"
over_before="$(log_count "$OVER_HEAD")"
behind_before="$(log_count "$BEHIND")"
focus_game
press Escape
sleep 1
for _ in $(seq 1 32); do xdotool mousemove_relative -- 50 0; sleep 0.05; done
xdotool keydown s
sleep 1.5
xdotool keyup s
wait_for_log_count "$OVER_HEAD" "$over_before" 5 || stop "backed against the wall, the camera did not rise over his head"
sleep 0.5
keep_screen station_backed_to_wall
xdotool keydown w
sleep 1.5
xdotool keyup w
wait_for_log_count "$BEHIND" "$behind_before" 5 || stop "a step away from the wall, the camera did not come back behind him"

close_game "$GAME_PID"
grep "\[GAME_ASSERT\]: .*objects/\(Person\|Action\|Anim\|Usage\)" "$LOG" && fail "the persons reported an assertion"
# Nothing in the walk reports a fault (walking out of the training deck
# abandons the combat training, and a few seconds later the station's combat
# trainer pays its credits: a station without one asserted then).
grep "\[GAME_ASSERT\]\|\[GAME_ERROR\]" "$LOG" && fail "the walk through the station reported a fault"
# The walls' shadow-receiving programs compiled and linked: the engine
# reports nothing wrong with them or their material script.
grep -i -A4 "station_rooms.material\|Station/Receiver\|StationRoom\.\(vert\|frag\)\|SplitShadows.glsl" "$LOG" |
  grep -i "error\|fail\|exception" && fail "the station's shadow programs reported an error"
echo "1 passed, 0 failed"
