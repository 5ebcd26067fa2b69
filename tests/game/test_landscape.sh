#!/usr/bin/env bash
# Velmora Prime's surface as the player sees it (the real game under Xvfb):
# the demo save "demo_landscape" puts the player on the planet, at the edge
# of the colony site. The screen shows
# - the sky above the horizon: the planet's light blue daylight sky;
# - the terrain below it: lit ground in the colours of its layers (grey
#   rock, green grass), not the sky's blue nor the black of an empty window;
# - hardly any of it at full white;
# and the log holds no error of the terrain's shader programs and no
# complaint of the cameras. It runs at each terrain quality (Low, Medium,
# High: the ground's three material schemes), chosen in the graphics
# settings before the game starts.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SETTINGS="$HOME/Documents/Ostravine Talmirek/Settings"
mkdir -p "$SETTINGS"

# --- A rune on the ground ------------------------------------------------------
# The sample puts a rune of the sun, turning in its glow, a few steps ahead of
# the player (taken in the last terrain quality's start, once its picture is
# checked). She walks to it in short steps with W and presses the use key
# (E) after each, as a player presses again when nothing happens, until the
# game takes the rune out of the place. The game reads W once a frame, and
# near the grass a loaded machine draws a frame in seconds: a step shorter
# than a frame walks nobody, so after ten steps each one is held longer. The
# next save holds the rune in her inventory and no longer on the ground.
# The keys go to the game's window. The pointer stays where it is: once the
# place is entered, moving it steers the ship or turns the view.
take_rune() {
  echo "the rune ahead"
  focus_game
  TAKEN="Deleting Rune of the Sun MID:1018"
  for step in $(seq 1 30); do
    xdotool keydown w
    if [ "$step" -le 10 ]; then sleep 0.25; elif [ "$step" -le 20 ]; then sleep 0.5; else sleep 0.8; fi
    xdotool keyup w
    sleep 0.3
    press e
    wait_for_log_count "$TAKEN" 0 2 2>/dev/null && break
  done
  [ "$(log_count "$TAKEN")" -gt 0 ] || { kill "$GAME_PID"; fail "walking up to the rune and pressing use did not take it"; }
  save_game rune_taken || { kill "$GAME_PID"; fail "no save after the rune was taken"; }
  python3 - "$SAVES/rune_taken.xml" <<'EOF_RUNE' || { kill "$GAME_PID"; fail "the save does not hold the taken rune"; }
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
player = root.findtext("IntroSystem/player_mid")
for element in root.iter():
    if element.findtext("MID") == "1018":
        sys.exit("the rune still lies in the place")
people = [e for e in root.iter() if e.tag.lower() == "person" and e.findtext("MID") == player]
if not people or not any(e.tag == "item" and e.text == "Rune of the Sun" for e in people[0].iter()):
    sys.exit("the player carries no Rune of the Sun")
EOF_RUNE
}

for QUALITY in Low Medium High; do
echo "terrain quality $QUALITY"
printf '<settings>\n  <terrain_quality>%s</terrain_quality>\n</settings>\n' "$QUALITY" >"$SETTINGS/graphics.xml"
# Straight into the sample: the surface, not the way into it, is looked at
# here (the colony below is loaded again through the menu).
start_in_sample_directly demo_landscape "Velmora Prime" 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

SHOT=0
look() {
  SHOT=$((SHOT + 1))
  LAST="$WORK/shot_$(printf %03d "$SHOT").png"
  import -window root "$LAST" 2>/dev/null
}

# The median colours of 4 x 4 tiles of the sky (the top eighth of the screen)
# and of the ground (below the middle, inside the HUD's edges). A few seconds
# after the fade-in the camera settles behind the player, higher up, and the
# far hills rise to about 0.15 of the height: the sky band stays above them.
sky() { read -r SKY_KINDS SKY_DARK SKY_BRIGHT SKY_BLUE <<<"$($PIXELS tiles "$LAST" 0.2 0.02 0.8 0.12 4)"; }
ground() { read -r GROUND_KINDS GROUND_DARK GROUND_BRIGHT GROUND_BLUE <<<"$($PIXELS tiles "$LAST" 0.2 0.62 0.8 0.85 4)"; }

# The place fades in from black: wait until the sky is blue and the ground is
# lit and not blue.
seen=""
for _ in $(seq 1 120); do
  look
  sky
  ground
  if awk -v sb="$SKY_BLUE" -v sd="$SKY_DARK" -v gb="$GROUND_BLUE" -v gd="$GROUND_DARK" \
      'BEGIN { exit !(sb >= 50 && sd >= 100 && gb <= 25 && gd >= 15) }'; then
    seen=1
    break
  fi
  sleep 0.5
