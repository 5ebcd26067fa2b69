#!/usr/bin/env bash
# The settings pages and the screens beside them, driven with the mouse as a
# player does, in one start of the game (the mix recorded by OpenAL Soft's
# wave writer): Sound's music slider to 0 writes "soundtrack_vol" 0 and its
# interface slider to 0 silences the menu's ambience; Graphics' brightness
# slider moved up brightens the backdrop at once and writes a brighter
# graphics.xml; Difficulty's space Hard writes difficulty.xml; the credits
# show a caption and Escape returns to the menu; loading "demo_time_line"
# shows the time line over the loading scene with its loading text, then
# Continue, which Return closes, and the arrival caption grows between two
# screenshots.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
MIX="$WORK/mix.wav"
printf '[wave]\nfile=%s\n' "$MIX" >"$HOME/.alsoftrc"
export ALSOFT_DRIVERS=wave

start_game
mkdir -p "$SAVES"
cp "$WORK/media/spreadsheet/demo_time_line.xml" "$SAVES/"
skip_slides || { kill "$GAME_PID"; exit 1; }
focus_game

# Drags with the left button from ($1, $2) to ($1, $3), fractions of the
# menu area: an upright slider's thumb moved along its track.
drag_menu() {
  local x y0 y1
  read -r x y0 <<<"$(menu_pixel "$1" "$2")"
  read -r x y1 <<<"$(menu_pixel "$1" "$3")"
  point_at "$x" "$y0"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mousemove --sync $((WIN_X + x)) $((WIN_Y + (y0 + y1) / 2))
  sleep 0.2
  xdotool mousemove --sync $((WIN_X + x)) $((WIN_Y + y1))
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}
# The menu's Back button.
click_back() {
  point_at $(menu_pixel 0.16 0.825)
  xdotool click 1
}
# Waits until the settings file $1 exists and holds $2.
wait_for_setting() {
  local end file
  end="$(deadline 10)"
  while in_time "$end"; do
    file="$(find "$HOME" -name "$1" | head -1)"
    [ -n "$file" ] && grep -q -- "$2" "$file" && return 0
    sleep 0.2
  done
  return 1
}
# The seconds of the mix recorded so far (its header is written at the end:
# the size of the file tells).
mix_seconds() {
  python3 - "$MIX" <<'PY'
import os, struct, sys
head = open(sys.argv[1], "rb").read(256)
rate = struct.unpack("<I", head[28:32])[0]
start = head.find(b"data") + 8
print("%.3f" % ((os.path.getsize(sys.argv[1]) - start) / rate))
PY
}

click_slot_until_log "UIMainMenu::ShowMenuPage 2" 5 || { kill "$GAME_PID"; fail "Options did not open"; }

# Sound: the music slider's thumb from the top to the bottom, then the
# interface slider's, which carries the menu's ambience.
slid="$(log_count "UIScreen: Sound slid in")"
click_slot_until_log "UIMainMenu::ShowMenuPage 10" 4 || { kill "$GAME_PID"; fail "Sound did not open"; }
wait_for_log_count "UIScreen: Sound slid in" "$slid" 10 || { kill "$GAME_PID"; fail "the sound page did not slide in"; }
sleep 0.5
keep_screen menu_Sound
sleep 1
loud_from="$(mix_seconds)"
sleep 2
loud_to="$(mix_seconds)"
drag_menu 0.69 0.297 0.66
drag_menu 0.786 0.297 0.66
sleep 1
quiet_from="$(mix_seconds)"
sleep 2
quiet_to="$(mix_seconds)"
repeat_until_log "UIMainMenu::ShowMenuPage 2" 3 5 click_back || { kill "$GAME_PID"; fail "Back did not leave Sound"; }
wait_for_setting sound.xml "<soundtrack_vol>0</soundtrack_vol>" ||
  { kill "$GAME_PID"; fail "sound.xml does not hold soundtrack_vol 0"; }
wait_for_setting sound.xml "<ui_vol>0</ui_vol>" || { kill "$GAME_PID"; fail "sound.xml does not hold ui_vol 0"; }

# Graphics: the upright brightness slider's thumb from the middle to the top.
slid="$(log_count "UIScreen: Graphics slid in")"
click_slot_until_log "UIMainMenu::ShowMenuPage 9" 3 || { kill "$GAME_PID"; fail "Graphics did not open"; }
wait_for_log_count "UIScreen: Graphics slid in" "$slid" 10 || { kill "$GAME_PID"; fail "no graphics page"; }
import -window root "$WORK/backdrop_dim.png"
keep_screen menu_Graphics
drag_menu 0.901 0.476 0.3
# A loaded machine draws the next frame late: pictures until it shows.
dim=$(python3 "$TESTS_DIR/screen_pixels.py" mean "$WORK/backdrop_dim.png")
bright_end="$(deadline 10)"
while in_time "$bright_end"; do
  sleep 0.5
  import -window root "$WORK/backdrop_bright.png"
  bright=$(python3 "$TESTS_DIR/screen_pixels.py" mean "$WORK/backdrop_bright.png")
  awk -v d="$dim" -v b="$bright" 'BEGIN { exit !(b > d * 1.15) }' && break
