#!/usr/bin/env bash
# Cinder Hollow, the aliens' home world, in the real game under Xvfb. A save
# made from the new game's own file puts the player on its plain, a few steps
# from the alien portal (its ship waits in Velmora). The place is entered
# with its terrain: the screen shows ground of several colours under the HUD.
# Standing by the portal opens it: the game saved a few seconds later holds
# the portal in the story script's list of open portals, and the portal has
# called up an alien legionary; the ghost of the hollow haunts its place west
# of the portal. Loaded by the maze, the player walks into it, and the moon
# turns to the maze's direction; a while later fire breaks out by him.
# Loaded again a few steps from the arena, the player walks
# onto its floor with W: the arena's sequence calls the battle master and
# gives the player his control back, and the next save holds the master,
# the time the arena was entered and no running sequence. The log holds no
# complaint of the terrain, the portal's script or the story script.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

# The player (the pilot of the initial game's scout) stands 8 units south of
# the portal, facing it; the camera and the controls follow him.
python3 - "$WORK/media/spreadsheet/initial_game.xml" "$WORK/media/spreadsheet/alien_home.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
root = tree.getroot()
pilot = None
for ship in root.iter("ship"):
    for person in ship.findall("person"):
        if person.findtext("MID") == "1004":
            pilot = person
            ship.remove(person)
if pilot is None:
    sys.exit("the initial game has no pilot 1004")
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
for key, text in (("faction", "Ostravine"), ("position", "256 14 264"), ("rotate_degrees", "0")):
    ET.SubElement(pilot, key).text = text
ET.SubElement(ET.SubElement(pilot, "possession_data"), "ship_mid").text = "1003"
hollow.append(pilot)
for system, values in (("CameraSystem", {"watched_MID": "1004"}), ("InputSystem", {"controlled_MID": "1004"}),
                       ("IntroSystem", {"player_mid": "1004", "player_ship_mid": "1003", "start_station": "0"})):
    element = ET.SubElement(root, system)
    for key, text in values.items():
        ET.SubElement(element, key).text = text
tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
EOF
[ -s "$WORK/media/spreadsheet/alien_home.xml" ] || fail "no save on Cinder Hollow"

# Straight into the save (the maze and the arena below are loaded through the
# menu).
start_in_sample_directly alien_home "Alien Homeworld" 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# The place fades in from black: wait until the ground below the middle is
# lit and varied.
seen=""
for _ in $(seq 1 120); do
  import -window root "$WORK/hollow.png" 2>/dev/null
  read -r GROUND_KINDS GROUND_DARK _ _ <<<"$($PIXELS tiles "$WORK/hollow.png" 0.2 0.62 0.8 0.85 4)"
  if [ "${GROUND_DARK:-0}" -ge 15 ] && [ "${GROUND_KINDS:-0}" -ge 3 ]; then
    seen=1
    break
  fi
  sleep 0.5
done
echo "ground: $GROUND_KINDS colours, darkest $GROUND_DARK"
[ -n "$seen" ] || stop "no lit, varied ground on the screen"

# The portal summons its first legionary 4 s (of game time) after it opens:
# a slow machine runs less game time in a second, so the saves go on, a
# couple of seconds apart, until one holds the legionary or the time is up.
portal_opened() {
  python3 - "$SAVES/hollow.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
script = hollow.find("scene_script")
open_portals = [] if script is None else [e.text for e in script.findall("active_portal_mid")]
print("open portals:", open_portals)
if "1030" not in open_portals:
    sys.exit("the story script of Cinder Hollow lists no open portal 1030")
summoned = [p for p in hollow.iter() if p.tag.lower() == "person" and p.findtext("person_instance") == "alienlegion"]
print("legionaries:", len(summoned))
if not summoned:
    sys.exit("the portal called up no legionary")
EOF
}
# The first save waits until the log tells of the legionary's coming (at
# most 6 s, scaled).
wait_for_log "EnterScene: alienlegion MID:" 6 2>/dev/null
end="$(deadline 15)"
until save_game hollow || stop "the save on Cinder Hollow"; portal_opened >/dev/null 2>&1; do
  in_time "$end" || break
  sleep 2
