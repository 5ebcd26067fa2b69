#!/usr/bin/env bash
# Missions and a talk in the real game under Xvfb, in the sample
# "demo_missions": the player stands in Velmora Station holding a mission he
# has not looked at and a solved one awaiting its debriefing. The debriefing
# shows and stays until clicked; its OK button moves the mission on to its
# reward; the mission log opens by itself; J opens the log and J closes it.
# Beside the communications officer, the use key begins a talk: a key completes her
# line at once (the chat window fills in the same moment), a click on the
# first answer goes on, and Escape ends the talk. The bounty officer across
# the hallway (a talk begun from the developer console) offers his board: its
# answer opens the bounty list on the band waiting in Ashkar. A bounty the
# player was offered, assigned from the console, plays its briefing on the
# galaxy map with the band's planet marked. A save holds the mission
# looked at and the debriefed mission past its summary, and the pirate band
# that waits in Ashkar: a leader and three followers.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The lit pixels (text) in the part of the screen where the conversation
# window types the partner's lines, in picture $1.
chat_text() {
  convert "$1" -crop "$((WIN_WIDTH * 36 / 100))x$((WIN_HEIGHT * 28 / 100))+$((WIN_X + WIN_WIDTH * 61 / 100))+$((WIN_Y + WIN_HEIGHT * 20 / 100))" \
    +repage "$1.chat.png"
  $PIXELS count "$1.chat.png" 160 160 160 255 255 255
}

# The developer console runs "talk" and "mission assign"; the player was
# offered a bounty on the band's leader, not yet assigned (faction none, no
# expiry: nobody else takes it up meanwhile).
sed -i 's|</dev_settings>|    <enable_test_commands>true</enable_test_commands>\n</dev_settings>|' \
  "$WORK/media/spreadsheet/dev_settings.xml"
python3 - "$WORK/media/spreadsheet/demo_missions.xml" <<'PYEOF' || fail "could not offer the player the bounty"
import sys
path = sys.argv[1]
text = open(path).read()
offer = """<mission>
            <mission_id>3</mission_id>
            <title>Bounty Hunt Sallow Dray</title>
            <mission_type>Bounty</mission_type>
            <faction>none</faction>
            <contact_mid>1016</contact_mid>
            <assigned_to>0</assigned_to>
            <rank_points>3</rank_points>
            <credits>3000</credits>
            <priority>1</priority>
            <viewed_by_player>false</viewed_by_player>
            <expiry>-1</expiry>
            <last_assign_attempt>-1</last_assign_attempt>
            <target_faction>Pirate</target_faction>
            <target_person>Sallow Dray</target_person>
            <target_person_mid>1021</target_person_mid>
            <target_ship>Dray's Lantern</target_ship>
            <target_ship_mid>1020</target_ship_mid>
            <target_planet_mid>1030</target_planet_mid>
            <target_planet>Tessun</target_planet>
            <target_pirate_band>Sallow Dray</target_pirate_band>
            <scan_image_mesh>ShipFighter.mesh</scan_image_mesh>
            <scan_image_material_override>Generated/ShipHullHitMarks</scan_image_material_override>
            <scan_image_mobile_type>Ship</scan_image_mobile_type>
            <bounty_progress>
                <solved>false</solved>
            </bounty_progress>
            <stage>Unassigned</stage>
            <time_stage_began>0</time_stage_began>
            <is_display_mission_summary>false</is_display_mission_summary>
        </mission>
        <mission_id_allocator>4</mission_id_allocator>"""
if text.count("<mission_id_allocator>3</mission_id_allocator>") != 1:
    sys.exit(1)
open(path, "w").write(text.replace("<mission_id_allocator>3</mission_id_allocator>", offer))
PYEOF

start_in_sample_directly demo_missions "Velmora Station" 120
wait_for_assets || stop "the station did not load"

