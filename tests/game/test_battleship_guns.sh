#!/usr/bin/env bash
# An armed battleship in the real game under Xvfb: the sample save
# "battleship_velmora" puts the player's scout in Velmora with a hostile
# armed battleship (MID 1006) off its bow. Once the star system is shown the
# battleship's gun array has built its three turrets (the log tells of each
# entering Velmora), and a save made then links every mount point of the
# battleship to a turret. Nothing on the way reports an assertion.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

start_in_sample_directly battleship_velmora Velmora
wait_for_log_count "EnterScene: Battleship Turret" 2 60 || { kill "$GAME_PID"; fail "no three turrets entered Velmora"; }
save_game guns || { kill "$GAME_PID"; fail "no save"; }
# The battleship's mounts that link a turret in save $1.
linked_mounts() {
  python3 - "$SAVES/$1.xml" 2>/dev/null <<'PY'
import sys
import xml.etree.ElementTree as ET
for ship in ET.parse(sys.argv[1]).getroot().iter():
    if ship.tag.lower() == "ship" and ship.findtext("MID") == "1006":
        print(sum(1 for m in ship.iter() if m.tag.lower() == "mount_point" and m.findtext("mid_space_turret")))
PY
}
# The save screen may still be writing: read again until it parses.
linked=""
for _ in $(seq 1 10); do
  linked="$(linked_mounts guns)"
  [ -n "$linked" ] && break
  sleep 0.5
done
[ "$linked" = "3" ] || { kill "$GAME_PID"; fail "the battleship's saved mounts link $linked turrets, not 3"; }
close_game "$GAME_PID"
# Turrets standing, firing and taken down with the game report nothing.
grep "\[GAME_ASSERT\]" "$LOG" && fail "the game reported an assertion"
echo "PASS: three turrets stand on the armed battleship and its save links them"