done
repeat_until_log "UIMainMenu::ShowMenuPage 2" 3 5 click_back || { kill "$GAME_PID"; fail "Back did not leave Graphics"; }
wait_for_setting graphics.xml "<brightness>\(0\.9\|1\)" ||
  { kill "$GAME_PID"; fail "graphics.xml does not hold the brighter setting"; }
awk -v d="$dim" -v b="$bright" 'BEGIN { exit !(b > d * 1.15) }' ||
  { kill "$GAME_PID"; fail "the backdrop did not brighten while the slider moved (mean $dim, then $bright)"; }

# Difficulty: Hard in the space row.
slid="$(log_count "UIScreen: Difficulty slid in")"
click_slot_until_log "UIMainMenu::ShowMenuPage 11" 5 || { kill "$GAME_PID"; fail "Difficulty did not open"; }
wait_for_log_count "UIScreen: Difficulty slid in" "$slid" 10 || { kill "$GAME_PID"; fail "no difficulty page"; }
sleep 0.5
keep_screen menu_Difficulty
click_menu 0.72 0.556
sleep 0.5
repeat_until_log "UIMainMenu::ShowMenuPage 2" 3 5 click_back ||
  { kill "$GAME_PID"; fail "Back did not leave Difficulty"; }
wait_for_setting difficulty.xml "<space_difficulty>hard</space_difficulty>" ||
  { kill "$GAME_PID"; fail "difficulty.xml does not hold space Hard"; }
started="$(log_count "UIMainMenu::ShowMenuPage 0")"
repeat_until_log "UIMainMenu::ShowMenuPage 0" 3 5 click_back || { kill "$GAME_PID"; fail "Back did not leave Options"; }

# The credits: a caption comes, Escape ends them and the menu is back.
click_slot_until_log "UICredits: the credits begin" 6 || { kill "$GAME_PID"; fail "the credits did not start"; }
wait_for_log "UICredits: caption CREDITS_TITLE" 10 || { kill "$GAME_PID"; fail "the credits showed no caption"; }
sleep 0.5
keep_screen menu_Credits
back="$(log_count "UIMainMenu::ShowMenuPage 0")"
press Escape
wait_for_log_count "UIMainMenu::ShowMenuPage 0" "$back" 10 || { kill "$GAME_PID"; fail "Escape did not end the credits"; }

# The time line over the loading scene: its loading text, then Continue.
before="$(log_count "SceneSystem::ActivateScene:  Velmora")"
start_load demo_time_line || { kill "$GAME_PID"; fail "the time line save was not loaded"; }
wait_for_log "UITimeLine: shown in loading mode" 60 || { kill "$GAME_PID"; fail "no time line while loading"; }
wait_for_log "UITimeLine: Loading " 30 || { kill "$GAME_PID"; fail "the time line showed no loading text"; }
wait_for_log "UITimeLine: Continue offered" 60 || { kill "$GAME_PID"; fail "the time line offered no Continue"; }
# Kept once the place's fade-in has ended: two pictures half a second apart
# that are equally bright, and not dark.
shown=""
previous=""
end="$(deadline 10)"
while in_time "$end"; do
  import -window root "$WORK/time_line.png"
  mean="$(python3 "$TESTS_DIR/screen_pixels.py" mean "$WORK/time_line.png")"
  [ -n "$previous" ] && [ "$mean" -gt 20 ] && [ $((mean - previous)) -le 1 ] && [ $((previous - mean)) -le 1 ] &&
    { shown=1; break; }
  previous="$mean"
  sleep 0.5
done
[ -n "$shown" ] || { kill "$GAME_PID"; fail "the time line did not come out of the dark (brightness ${mean:-none})"; }
keep_shot "$WORK/time_line.png" time_line_loading
focus_game
repeat_until_log "UITimeLine: closed" 3 3 press Return || { kill "$GAME_PID"; fail "Return did not close the time line"; }
sleep 0.3
import -window root "$WORK/caption1.png"
sleep 0.6
import -window root "$WORK/caption2.png"
grown=$(python3 "$TESTS_DIR/screen_pixels.py" boxdiff "$WORK/caption1.png" "$WORK/caption2.png" 0.3 0.12 0.7 0.45)
[ "$grown" -gt 0 ] || { kill "$GAME_PID"; fail "the arrival caption did not grow ($grown per mille changed)"; }
grep -q "GAME_ASSERT.*src/screens/UI\(Graphics\|Sound\|Difficulty\|Credits\|TimeLine\|SceneIntro\)" "$LOG" &&
  { kill "$GAME_PID"; fail "a settings screen reported an assertion"; }
close_game "$GAME_PID"

# The mix: the ambience is heard on the sound page and gone once the
# interface volume is 0.
loud=$(python3 "$TESTS_DIR/sound_levels.py" "$MIX" rms "$loud_from" "$loud_to")
quiet=$(python3 "$TESTS_DIR/sound_levels.py" "$MIX" rms "$quiet_from" "$quiet_to")
awk -v l="$loud" -v q="$quiet" 'BEGIN { exit !(l > 0.002 && q < l / 10) }' ||
  fail "the interface slider did not silence the menu's ambience (rms $loud before, $quiet after)"
echo "1 passed, 0 failed"