done
echo "sky: brightness $SKY_DARK to $SKY_BRIGHT, blue above red by $SKY_BLUE"
echo "ground: $GROUND_KINDS different colours, brightness $GROUND_DARK to $GROUND_BRIGHT, blue above red by $GROUND_BLUE"
cp "$LAST" "$WORK/landscape_$QUALITY.png"
[ -n "$seen" ] || stop "no blue sky above lit ground on the screen"
keep_shot "$LAST" "landscape_$QUALITY"
# The daylight leaves hardly any of the surface at full white.
white="$($PIXELS count "$LAST" 250 250 250 255 255 255)"
all="$($PIXELS count "$LAST" 0 0 0 255 255 255)"
echo "full white: $((1000 * white / all)) per mille"
[ "$((1000 * white / all))" -le 20 ] || stop "$((1000 * white / all)) per mille of the surface at full white"
# Lit, textured ground changes across the screen; a flat fill would not.
[ "$GROUND_KINDS" -ge 3 ] || stop "the ground is one flat colour ($GROUND_KINDS colours)"

# The last start goes on to the rune lying ahead of the player.
[ "$QUALITY" = High ] && take_rune
close_game "$GAME_PID"
grep -i "glsl.*error\|error.*glsl\|compile error\|link error\|Terrain material" "$LOG" && fail "a shader program failed"
grep -q "RAW size" "$LOG" && fail "the height map was refused"
# The surface makes a camera for its terrain before the player's own.
grep "GAME_ASSERT.*CameraSystem" "$LOG" && fail "the cameras were not ready for the terrain"
[ "$QUALITY" = High ] && grep "GAME_ASSERT.*ArtifactRuneCustomScript" "$LOG" && fail "the rune's script reported a fault"
cp "$LOG" "$WORK/talmirek_$QUALITY.log"
done

# The colony of "demo_landscape" (a barracks, two turrets, a crawler, a
# lander, a console and two fliers) comes up with the surface: the turrets
# sweep the ground while nothing hostile is near, every object is made and
# saved again as a copy of its template ("<kind>_instance"), the fliers fly
# (their saved positions change from one save to the next), and a loaded
# save keeps every object and its template. The player stands as in the
# demo, turned to look north over the colony.
echo "the colony"
printf '<settings>\n  <terrain_quality>Low</terrain_quality>\n</settings>\n' >"$SETTINGS/graphics.xml"
# The rune a few steps ahead of her lies behind her then, in the camera's
# way, its glow changing the picture the sweep is watched in: it stays out.
sed -e 's|<rotate_degrees>180</rotate_degrees>|<rotate_degrees>10</rotate_degrees>|' \
  -e '/<!-- A rune turning/,/<\/device>/d' \
  "$WORK/media/spreadsheet/demo_landscape.xml" >"$WORK/media/spreadsheet/colony_view.xml"
grep -q "Rune of the Sun" "$WORK/media/spreadsheet/colony_view.xml" && fail "the rune is still in the colony view"
grep -q "<rotate_degrees>10</rotate_degrees>" "$WORK/media/spreadsheet/colony_view.xml" || fail "no player to turn"
start_in_sample_directly colony_view "Velmora Prime" 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }

# The North Gun stands at the left edge of the picture, the East Gun at the
# right, both just below the horizon. A turret sweeps when the picture
# changes around it from one shot to the next while the ground beside the
# middle of the colony stays as it was (the camera has settled; the fliers
# pass above). Turrets pause for up to 6 s between sweeps: shots go on for
# up to two minutes (scaled to the machine) until both have been seen turning.
NORTH_GUN="0.05 0.63 0.16 0.75"
EAST_GUN="0.85 0.65 0.95 0.75"
STILL_GROUND=("0.2 0.62 0.42 0.78" "0.58 0.62 0.8 0.78")
north="" east=""
look
end="$(deadline 60)"
while in_time "$end"; do
  PREVIOUS="$LAST"
  sleep 0.5
  look
  still=1
  for box in "${STILL_GROUND[@]}"; do
    # shellcheck disable=SC2086
    [ "$($PIXELS boxdiff "$PREVIOUS" "$LAST" $box)" -eq 0 ] || still=""
  done
  [ -n "$still" ] || continue
  # shellcheck disable=SC2086
  [ "$($PIXELS boxdiff "$PREVIOUS" "$LAST" $NORTH_GUN)" -ge 5 ] && north=1
  # shellcheck disable=SC2086
  [ "$($PIXELS boxdiff "$PREVIOUS" "$LAST" $EAST_GUN)" -ge 5 ] && east=1
  [ -n "$north" ] && [ -n "$east" ] && break
