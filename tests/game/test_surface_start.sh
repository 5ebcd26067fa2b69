#!/usr/bin/env bash
# A new game started on a planet's surface, driven as a player drives it: the
# fourth character's option is made to start on Velmora Prime's ground at the
# valley's lake (the game's copy of intro.xml); the slides are skipped, New
# Game clicked, the character screen's arrow steps to the fourth character
# and Start is clicked. The screen shows the planet's blue sky above lit
# ground with the HUD over it, the save has him on the surface at the height
# of the ground there (the start gives him none), his ship kept in no place
# he could reach (the universe's Void, where nothing fights), and W held for
# two seconds walks him forward.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
RECORD="python3 $TESTS_DIR/player_record.py"
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# The sample's characters all start in space or in a station: the fourth's
# option is made a surface start in the game's copy of intro.xml.
python3 - "$WORK/media/spreadsheet/intro.xml" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
head, tail = text.split("<ship_name>Drift Lattice</ship_name>", 1)
start = "<start_scene>Ashkar</start_scene>\n        <start_scenetype>stellar</start_scenetype>"
assert start in tail, "the fourth character's start"
tail = tail.replace(start, "<start_scene>Velmora Prime</start_scene><start_scenetype>landscape</start_scenetype>"
                    "<start_position>717 0 660</start_position><start_orientation>0 0 1 0</start_orientation>", 1)
open(path, "w", encoding="utf-8").write(head + "<ship_name>Drift Lattice</ship_name>" + tail)
PY
start_game
skip_slides || stop "the slides"
open_char_gen || stop "no character creation"
# Once the screen has slid in, its arrow steps to the fourth character.
for _ in 1 2 3; do
  click_menu 0.86 0.59
  sleep 0.5
done
click_until_log "LoadSaveSystem::LoadGame: " 0.5 0.89 || stop "Start did not start the game"
wait_for_log "CreatePlayerAndShip: " 60 || stop "no player"
grep -q "CreatePlayerAndShip: .*, Drift Lattice" "$LOG" ||
  stop "not the surface character: $(grep -o 'CreatePlayerAndShip: .*' "$LOG")"
wait_for_log "SceneSystem::ActivateScene:  Velmora Prime" 60 || stop "the surface was not entered"

# The place fades in: the median colours of 4 x 4 tiles of the sky (the top
# 2-12 %, above the far hills once the camera has settled behind him) and of
# the ground below the middle, until the sky is blue and the ground lit; and
# the HUD on foot: the radar's dark blue disc and the green dots of the
# player's health. The HUD may come in a moment after the place (the place's
# fade-in ends with its load): pictures until both are there, or the time is
# up.
seen=""
SKY_DARK=0 SKY_BLUE=0 GROUND_KINDS=0 GROUND_DARK=0 GROUND_BLUE=0 radar=0 dots=0
for _ in $(seq 1 120); do
  import -window root "$WORK/surface.png" 2>/dev/null
  read -r _ SKY_DARK _ SKY_BLUE <<<"$($PIXELS tiles "$WORK/surface.png" 0.2 0.02 0.8 0.12 4)"
  # No ground to read before the sky has faded in.
  awk -v sb="$SKY_BLUE" -v sd="$SKY_DARK" 'BEGIN { exit !(sb >= 50 && sd >= 100) }' || { sleep 0.5; continue; }
  read -r GROUND_KINDS GROUND_DARK _ GROUND_BLUE <<<"$($PIXELS tiles "$WORK/surface.png" 0.2 0.62 0.8 0.85 4)"
  if awk -v sb="$SKY_BLUE" -v sd="$SKY_DARK" -v gb="$GROUND_BLUE" -v gd="$GROUND_DARK" \
      'BEGIN { exit !(sb >= 50 && sd >= 100 && gb <= 25 && gd >= 15) }'; then
    seen=1
    radar="$($PIXELS count "$WORK/surface.png" 30 50 80 80 100 130)"
    dots="$($PIXELS count "$WORK/surface.png" 40 200 80 120 255 150)"
    [ "$radar" -gt 1000 ] && [ "$dots" -gt 150 ] && break
  fi
  sleep 0.5
done
echo "sky: darkest $SKY_DARK, blue above red by $SKY_BLUE; ground: $GROUND_KINDS colours, darkest $GROUND_DARK, blue above red by $GROUND_BLUE"
[ -n "$seen" ] || stop "no blue sky above lit ground on the screen"
[ "$GROUND_KINDS" -ge 3 ] || stop "the ground is one flat colour ($GROUND_KINDS colours)"
echo "HUD: $radar pixels of the radar, $dots of the health dots"
[ "$radar" -gt 1000 ] && [ "$dots" -gt 150 ] || stop "no HUD ($radar pixels of the radar, $dots of the health dots)"

sleep 2
save_game landed || stop "the save on the surface"
person_mid="$(grep -o '<player_mid>[0-9]*' "$SAVES/landed.xml" | cut -d'>' -f2)"
ship_mid="$(grep -o '<player_ship_mid>[0-9]*' "$SAVES/landed.xml" | cut -d'>' -f2)"
[ "$($RECORD place "$SAVES/landed.xml" "$person_mid")" = "landscape Velmora Prime" ] ||
  stop "the player is not on Velmora Prime"
# The ship was made and saved, in no place he could reach: neither on the
# planet nor in its star system, where an off-screen battle with the
# station's fleet took it before he ever met it.
ship_place="$($RECORD place "$SAVES/landed.xml" "$ship_mid")"
[ "$ship_place" = "stellar Void" ] || stop "the ship $ship_mid is in '$ship_place', not kept in the Void"
# He stands by the colony site, whose ground lies within a few units of the
# height the landscape gives its centre: not 60 units under it, where the
# start position's own height would put him, nor falling from high above.
stood="$($RECORD person "$SAVES/landed.xml" position)"
site="$(grep -o '<colony_center>[^<]*' "$WORK/media/landscape/velmora_prime.xml" | cut -d'>' -f2)"
awk -v a="$stood" -v b="$site" 'BEGIN { split(a, p); split(b, g)
  exit !(p[2] >= g[2] - 3 && p[2] <= g[2] + 3) }' ||
  stop "the player stands at $stood, not on the ground of the site ($site)"
grep -q "Fall thru terrain" "$LOG" && stop "the player fell through the ground"

# W held for two seconds walks him forward, along the way he faces (the
# direction his rotation turns the model's forward, -Z, to). On a loaded
# machine the game draws few frames in those seconds: a metre measured 1.08.
facing="$($RECORD person "$SAVES/landed.xml" rotation)"
walked="$(walk_forward "$stood" "$facing" 0.5)" || stop "the walk on foot failed"
echo "stood at $stood, walked to $walked"

sleep 1
keep_screen surface_start_walked

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/story/IntroSystem" "$LOG" && fail "the new game reported an assertion"
echo "1 passed, 0 failed"