# The debriefing shows; the unseen mission opens the log by itself, before
# it or once it is read.
wait_for_log "UIScreen: MissionSummary slid in" 30 || stop "the debriefing did not open"
# It waits for the player: unclicked for 5 s, nothing replaces it and no
# reward is paid unseen.
summary_at="$(grep -n "UIScreen: MissionSummary slid in" "$LOG" | tail -1 | cut -d: -f1)"
sleep 5
keep_screen mission_summary
tail -n "+$summary_at" "$LOG" | grep -E "UIMission: the mission log opens|MissionSystem::GiveReward" &&
  stop "the debriefing went by itself before it was clicked"
# Its OK button, at the bottom centre of the debriefing, closes it: the
# reward follows.
ok_x=$((WIN_WIDTH / 2))
ok_y=$((WIN_HEIGHT * 856 / 1000))
debriefed=""
for pause in 0.3 0.6 1; do
  point_at "$ok_x" "$ok_y" "$pause"
  sleep 0.3
  xdotool click 1
  wait_for_log "MissionSystem::GiveReward" 8 2>/dev/null && { debriefed=1; break; }
done
[ -n "$debriefed" ] || stop "the debriefing's OK did not close it (no reward paid)"
wait_for_log "UIScreen: Mission slid in" 20 || stop "the mission log did not open by itself"
# The log is open. While a mission is still unviewed it may open again by
# itself after closing. J closes it and J opens it again (the first change
# after each press is the key's), until it stays closed for the walk to the
# officer.
log_state() { grep -o "UIMission: the mission log [a-z]*" "$LOG" | tail -1 | awk '{ print $NF }'; }
closed_by_j=""
opened_by_j=""
presses=0
while [ -z "$closed_by_j" ] || [ -z "$opened_by_j" ] || [ "$(log_state)" != closes ]; do
  [ "$presses" -lt 6 ] || stop "J did not close and open the mission log (closed: ${closed_by_j:-no}, opened: ${opened_by_j:-no})"
  seen="$(log_count "UIMission: the mission log ")"
  slid="$(log_count "UIScreen: Mission slid in")"
  press j
  presses=$((presses + 1))
  wait_for_log_count "UIMission: the mission log " "$seen" 10 || stop "J did not toggle the mission log"
  change="$(grep -o "UIMission: the mission log [a-z]*" "$LOG" | sed -n "$((seen + 1))p" | awk '{ print $NF }')"
  if [ "$change" = opens ]; then
    opened_by_j=1
    wait_for_log_count "UIScreen: Mission slid in" "$slid" 10 || stop "the mission log J opened did not slide in"
    keep_screen missions
  else
    closed_by_j=1
    # A reopening by itself comes within moments.
    sleep "$TALMIREK_TEST_SLOWNESS"
  fi
done

# He stands beside the officer: the use key begins the talk.
focus_game
talked=""
for _ in $(seq 1 20); do
  press e
  sleep 0.3
  [ "$(log_count "ConversationSystem: conversation 1 of ")" -gt 0 ] && { talked=1; break; }
done
[ -n "$talked" ] || stop "the use key began no conversation with the officer"
wait_for_log "UICommunicate: Mira Soltane says" 10 || stop "the officer did not speak"
sleep 0.3
import -window root "$WORK/typing.png"
press space
wait_for_log "UICommunicate: the line shows whole" 3 || stop "the key did not complete the line"
sleep 0.2
import -window root "$WORK/completed.png"
keep_shot "$WORK/completed.png" missions_talk
typing="$(chat_text "$WORK/typing.png")"
completed="$(chat_text "$WORK/completed.png")"
echo "chat text: $typing lit pixels while typing, $completed after the key"
[ "$completed" -gt $((typing * 3 + 10)) ] || stop "the completed line does not show ($typing, then $completed lit pixels)"
wait_for_log "UICommunicateResponse: 1 \"Where can I reach the faction leaders?\" at " 15 || stop "the answers were not offered"
pick_answer 1 || stop "the first answer could not be clicked"
wait_for_log_count "UICommunicate: Mira Soltane says" 1 10 || stop "the officer did not answer"
press Escape
wait_for_log "ConversationSystem: conversation 1 ended" 10 || stop "Escape did not end the talk"