done
portal_opened || stop "the portal did not open"
# The ghost of the hollow came from its spawn point and haunts its place, the
# player being too far from it to follow.
python3 - "$SAVES/hollow.xml" <<'EOF' || stop "the ghost does not haunt Cinder Hollow"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
ghosts = [p for p in hollow.iter() if p.tag.lower() == "person" and p.findtext("person_instance") == "hollow ghost"]
if not ghosts:
    sys.exit("no ghost on Cinder Hollow")
ghost = ghosts[0]
x, _, z = (float(v) for v in ghost.findtext("position").split())
print("ghost:", ghost.findtext("activity_data/activity"), "at", x, z)
if ghost.findtext("activity_data/activity") != "LobeFlayerGhostFollow" or (x - 150) ** 2 + (z - 300) ** 2 > 20 ** 2:
    sys.exit("the ghost does not haunt its place")
EOF

# The maze: the player stands a few steps north of its way in, facing south,
# and walks in with W. The next save holds the time he entered it and the
# moon bound for the maze's direction (145 degrees).
python3 - "$SAVES/hollow.xml" "$SAVES/maze.xml" <<'EOF2' || stop "no save by the maze"
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
player = next(p for p in tree.getroot().iter() if p.tag.lower() == "person" and p.findtext("MID") == "1004")
player.find("position").text = "280 14 305"
rotation = player.find("rotation")
if rotation is None:
    rotation = ET.SubElement(player, "rotation")
rotation.text = "0 0 1 0"
for stale in player.findall("rotate_degrees"):
    player.remove(stale)
tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
EOF2
before="$(log_count "SceneSystem::ActivateScene:  Alien Homeworld")"
open_menu || stop "no menu for loading the maze"
load_game maze || stop "the save by the maze did not load"
wait_for_log_count "SceneSystem::ActivateScene:  Alien Homeworld" "$before" 120 || stop "the maze's save did not enter Cinder Hollow"
wait_for_assets 120 || stop "Cinder Hollow's assets did not load for the maze"
in_maze() {
  python3 - "$SAVES/maze_in.xml" <<'EOF2'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
script = hollow.find("scene_script")
entered = None if script is None else script.findtext("m_tmEnterAlienHomeMaze")
moon = None if script is None else script.findtext("m_fDegRequestedMoonRotation")
player = next(p for p in hollow.iter() if p.tag.lower() == "person" and p.findtext("MID") == "1004")
print("maze entered at", entered, "moon bound for", moon, "player at", player.findtext("position"))
if entered is None or float(entered) <= 0:
    sys.exit("the story script of Cinder Hollow holds no time the maze was entered")
if moon is None or abs(float(moon) - 145) > 0.01:
    sys.exit("the moon is not bound for the maze's direction")
EOF2
}
# A press that lands while the loaded place still fades in reaches nobody:
# as a player would, the key is then held again (at most three times).
inside=""
for _ in 1 2 3; do
  focus_game
  sleep 1
  xdotool keydown w
  sleep 4
  xdotool keyup w
  save_game maze_in || stop "the save in the maze"
  in_maze && inside=1 && break
done
[ -n "$inside" ] || stop "walking into the maze did not take the player into it"
# Fifteen seconds in, the ground by the player starts to glow and break into
# flames, again every few seconds: a save then holds the time of the next
# eruption, and the log no complaint of the glow's material or its sounds.
fire_due() {
  python3 - "$SAVES/maze_fire.xml" <<'EOF2'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
script = hollow.find("scene_script")
entered = float(script.findtext("m_tmEnterAlienHomeMaze", "-1"))
following = float(script.findtext("m_tmNextFireEruption", "-1"))
print("maze entered at", entered, "next eruption at", following)
if following < entered + 15 + 3:
    sys.exit("no fire has broken out in the maze")
EOF2
}
sleep 15
end="$(deadline 45)"
until save_game maze_fire || stop "the save after a while in the maze"; fire_due >/dev/null 2>&1; do
  in_time "$end" || break
  sleep 3