done
echo "turrets seen sweeping: north ${north:-no}, east ${east:-no}"
[ -n "$north" ] && [ -n "$east" ] || { cp "$LAST" "$WORK/turrets.png"; kill "$GAME_PID"; fail "the turrets did not sweep"; }
# Saves as $1, again as a player would when the name typed did not come out
# right (keys can be lost on a busy machine).
colony_save() {
  local try
  for try in 1 2 3; do
    save_game "$1" && return 0
    sleep 1
  done
  kill "$GAME_PID"
  fail "no save $1"
}
# Prints "tag instance MID x y z" for every colony object of save $1 (the
# rune lying ahead of the player is no part of the colony).
colony_objects() {
  python3 - "$SAVES/$1.xml" <<'EOF2'
import sys
import xml.etree.ElementTree as ET
kinds = ("building", "turret", "vehicle", "dropship", "device", "flier")
for landscape in ET.parse(sys.argv[1]).getroot().iter("landscape"):
    for obj in landscape:
        tag = obj.tag.lower()
        if tag == "device" and (obj.findtext("device_instance") or "").startswith("Rune of"):
            continue
        if tag in kinds:
            print(tag, (obj.findtext(tag + "_instance") or "-").replace(" ", "_"),
                  obj.findtext("MID"), obj.findtext("position") or "-")
EOF2
}
EXPECTED_COLONY="building colony_barracks 1010
turret colony_twin_turret 1011
turret colony_rotary_gun 1012
vehicle colony_crawler 1013
dropship troop_lander 1014
device colony_console 1015
flier colony_flier 1016
flier colony_flier 1017"
# Every object with its template, in MID order.
colony_kept() { [ "$(colony_objects "$1" | awk '{ print $1, $2, $3 }' | sort -k3n)" = "$EXPECTED_COLONY" ]; }
fliers_at() { colony_objects "$1" | awk '$1 == "flier" { print $3, $4, $5, $6 }'; }

colony_save colony_first
colony_kept colony_first || { colony_objects colony_first; kill "$GAME_PID"; fail "the colony was not saved whole"; }
# The fliers fly on while the game runs: a later save finds them elsewhere
# (saves are retried, as a busy machine may run few frames in between).
moved=""
for n in $(seq 1 10); do
  colony_save "colony_later_$n"
  if [ "$(fliers_at colony_first)" != "$(fliers_at "colony_later_$n")" ]; then
    moved="colony_later_$n"
    break
  fi