# The bounty officer: his line offers the board, its answer opens the bounty
# list on the band waiting in Ashkar, its leader named and his power rated.
console_line "talk 1016" || stop "the console did not take \"talk 1016\""
wait_for_log "UICommunicate: Brakk Olunde says" 10 || stop "the bounty officer did not speak"
press space
wait_for_log "UICommunicateResponse: 1 \"Show me the bounties.\" at " 15 || stop "the bounty board was not offered"
pick_answer 1 "UIScreen: BountyList slid in" || stop "the answer did not open the bounty list"
grep -q "UIBountyList: Bounty 1 of 1: Sallow Dray, power [1-9]" "$LOG" || stop "the bounty list does not show Sallow Dray's band"
sleep 0.3
keep_screen bounties
read -r x y <<<"$(python3 "$TESTS_DIR/layout_point.py" "$WORK/media/cegui" BountyList/CloseButton centre "$WIN_WIDTH" "$WIN_HEIGHT")"
point_at "$x" "$y" 0.3
sleep 0.3
xdotool click 1
sleep 0.6

# The offered bounty assigned from the console: its briefing shows the galaxy
# map, and its second step marks the band's planet with a red ping (red the
# first step's picture has less of). The back key ends the briefing there,
# and the mission log takes over.
logs_before="$(log_count "UIScreen: Mission slid in")"
console_line "mission assign 3" || stop "the console did not take \"mission assign 3\""
wait_for_log "UIMissionBrief: Bounty Hunt Sallow Dray, step 1 of 2" 10 || stop "the bounty's briefing did not open"
sleep 1
import -window root "$WORK/briefing_1.png"
wait_for_log "UIMissionBrief: Bounty Hunt Sallow Dray, step 2 of 2" 20 || stop "the bounty's briefing did not reach its second step"
sleep 0.5
import -window root "$WORK/briefing.png"
keep_shot "$WORK/briefing.png" briefing
unmarked="$($PIXELS count "$WORK/briefing_1.png" 110 0 0 255 90 110)"
marked="$($PIXELS count "$WORK/briefing.png" 110 0 0 255 90 110)"
echo "briefing: $unmarked red pixels before the mark, $marked with it"
[ "$marked" -gt $((unmarked + 3)) ] || stop "the briefing marks no planet ($unmarked red pixels, then $marked)"
press Escape
wait_for_log_count "UIScreen: Mission slid in" "$logs_before" 10 || stop "the back key did not hand the briefing over to the mission log"
closed="$(log_count "UIMission: the mission log closes")"
focus_game
press j
wait_for_log_count "UIMission: the mission log closes" "$closed" 10 || stop "J did not close the mission log after the briefing"
grep "GAME_ASSERT.*src/screens/\(UIBountyList\|UIMissionBrief\|UICommunicate\)" "$LOG" && stop "the bounty list or the briefing reported an assertion"

save_game missions || stop "no save after the talk"
python3 - "$SAVES/missions.xml" <<'PYEOF' || stop "the save lacks the missions' changes"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
missions = {m.findtext("mission_id"): m for m in root.iter("mission") if m.findtext("mission_id")}
seen = missions.get("1") is not None and missions["1"].findtext("viewed_by_player") == "true"
hunt = missions.get("2")
stage = hunt.findtext("stage") if hunt is not None else "gone"
print("mission 1 seen:", seen, "mission 2 stage:", stage)
# The pirate band waiting in Ashkar is still led by its pilot, with its
# raider and three followers there.
ashkar = next(s for s in root.findall("stellar") if (s.findtext("name") or "").strip() == "Ashkar")
pirates = {(s.findtext("MID") or "").strip() for s in ashkar if s.tag.lower() == "ship"}
band = root.find("PirateSystem/m_listInstantiatedPirateBand")
leader = band.findtext("m_midLeader") if band is not None else "none"
ships = [(e.text or "").strip() for e in band.findall("m_vecAllShip")] if band is not None else []
print("pirate band led by", leader, "with", len(ships), "ships,", len([m for m in ships if m in pirates]), "in Ashkar")
band_kept = leader == "1021" and len(ships) == 4 and all(m in pirates for m in ships)
sys.exit(0 if seen and stage != "Solved_AwaitingSummary" and band_kept else 1)
PYEOF
close_game "$GAME_PID"
echo "1 passed, 0 failed"
