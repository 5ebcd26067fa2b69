#!/usr/bin/env bash
# A conversation as the player has it (the real game under Xvfb): in the
# sample "demo_station" the station's communications officer stands at the
# hallway's right wall a few steps ahead of the player, beyond the crew member on
# his right. W walks him up to her and
# the use key talks to her: the Communicate window opens on her (its part of
# the screen changes), her greeting and, a second later, her line are heard
# (the game's mix, written by OpenAL Soft's wave writer, with every group but
# the voices turned down, carries them), and the answers are offered. The
# first answer asks where the faction leaders are reached, which gives the
# player the story flag LeaderComAccess; her reply offers Goodbye, which ends
# the conversation and closes the window. A save then holds the flag and the
# conversation counter moved on to 2.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
LEVELS="python3 $TESTS_DIR/sound_levels.py"
MIX="$WORK/mix.wav"
printf '[wave]\nfile=%s\n' "$MIX" >"$HOME/.alsoftrc"
export ALSOFT_DRIVERS=wave
# Only the voices are heard: the save's sound settings turn every other group
# down.
sed -i 's|</savegame>|    <SoundSystem><gameplay_vol>0</gameplay_vol><soundtrack_vol>0</soundtrack_vol><ui_vol>0</ui_vol><voice_vol>1</voice_vol><master_vol>1</master_vol></SoundSystem>\n</savegame>|' \
  "$WORK/media/spreadsheet/demo_station.xml"
# The officer and the player have the hallway to themselves: the use key
# turns to whoever the player came near last, and the quartermaster (his
# shop) and the colonists walking the hallway stay out of this scene.
drop_persons "$WORK/media/spreadsheet/demo_station.xml" 1011 1012 1013

stop() {
  xdotool keyup w 2>/dev/null
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}
# The dark pixels (of a quarter-size sample) in the part of the screen where
# the Communicate window shows the partner's lines on black, in picture $1:
# the lit station has next to none.
talk_window() {
  convert "$1" -crop "$((WIN_WIDTH * 34 / 100))x$((WIN_HEIGHT * 22 / 100))+$((WIN_X + WIN_WIDTH * 60 / 100))+$((WIN_Y + WIN_HEIGHT * 22 / 100))" \
    +repage "$1.talk.png"
  $PIXELS count "$1.talk.png" 0 0 0 40 40 40
}
start_in_sample_directly demo_station "Velmora Station" 120
wait_for_assets || stop "the station did not load"
# The station fades in from black: the picture before the talk is the first
# lit one of two, half a second apart, that agree where the window will show.
empty=""
for _ in $(seq 1 40); do
  import -window root "$WORK/before.png"
  now="$(talk_window "$WORK/before.png")"
  [ -n "$empty" ] && [ $((now - empty)) -le 50 ] && [ $((empty - now)) -le 50 ] &&
    [ "$($PIXELS mean "$WORK/before.png")" -gt 20 ] && break
  empty="$now"
  sleep 0.5
done
empty="$now"
quiet="$($LEVELS "$MIX" rms -2 -0.1)"

# W walks him the few steps up to her, the use key pressed on the way
# until the conversation begins.
focus_game
xdotool keydown w
talked=""
end="$(deadline 5)"
while in_time "$end"; do
  press e
  sleep 0.3
  [ "$(log_count "ConversationSystem: conversation 1 of ")" -gt 0 ] && { talked=1; break; }
done
xdotool keyup w
[ -n "$talked" ] || stop "the use key began no conversation with the officer"
grep -q "ConversationSystem: conversation 1 of .* with Mira Soltane" "$LOG" || stop "the conversation is not with Mira Soltane"
wait_for_log "UICommunicate: voice voice/talk/greeting_comms_" 5 || stop "no greeting was played"
# One second later she speaks by her script: the advice, in her own
# (Ostravine) words, with her scene filled in.
wait_for_log "UICommunicate: Mira Soltane says \"Well met at Velmora Station" 10 || stop "the officer did not speak her line"
wait_for_log "UICommunicate: voice voice/talk/ostravine_comadvice.ogg" 5 || stop "her line's voice was not played"
# Her line is heard while it is typed; the answers follow once it is done.
# The window is looked at once it has slid in.
wait_for_log "UIScreen: Communicate slid in" 10 || stop "the Communicate window did not slide in"
sleep 1
import -window root "$WORK/talking.png"
keep_shot "$WORK/talking.png" communication
heard="$($LEVELS "$MIX" rms -1.5 -0.1)"
echo "voice: $heard (before the talk: $quiet)"
awk -v h="$heard" -v q="$quiet" 'BEGIN { exit !(h > 0.003 && h > 5 * q) }' ||
  stop "the voice is not in the mix ($heard, before: $quiet)"
shown="$(talk_window "$WORK/talking.png")"
echo "Communicate window: $shown dark pixels (before the talk: $empty)"
[ "$shown" -ge 3000 ] && [ "$shown" -gt $((empty * 4)) ] ||
  stop "the Communicate window did not show ($shown dark pixels, before: $empty)"
wait_for_log "UICommunicateResponse: 1 \"Where can I reach the faction leaders?\" at " 15 || stop "the answers were not offered"
sleep 1
keep_screen communication_response

pick_answer 1 || stop "the first answer could not be clicked"
wait_for_log "UICommunicate: Mira Soltane says \"Hail them from any station" 10 || stop "the officer did not answer"
wait_for_log "UICommunicateResponse: 2 \"Goodbye.\" at " 15 || stop "Goodbye was not offered"
pick_answer 2 || stop "Goodbye could not be clicked"
wait_for_log "ConversationSystem: conversation 1 ended" 10 || stop "Goodbye did not end the conversation"
# The window slides out: pictures until it has gone (a slow machine draws
# the slide in few frames).
gone_end="$(deadline 5)"
while :; do
  sleep 1
  import -window root "$WORK/after.png"
  left="$(talk_window "$WORK/after.png")"
  [ "$left" -lt $((shown / 4)) ] || ! in_time "$gone_end" && break
done
echo "after Goodbye: $left dark pixels"
[ "$left" -lt $((shown / 4)) ] || stop "the Communicate window stayed open ($left dark pixels)"

save_game talked || stop "no save after the conversation"
python3 - "$SAVES/talked.xml" <<'PYEOF' || stop "the save lacks the conversation's effects"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
flags = [f.text for p in root.iter() if p.tag.lower() == "person" and p.findtext("MID") == "1004"
         for f in p.iter("story_flag")]
allocator = root.findtext("ConversationSystem/conversation_id_allocator")
print("player's story flags:", flags, "conversation_id_allocator:", allocator)
sys.exit(0 if "LeaderComAccess" in flags and allocator == "2" else 1)
PYEOF
close_game "$GAME_PID"
echo "1 passed, 0 failed"