done
fire_due || stop "no fire broke out in the maze"
grep -F "TerrainDecal: no material" "$LOG" && stop "the fire's glow has no material"

# The arena: the player stands in its basin a few steps south of its floor,
# facing north, and walks onto the floor.
python3 - "$SAVES/hollow.xml" "$SAVES/arena.xml" <<'EOF2' || stop "no save by the arena"
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
player = next(p for p in tree.getroot().iter() if p.tag.lower() == "person" and p.findtext("MID") == "1004")
player.find("position").text = "455 40 1790"
rotation = player.find("rotation")
if rotation is not None:
    rotation.text = "1 0 0 0"
tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
EOF2
before="$(log_count "SceneSystem::ActivateScene:  Alien Homeworld")"
open_menu || stop "no menu for loading the arena"
load_game arena || stop "the save by the arena did not load"
wait_for_log_count "SceneSystem::ActivateScene:  Alien Homeworld" "$before" 120 || stop "the arena's save did not enter Cinder Hollow"
wait_for_assets 120 || stop "Cinder Hollow's assets did not load for the arena"
grep -qF "StoryCamSystem::BeginStoryCamSequence:  5" "$LOG" && stop "the arena sequence began before the player stepped onto the floor"
# W held walks him onto the floor, which calls the battle master. A press
# that lands while the loaded place still fades in reaches nobody: as a
# player would, the key is then held again (at most three times).
walked=""
for _ in 1 2 3; do
  focus_game
  sleep 1
  xdotool keydown w
  wait_for_log "StoryCamSystem::BeginStoryCamSequence:  5" 30 && walked=1
  xdotool keyup w
  [ -n "$walked" ] && break
done
[ -n "$walked" ] || stop "walking onto the arena's floor began no arena sequence"
# The battle master and the aliens the portal calls up enter the alien
# planet, which brings its time-line entry to the sequence's fade (as any
# arrival there does): Return takes it, as a player would.
end="$(deadline 120)"
until grep -qF "StoryCamSystem::ReturnControlToPlayer" "$LOG"; do
  in_time "$end" || stop "the arena sequence never gave the player his control back"
  close_loading_time_line || stop "the time line over the arena sequence offered no Continue"
  sleep 0.5
done
save_game arena_fight || stop "the save after the arena sequence"
python3 - "$SAVES/arena_fight.xml" <<'EOF2' || stop "the arena was not staged"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
hollow = next(l for l in root.findall("landscape") if l.findtext("name") == "Alien Homeworld")
script = hollow.find("scene_script")
entered = None if script is None else script.findtext("m_tmEnterAlienArena")
print("arena entered at", entered)
if entered is None or float(entered) <= 0:
    sys.exit("the story script of Cinder Hollow holds no time the arena was entered")
masters = [p for p in hollow.iter() if p.tag.lower() == "person" and p.findtext("person_instance") == "battlemaster"]
if not masters:
    sys.exit("no battle master in the arena")
x, _, z = (float(v) for v in masters[0].findtext("position").split())
print("battle master at", x, z)
# He came at (483.5, 1804) and may have gone for the player since.
if (x - 455) ** 2 + (z - 1770) ** 2 > 90 ** 2:
    sys.exit("the battle master is not in the arena")
player = next(p for p in hollow.iter() if p.tag.lower() == "person" and p.findtext("MID") == "1004")
x, _, z = (float(v) for v in player.findtext("position").split())
print("player at", x, z)
if (x - 429) ** 2 + (z - 1739) ** 2 > 10 ** 2:
    sys.exit("the player was not set before the battle master")
if root.find("StoryCamSystem/cur_story_cam_sequence") is not None:
    sys.exit("the arena sequence is still running in the save")
EOF2

close_game "$GAME_PID"
grep -q "Landscape Alien Homeworld: no terrain" "$LOG" && fail "Cinder Hollow has no terrain"
grep -q "RAW size" "$LOG" && fail "the height map was refused"
grep "GAME_ASSERT.*\(AlienPortal\|AlienHome\|Landscape\|SceneScript\|TerrainDecal\)" "$LOG" &&
  fail "the place, its story script or its portal reported a fault"
echo "1 passed, 0 failed"
