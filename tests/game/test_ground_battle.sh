#!/usr/bin/env bash
# A fight on foot as the game plays it (the real game under Xvfb): the demo
# save "demo_ground_battle" puts three Ostravine troopers (two of them hurt)
# against three Zid marines, a Zid trooper and a Zid sentry mech in the woods
# of Velmora Prime, with a Dade Ruvizuz guardian and a Zozar Ovizo berserker
# coming to fight them all, the player watching of no side, facing them from
# close by. Without any input:
# - the fight lies ahead of the watcher, in the camera's view;
# - the fighters shoot at each other until one of them dies, within a minute
#   (the log tells of the kill);
# - the Zid trooper, the guardian and the berserker each fight (a save shows
#   each running a tactic kind of his own list) or fall;
# - a hurt trooper takes cover: a save shows him standing behind a tree he
#   claimed ("cover_position" and "time_took_cover" in his tactic data);
# - that save, loaded again, goes on with its saved tactics: a fighter still
#   runs the kind it ran when saved, started at the same time (the kind did
#   not begin afresh);
# - in the demonstration mode, Ctrl+D's launcher loads the ground-combat
#   demo save, which the game puts among the player's saves; its training
#   dummy reminds of the player's damage bonus as the place comes in, and
#   the reminder takes its answer while the place still loads;
# - none of it (the loads that end the fight mid-way included) reports a
#   fault in the log.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

# The demonstration mode, with the developer keys (Ctrl+D opens its
# launcher), is on for its check at the end.
sed -i 's|</dev_settings>|    <gdc_mode>true</gdc_mode>\n    <enable_test_commands>true</enable_test_commands>\n</dev_settings>|' \
  "$WORK/media/spreadsheet/dev_settings.xml"
# Straight into the fight (its save is loaded again through the menu below).
start_in_sample_directly demo_ground_battle "Velmora Prime" 120
wait_for_assets 120 || { kill "$GAME_PID"; exit 1; }
focus_game

# The troopers (MIDs 1020-1022) in cover in save $1, as "MID" lines.
in_cover() {
  python3 - "$SAVES/$1.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() != "person":
        continue
    tactic = person.find("tactic_data")
    if person.findtext("MID") in ("1020", "1021", "1022") and tactic is not None \
            and tactic.findtext("cover_position") and tactic.findtext("time_took_cover"):
        print(person.findtext("MID"))
PY
}
# "MID kind started" of every fighter running a tactic kind in save $1.
tactics() {
  python3 - "$SAVES/$1.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter():
    if person.tag.lower() != "person":
        continue
    tactic = person.find("tactic_data")
    if tactic is not None and tactic.findtext("current_tactic_sequence"):
        print(person.findtext("MID"), tactic.findtext("current_tactic_sequence"),
              tactic.findtext("time_current_tactic_started"))
PY
}

wait_for_log "was killed by MID:" 60 || fail "nobody died in the fight within a minute"
import -window root "$WORK/battle.png"

covered=""
for _ in $(seq 1 20); do
  save_game fight || fail "no save during the fight"
  covered="$(in_cover fight)"
  [ -n "$covered" ] && break
  sleep 1
done
[ -n "$covered" ] || fail "no hurt trooper stood behind cover"
# The watcher sees the fight: fighters lie ahead of her, within the
# camera's view (45 degrees to either side) and 130 units (they run about,
# and some behind her, as the fight goes on).
in_view=0
for mid in 1020 1021 1022 1030 1031 1032 1033 1034; do
  read -r right _ distance <<<"$(python3 "$TESTS_DIR/player_record.py" off_bow "$SAVES/fight.xml" 1004 "$mid")"
  [ -n "${distance:-}" ] && [ "${right#-}" -le 45 ] && [ "$distance" -le 130 ] && in_view=$((in_view + 1))
