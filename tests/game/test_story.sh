#!/usr/bin/env bash
# The story's first unstable wormhole, as the player lives it (the real game
# under Xvfb): the demo save "demo_story" gives the player the rank points of
# the first unstable wormhole and its dream's flag, in his ship in Velmora
# facing the point where it opens. The wormhole opens at the first story
# tick; W flies the ship into it, and the dream begins: the player wakes in a
# spirit creature on Cinder Hollow, shown in black and white. When the dream's
# time is up the player is back in Velmora, and a save shows he controls his
# own ship again. The dream lasts 15 s here instead of the sample's 45.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
sed -i 's|<duration>45</duration>|<duration>15</duration>|' "$WORK/media/spreadsheet/story.xml"

start_in_sample_directly demo_story Velmora 120

stop() {
  xdotool keyup w 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log "StorySystem::CreateNewWormhole from Velmora to Phoenix 6" 60 ||
  stop "the rank points opened no unstable wormhole"
wait_for_assets 60 || stop "Velmora's assets did not load"

focus_game
xdotool keydown w
wait_for_log "StorySystem::BeginDreamSequence:  Alien Homeworld" 60 || stop "flying into the wormhole began no dream"
xdotool keyup w
wait_for_log "SceneSystem::ActivateScene:  Alien Homeworld" 120 || stop "the dream did not take the player to Cinder Hollow"
wait_for_assets 120 || stop "Cinder Hollow's assets did not load"

# The dream's planet in shades of grey (its red sky and plain would show
# in colour otherwise): nearly every lit pixel has three equal channels.
GREY=0
end="$(deadline 30)"
while in_time "$end"; do
  import -window root "$WORK/dream.png" 2>/dev/null
  GREY="$($PIXELS grey "$WORK/dream.png")"
  [ "$GREY" -ge 950 ] && break
  sleep 1
done
[ "$GREY" -ge 950 ] || stop "the dream is not black and white: $GREY per mille of the lit pixels are grey"

wait_for_log "StorySystem::EndDreamSequence" 120 || stop "the dream did not end"
wait_for_log_count "SceneSystem::ActivateScene:  Velmora" 1 120 || stop "the player did not wake in Velmora"
grep -qF "the object that had the control is gone" "$LOG" && stop "the ship the player left was gone at the dream's end"

save_game woke || stop "no save after the dream"
controlled="$(python3 - "$SAVES/woke.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.findtext("InputSystem/controlled_MID", "").strip())
PY
)"
[ "$controlled" = 1003 ] || stop "after the dream the player controls MID '$controlled', not his ship 1003"
close_game "$GAME_PID" || fail "the game did not close cleanly"
echo "PASS"