done
echo "fliers first: $(fliers_at colony_first | tr '\n' ';')"
[ -n "$moved" ] || { kill "$GAME_PID"; fail "the fliers did not move between saves"; }
echo "fliers later: $(fliers_at "$moved" | tr '\n' ';')"
colony_kept "$moved" || { colony_objects "$moved"; kill "$GAME_PID"; fail "the colony was not saved whole later"; }
# The two swamp lizards south of the player wander: between two saves at
# least one has walked, and both keep near where they were put (measured
# across the ground); one roars and the other answers; a third, put beyond a
# wall of rock, walks home round it.
lizards_at() {
  python3 - "$SAVES/$1.xml" <<'EOF_LIZARDS'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") in ("1020", "1021"):
        print(person.findtext("MID"), person.findtext("position") or "-", person.findtext("m_posSpawn") or "-")
EOF_LIZARDS
}
lizards_wandered() {
  python3 - "$(lizards_at "$1")" "$(lizards_at "$2")" <<'EOF_WANDER'
import sys
def read(text):
    rows = {}
    for line in text.splitlines():
        mid, *numbers = line.split()
        rows[mid] = [float(n) for n in numbers]
    return rows
first, later = read(sys.argv[1]), read(sys.argv[2])
if sorted(first) != ["1020", "1021"] or sorted(later) != ["1020", "1021"]:
    sys.exit("lizards saved: %s / %s" % (sorted(first), sorted(later)))
dist = lambda a, b: ((a[0] - b[0]) ** 2 + (a[2] - b[2]) ** 2) ** 0.5
for mid, row in later.items():
    if dist(row[:3], row[3:6]) > 30:
        sys.exit("lizard %s strayed %.1f from its spawn" % (mid, dist(row[:3], row[3:6])))
if max(dist(first[m][:3], later[m][:3]) for m in first) < 0.5:
    sys.exit("no lizard moved")
EOF_WANDER
}
# Runs the check $1 on the save "$moved", saving again (as $2_1, $2_2, ...)
# up to $3 times in all until it holds, letting the game run 2 s (scaled to
# the machine: a slow one runs less game time in a second) before each new
# save, as a busy machine may run few frames between two saves; true once it
# held. On two cores the lizard beyond the wall was seen 2 units short of
# the home side after ten saves 2 s apart.
retry_saves() {
  local n
  for n in $(seq 1 "$3"); do
    "$1" "$moved" && return 0
    [ "$n" -lt "$3" ] || break
    sleep "$TALMIREK_TEST_SLOWNESS"
    moved="$2_$n"
    colony_save "$moved"
  done
  return 1
}
wandered_since_first() { lizards_wandered colony_first "$1"; }
wandered=""
retry_saves wandered_since_first colony_lizards 4 && wandered=1
echo "lizards first: $(lizards_at colony_first | tr '\n' ';') later: $(lizards_at "$moved" | tr '\n' ';')"
[ -n "$wandered" ] || { kill "$GAME_PID"; fail "the lizards did not wander near their spawn"; }
# The third lizard was put beyond the wall of rock (z 956.5 to 959.5, x 765
# to 785) from where it lives: it walks home round the wall, and a later
# save finds it on the home side, within its wandering range of home.
homeward() {
  python3 - "$SAVES/$1.xml" <<'EOF_HOME'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") == "1022":
        x, y, z = (float(v) for v in person.findtext("position").split())
        sx, _, sz = (float(v) for v in person.findtext("m_posSpawn").split())
        print("the lizard beyond the wall: at %.1f %.1f %.1f" % (x, y, z))
        sys.exit(0 if z < 956.5 and ((x - sx) ** 2 + (z - sz) ** 2) ** 0.5 < 21 else 1)
sys.exit("no third lizard")
EOF_HOME
}
retry_saves homeward colony_home 10 || { kill "$GAME_PID"; fail "the lizard beyond the wall did not walk home round it"; }
# One lizard roared soon after the start and the other, within earshot,
# answered it a moment later: both saved when they last roared, the answer
# the later.
roars_of() {
  python3 - "$SAVES/$1.xml" <<'EOF_ROARS'
import sys
import xml.etree.ElementTree as ET
times = {}
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") in ("1020", "1021"):
        times[person.findtext("MID")] = float(person.findtext("activity_data/time_last_roar") or -1)
print(times.get("1020", -1), times.get("1021", -1))
EOF_ROARS
}
answered() {
  local roars
  roars="$(roars_of "$1")"
  echo "lizards last roared at: $roars"
  awk -v r="$roars" 'BEGIN { split(r, t); exit !(t[1] >= 0 && t[2] > t[1]) }'
}
retry_saves answered colony_roars 3 || { kill "$GAME_PID"; fail "the lizards did not answer each other's roars"; }

# Loaded again and saved, the colony keeps every object and its template.
open_menu || { kill "$GAME_PID"; fail "no menu to load the colony"; }
load_game "$moved" || { kill "$GAME_PID"; fail "the colony save did not load"; }
colony_save colony_reloaded
colony_kept colony_reloaded || { colony_objects colony_reloaded; kill "$GAME_PID"; fail "the loaded colony lost objects"; }
close_game "$GAME_PID"
grep -a "Cannot locate resource.*\(Beacon\|DropShip\|ShipFighter\|Turret\)" "$LOG" && fail "a colony mesh is missing"
# The swamp lizards carry a crest on the head bone and motes on the mouth
# bone: the crest's mesh was loaded for them, nothing about their
# attachments was reported, and the loaded save keeps both on each of them.
grep -aq "Mesh: Loading LizardCrest.mesh" "$LOG" || fail "the swamp lizards carry no crest"
grep -a "GAME_ASSERT.*MobileSceneParts" "$LOG" && fail "an object's attachments reported a fault"
python3 - "$SAVES/colony_reloaded.xml" <<'EOF_CREST' || fail "the reloaded lizards lost their crest or motes"
import sys
import xml.etree.ElementTree as ET
found = 0
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() == "person" and person.findtext("MID") in ("1020", "1021", "1022"):
        found += 1
        pairs = (person.findtext("attach_mesh"), person.findtext("attach_to_bone"),
                 person.findtext("attach_particle"), person.findtext("attach_particle_to_bone"))
        if pairs != ("LizardCrest.mesh", "Head", "SwampLizardEssence", "Bone24"):
            sys.exit("lizard %s saved %s" % (person.findtext("MID"), pairs))
if found != 3:
    sys.exit("%d lizards saved" % found)
EOF_CREST

echo "1 passed, 0 failed"