done
[ "$in_view" -ge 3 ] || fail "the fight is out of the watcher's view: $in_view of 8 fighters ahead of her"
echo "troopers in cover: $covered"
# The newcomers' kinds, from a dozen saves a second apart (or their fall).
newcomers=(1034:"Trooper Vell" 1035:"Guardian Ossa" 1036:"Berserker Quell")
: >"$WORK/newcomers.txt"
for _ in $(seq 1 12); do
  save_game kinds || break
  tactics kinds | grep -E "^103[456] " >>"$WORK/newcomers.txt"
  sleep 1
done
echo "the newcomers' kinds:"
cut -d' ' -f1,2 "$WORK/newcomers.txt" | sort -u
for entry in "${newcomers[@]}"; do
  grep -q "^${entry%%:*} " "$WORK/newcomers.txt" || grep -q "${entry#*:} was killed by MID:" "$LOG" ||
    fail "${entry#*:} neither fought nor fell"
done
tactics fight >"$WORK/saved.txt"
[ -s "$WORK/saved.txt" ] || fail "the save mid-fight holds no running tactic"

open_menu || fail "no menu to load the fight"
load_game fight || fail "the save made mid-fight did not load"
save_game loaded || fail "no save after loading the fight"
tactics loaded >"$WORK/loaded.txt"
# A fighter that ran the same kind, started at the same time, after the load.
kept="$(grep -cxFf "$WORK/saved.txt" "$WORK/loaded.txt")"
echo "tactics kept over the load: $kept of $(wc -l <"$WORK/saved.txt")"
[ "$kept" -gt 0 ] || fail "no fighter went on with its saved tactic after the load"

# The observer of the fight is past her station's combat training: nothing
# sends her to the trainer.
grep "UIHint: .* moves you; in flight the mouse steers" "$LOG" && fail "the trainer's walk hint came for a pilot past her training"

# The demo launcher (Ctrl+D in the demonstration mode): its ground-combat
# button loads the save it names, which the game puts among the player's
# saves, and the fight on Velmora Prime begins again.
[ -e "$SAVES/GDC_Ground_Combat.xml" ] && fail "the ground-combat demo save was there before its button"
focus_game
repeat_until_log "UIScreen: Demo slid in" 3 5 press ctrl+d || fail "Ctrl+D showed no demo launcher"
entered="$(log_count "SceneSystem::ActivateScene:  Velmora Prime")"
read -r bx by <<<"$(python3 "$TESTS_DIR/layout_point.py" "$WORK/media/cegui" Demo/Demo2/Button centre "$WIN_WIDTH" "$WIN_HEIGHT")"
loads="$(log_count "LoadSaveSystem::LoadGame: ")"
for pause in 0.3 1 2; do
  point_at "$bx" "$by" "$pause"
  sleep "$pause"
  xdotool click 1
  wait_for_log_count "LoadSaveSystem::LoadGame: " "$loads" 5 2>/dev/null && break
done
tail -n +2 "$LOG" | grep -q "LoadSaveSystem::LoadGame: .*/GDC_Ground_Combat.xml" ||
  fail "the demo launcher's ground-combat button loaded nothing"
[ -s "$SAVES/GDC_Ground_Combat.xml" ] || fail "the ground-combat demo save is not among the player's saves"
wait_for_log_count "SceneSystem::ActivateScene:  Velmora Prime" "$entered" 120 || fail "the demo save entered no Velmora Prime"
# The training dummy in front of her reminds of the player's damage bonus
# as the place comes in; Return takes the reminder (its button answers
# after a second), and the place goes on loading.
wait_for_log "UIDialog: Remember!  The player chosen in chargen gets damage bonuses!" 120 ||
  fail "the demo's training dummy showed no reminder"
sleep 1.5
focus_game
press Return
wait_for_assets 120 || fail "the demo's place did not load its assets"
sleep 3
import -window root "$WORK/demo_ground_combat.png"
keep_shot "$WORK/demo_ground_combat.png" demo_ground_combat

close_game "$GAME_PID"
# The fight, its save, the loads that leave it mid-fight (its troopers
# still behind their cover) and the demo: no fault reported.
grep "\[GAME_ASSERT\]\|\[GAME_ERROR\]" "$LOG" && fail "the fight reported a fault"
echo "1 passed, 0 failed"
