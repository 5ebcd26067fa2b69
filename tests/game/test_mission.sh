#!/usr/bin/env bash
# A mission as the player has it (the real game under Xvfb): the sample save
# "demo_bounty" is the fight of "combat_velmora" with the bounty on the
# Raider's pilot taken. Holding Fire destroys the Raider and its pilot with
# it; the mission system then finds the bounty solved, pays it (credits and
# rank points, with the hint telling of the reward) and removes it, so that
# the next save holds the credits, the rank points and no mission. The
# bounty's three rank points promote the player to rank 2, which earns the
# accomplishment "Rank2" in the achievement store of his data folder; a
# second run of the game, promoted again by the same bounty, reads it back
# from the store and does not award it again.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
STORE="$HOME/.local/share/Ostravine Talmirek/stats.txt"
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
# Per mille of the hint box (the top right of the screen; still space
# before the fight) that changed between pictures $1 and $2.
hint_box() { $PIXELS boxdiff "$1" "$2" 0.55 0.02 0.85 0.1; }

stop() {
  xdotool mouseup 1 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

# Starts demo_bounty and holds Fire until the Raider is destroyed.
fight() {
  start_in_sample_directly demo_bounty Velmora
  wait_for_assets || stop "$1: the place did not load"
  import -window root "$WORK/calm.png"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  xdotool mousedown 1
  wait_for_log_count "Raider was killed by MID:1003" 0 40 || stop "$1: the Raider was not killed"
  xdotool mouseup 1
}

# The value of key $2 of the player's (MID 1004) element $1 in save $3.
player_value() {
  python3 - "$SAVES/$3.xml" "$1" "$2" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for person in ET.parse(sys.argv[1]).getroot().iter("person"):
    if person.findtext("MID") == "1004":
        print(person.findtext(sys.argv[2] + "/" + sys.argv[3]) or "")
EOF
}

fight "first run"
# The bounty is paid and removed within three updates of the mission system.
wait_for_log_count "MissionSystem::GiveReward: Ilsa Marrow for Bounty Hunt Vask Morrow, cred=1500+0 bonus" 0 10 ||
  stop "the solved bounty was not paid"
wait_for_log_count "MissionSystem::RemoveMission: Bounty Hunt Vask Morrow (ID:1)" 0 10 ||
  stop "the paid bounty was not removed"
grep -qF "MissionSystem::GiveReward: hint MISSION_COMPLETED" "$LOG" || stop "the reward showed no hint"
# The hint fades in over two seconds.
sleep 2
import -window root "$WORK/reward.png"
keep_shot "$WORK/reward.png" mission_reward
shown="$(hint_box "$WORK/calm.png" "$WORK/reward.png")"
echo "hint box: $shown per mille changed"
[ "$shown" -gt 50 ] || stop "no hint box on the screen after the reward ($shown per mille changed)"
grep -qF "award rank 2" "$LOG" || stop "the bounty's rank points did not promote the player to rank 2"
grep -qF "Awarding accomplishment Rank2" "$LOG" || stop "the promotion awarded no Rank2 accomplishment"

save_game after || stop "no save after the reward"
credits="$(player_value possession_data cred after)"
[ "$credits" = "1500" ] || stop "the save holds $credits credits, not the bounty's 1500"
points="$(player_value rank_data rank_points after)"
[ "$points" = "6" ] || stop "the save holds $points rank points, not 3 + 3"
missions="$(python3 - "$SAVES/after.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
system = root.find("MissionSystem")
held = [m.text for p in root.iter("person") for m in p.findall("mission_data/mission")]
print(len(system.findall("mission")) if system is not None else 0, len(held))
EOF
)"
[ "$missions" = "0 0" ] || stop "the save still holds the mission (missions, held by persons: $missions)"
close_game "$GAME_PID"
grep -qx "achievement:Rank2=1" "$STORE" || fail "the achievement store does not hold Rank2"

# The second run: the same promotion finds Rank2 in the store.
fight "second run"
wait_for_log_count "award rank 2" 0 15 || stop "the second run did not promote the player"
grep -F "Awarding accomplishment Rank2" "$LOG" && stop "the second run awarded Rank2 again"
close_game "$GAME_PID"
grep -qx "achievement:Rank2=1" "$STORE" || fail "the achievement store lost Rank2"
grep "GAME_ASSERT.*src/missions" "$LOG" && fail "the mission reported an assertion"
echo "1 passed, 0 failed"
