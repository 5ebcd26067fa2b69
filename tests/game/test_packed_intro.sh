#!/usr/bin/env bash
# With the developer setting <use_otar_archive> on, the game reads its
# resource locations from resources_arch.cfg and the intro group from the
# scrambled archive ../../media/intro.otar: with the plain intro folder taken
# away, the loading screen still shows its picture and captions. The player
# has chosen low texture quality: the loading bar's block-compressed fill,
# opened out of the archive, is served a level smaller. The packed
# configuration serves every file the start plays (its sounds and music
# too): the log tells of no fault.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
mkdir -p "$HOME/Documents/Ostravine Talmirek/Settings"
printf '<?xml version="1.0"?>\n<settings><texture_quality>Low</texture_quality></settings>\n' \
  >"$HOME/Documents/Ostravine Talmirek/Settings/graphics.xml"
sed -i "s|</dev_settings>|    <use_otar_archive>true</use_otar_archive>\n</dev_settings>|" \
  "$WORK/media/spreadsheet/dev_settings.xml"
rm -rf "$WORK/media/intro"

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!

wait_for_log "Loading screen: Initializing camera system" 60 || { kill "$GAME_PID"; exit 1; }
shoot_until_log "$WORK/shots" "calling RequestCurrentStats"
wait_for_log "calling RequestCurrentStats" 120 || { kill "$GAME_PID"; exit 1; }
# The intro slides begin with their music, read through the packed
# configuration like every sound.
wait_for_log "UISystem::StartIntroSlideShow" 60 || { kill "$GAME_PID"; exit 1; }
sleep 3
close_game "$GAME_PID"

grep -q "intro.otar' of type 'OTAR' to resource group 'Intro'" "$LOG" || fail "the intro group was not read from intro.otar"
grep -q "of type 'Texture' to resource group 'General'" "$LOG" || fail "resources_arch.cfg's texture folder was not added"
grep -qF "Texture 'LoadingBar.dds': Loading 1 faces(PF_DXT1,128x128x1)" "$LOG" ||
  fail "the loading bar's fill was not served out of intro.otar a level smaller at low quality"
find_loading_picture "$WORK/shots" >/dev/null ||
  fail "no screenshot shows the packed loading picture with its captions ($SHOT_COUNT taken)"
grep "\[GAME_ASSERT\]\|\[GAME_ERROR\]" "$LOG" && fail "the packed game reported a fault"
echo "1 passed, 0 failed"
