# Helpers for whole-game tests: a temporary copy of the runnable tree, a
# temporary home, and the game started under its own Xvfb display.
# Source this file; call game_setup STAGE_DIR first.

# How many times longer than the game needs on a quick, idle machine a wait
# may take here: every timeout below is multiplied by it (a timeout only
# costs time when a test fails). TALMIREK_TEST_SLOWNESS sets it; otherwise
# it follows the cores the tests may use (nproc honours taskset), with room
# for the tests running side by side: 2 on eight cores or more, 3 on four,
# 4 on two.
if [ -z "${TALMIREK_TEST_SLOWNESS:-}" ]; then
  TALMIREK_TEST_SLOWNESS=$(((12 + $(nproc) - 1) / $(nproc)))
  [ "$TALMIREK_TEST_SLOWNESS" -lt 2 ] && TALMIREK_TEST_SLOWNESS=2
  [ "$TALMIREK_TEST_SLOWNESS" -gt 4 ] && TALMIREK_TEST_SLOWNESS=4
fi
export TALMIREK_TEST_SLOWNESS

# TALMIREK_TEST_MAX_FPS, when set, caps the game's frame rate at that many
# frames a second ("max frames per second" in the copied options.cfg), to see
# how a script holds on a slow machine: TALMIREK_TEST_MAX_FPS=6 draws about as
# often as a loaded two-core machine does near the grass. Give the waits room
# with it (TALMIREK_TEST_SLOWNESS=4 or more).

# The time $1 seconds (of a quick machine) from now, scaled to this one, as
# a deadline for in_time.
deadline() {
  echo $((EPOCHSECONDS + $1 * TALMIREK_TEST_SLOWNESS))
}

# Whether deadline $1 is still ahead.
in_time() {
  [ "$EPOCHSECONDS" -lt "$1" ]
}

# Tells on stderr what a failed wait awaited ($1), for how long when $2
# gives when it started, and the log's last lines.
show_awaited() {
  if [ -n "${2:-}" ]; then
    echo "timed out after $((EPOCHSECONDS - $2)) s waiting for $1" >&2
  else
    echo "gave up waiting for $1" >&2
  fi
  show_log_tail
}

# The log's last lines, on stderr; when the game has ended, also whether it
# did and the last lines it printed (a crash's backtrace goes there).
show_log_tail() {
  if [ -s "${LOG:-}" ]; then
    echo "--- the log's last lines:" >&2
    tail -20 "$LOG" >&2
  fi
  if [ -n "${GAME_PID:-}" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    echo "--- the game (pid $GAME_PID) is not running; its output's last lines:" >&2
    tail -20 "${WORK:-.}/stdout.txt" 2>/dev/null >&2
  fi
}

# True while the game started last is running.
game_running() {
  [ -z "${GAME_PID:-}" ] || kill -0 "$GAME_PID" 2>/dev/null
}

# Where the running game's main thread is, on stderr (with gdb, if the
# machine has it): for a game that no longer answers the keys.
show_game_stack() {
  game_running && [ -n "${GAME_PID:-}" ] && command -v gdb >/dev/null || return 0
  echo "--- the running game's main thread:" >&2
  timeout 60 gdb -p "$GAME_PID" -batch -ex "thread apply 1 bt 30" 2>/dev/null | grep '^#' >&2
}

game_setup() {
  STAGE="$1"
  WORK="$(mktemp -d -p "${TMPDIR:-/tmp}" talmirek-game-XXXXXX)"
  trap 'game_cleanup' EXIT
  mkdir -p "$WORK/bin" "$WORK/home"
  cp -r "$STAGE/bin/game" "$WORK/bin/game"
  cp -r "$STAGE/media" "$WORK/media"
  export HOME="$WORK/home"
  unset XDG_DATA_HOME
  GAME_DIR="$WORK/bin/game"
  LOG="$HOME/.local/share/Ostravine Talmirek/talmirek.log"
  TESTS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  if [ -n "${TALMIREK_TEST_MAX_FPS:-}" ]; then
    sed -i "s/^max frames per second=.*/max frames per second=$TALMIREK_TEST_MAX_FPS/" "$GAME_DIR/options.cfg"
    grep -qx "max frames per second=$TALMIREK_TEST_MAX_FPS" "$GAME_DIR/options.cfg" ||
      { echo "could not cap the frame rate in $GAME_DIR/options.cfg" >&2; exit 1; }
  fi
}

# Takes the persons with the MIDs $2... out of the sample save $1 (a copy in
# the test's own tree), for a scene that needs fewer people in it.
drop_persons() {
  python3 - "$@" <<'PYEOF'
import re
import sys
path, mids = sys.argv[1], sys.argv[2:]
text = open(path).read()
for mid in mids:
    person = re.compile(r"\s*<person>(?:(?!</person>).)*?<MID>%s</MID>.*?</person>" % re.escape(mid), re.S)
    text = person.sub("", text)
open(path, "w").write(text)
PYEOF
}

# Keeps a picture of the screen as $1.png in the folder of kept screens:
# TALMIREK_SCREENS_DIR, else "screens" beside the staged tree (build/screens),
# so that every screen a script opens can be looked at after the run.
screens_folder() {
  local folder="${TALMIREK_SCREENS_DIR:-$STAGE/../screens}"
  mkdir -p "$folder" && echo "$folder"
}
keep_screen() {
  local folder
  folder="$(screens_folder)" && import -window root "$folder/$1.png" 2>/dev/null
}

# Keeps a picture the script has already taken ($1) as $2.png in the same
# folder (no second shot of the screen).
keep_shot() {
  local folder
  [ -f "$1" ] && folder="$(screens_folder)" && cp "$1" "$folder/$2.png"
}

game_cleanup() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "${KEEP_GAME_WORK:-}" ] || rm -rf "$WORK"
}

# Starts a private X server and exports DISPLAY. Tests start at once: a
# display number is taken by locking /tmp/talmirek-display-N.lock (held as
# long as the test runs), and only a server that is still this test's own
# once it answers counts (another one, started in between by something that
# does not lock, makes ours give up the number). The server never resets when
# its last client leaves (-noreset): a reset drops a connection still being set
# up, such as the game's own while the readiness probe is leaving.
# The screen is 1280x1024 unless GAME_SCREEN (WIDTHxHEIGHT) is set before:
# the game's window fills the screen, and a software renderer's frame costs
# about as much as the window has pixels, so a script that reads the screen
# only by fractions of it and counts through screen_pixels.py (which samples
# a smaller screen as it does 1280x1024) runs faster on a smaller one of the
# same shape (GAME_SCREEN=640x512: a quarter of the pixels).
start_display() {
  local number tries screen="${GAME_SCREEN:-1280x1024}"
  [[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "GAME_SCREEN is not WIDTHxHEIGHT: $screen" >&2; return 1; }
  export TALMIREK_TEST_SCREEN_WIDTH="${screen%x*}"
  for number in $(seq 90 190); do
    exec {DISPLAY_LOCK}>"/tmp/talmirek-display-$number.lock" || continue
    if ! flock -n "$DISPLAY_LOCK" || [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; then
      exec {DISPLAY_LOCK}>&-
      continue
    fi
    Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 {DISPLAY_LOCK}>&- &
    XVFB_PID=$!
    export DISPLAY=":$number"
    for tries in $(seq 1 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if xdpyinfo >/dev/null 2>&1; then
        kill -0 "$XVFB_PID" 2>/dev/null && python3 "$TESTS_DIR/close_window.py" --prepare && return 0
        break
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    exec {DISPLAY_LOCK}>&-
  done
  echo "could not start Xvfb" >&2
  return 1
}

# Waits up to $2 seconds (scaled, see deadline) for a line in the log; fails
# with what was awaited and the log's tail.
wait_for_log() {
  local pattern="$1" started="$EPOCHSECONDS" end lines
  end="$(deadline "${2:-60}")"
  lines="$(cat "$LOG" 2>/dev/null | wc -l)"
  while in_time "$end"; do
    grep -qF -- "$pattern" "$LOG" 2>/dev/null && return 0
    # A game that has ended writes no more lines: no use waiting on.
    if [ -n "${GAME_PID:-}" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
      grep -qF -- "$pattern" "$LOG" 2>/dev/null && return 0
      show_awaited "'$pattern' in the log, but the game ended"
      return 1
    fi
    sleep 0.1
  done
  grep -qF -- "$pattern" "$LOG" 2>/dev/null && return 0
  show_awaited "'$pattern' in the log" "$started"
  # A running game that wrote nothing in a long wait: where it is.
  [ "$((EPOCHSECONDS - started))" -ge 60 ] && [ "$(cat "$LOG" 2>/dev/null | wc -l)" = "$lines" ] && show_game_stack
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  show_log_tail
  exit 1
}

# Closes the game's window as a player does and waits up to 30 s (scaled) for the game
# (process $1) to end; fails unless it ends with exit code 0.
close_game() {
  local pid="$1" window code end
  window="$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
  python3 "$TESTS_DIR/close_window.py" "$window" || fail "could not ask the window to close"
  end="$(deadline 30)"
  while in_time "$end" && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "the game did not quit after its window was closed"; fi
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# Takes screenshots load_NNN.png into folder $1 until the log shows $2, at
# most 200; SHOT_COUNT tells how many were taken.
shoot_until_log() {
  local folder="$1" pattern="$2"
  SHOT_COUNT=0
  mkdir -p "$folder"
  while ! grep -qF -- "$pattern" "$LOG" 2>/dev/null && [ "$SHOT_COUNT" -lt 200 ]; do
    import -window root "$folder/load_$(printf %03d "$SHOT_COUNT").png" 2>/dev/null
    SHOT_COUNT=$((SHOT_COUNT + 1))
  done
}

# Prints the first screenshot load_*.png of folder $1 that shows the loading
# picture (its orange planet and dark blue sky) with white caption text.
find_loading_picture() {
  local shot planet sky text
  for shot in "$1"/load_*.png; do
    [ -e "$shot" ] || continue
    planet=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 170 100 20 255 170 90)
    sky=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 0 0 10 40 60 120)
    text=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 220 220 220 255 255 255)
    if [ "$planet" -gt 200 ] && [ "$sky" -gt 5000 ] && [ "$text" -gt 30 ]; then echo "$shot"; return 0; fi
  done
  return 1
}

# --- Driving the game as a player does --------------------------------------
# Keys and the mouse go through XTest, as a keyboard's and a mouse's do; the
# keys reach the window with the keyboard focus.

# Finds the game's window (WINDOW; its place and size WIN_X, WIN_Y, WIN_WIDTH,
# WIN_HEIGHT) and gives it the keyboard focus.
focus_game() {
  # The visible window only: a window of that name that is not shown (yet)
  # has no place on the screen to point at.
  WINDOW="$(xdotool search --sync --onlyvisible --name "Ostravine Talmirek" | head -1)"
  [ -n "$WINDOW" ] || fail "no game window"
  eval "$(xdotool getwindowgeometry --shell "$WINDOW" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/WIN_&/p')"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
}

# How many lines of the log hold the text $1.
log_count() {
  grep -cF -- "$1" "$LOG" 2>/dev/null
}

# Waits up to $3 seconds (scaled) until more than $2 lines of the log hold $1.
wait_for_log_count() {
  local pattern="$1" count="$2" started="$EPOCHSECONDS" end
  end="$(deadline "${3:-60}")"
  while in_time "$end"; do
    [ "$(log_count "$pattern")" -gt "$count" ] && return 0
    sleep 0.1
  done
  [ "$(log_count "$pattern")" -gt "$count" ] && return 0
  show_awaited "line $((count + 1)) with '$pattern' in the log" "$started"
  return 1
}

# The centre of the offered conversation answer $1, in the window's pixels,
# from the log.
answer_at() { grep -o "UICommunicateResponse: $1 \".*\" at [0-9]* [0-9]*" "$LOG" | tail -1 | awk '{ print $(NF - 1), $NF }'; }

# Clicks the offered answer $1 until the log holds one more line with $2
# (default: that the answer was picked); three tries, the pointer moved more
# slowly each time.
pick_answer() {
  local x y before pause line="${2:-UICommunicateResponse: picked $1}"
  read -r x y <<<"$(answer_at "$1")"
  [ -n "$x" ] || return 1
  before="$(log_count "$line")"
  for pause in 0.3 0.6 1; do
    point_at "$x" "$y" "$pause"
    sleep 0.3
    xdotool click 1
    wait_for_log_count "$line" "$before" 3 2>/dev/null && return 0
  done
  return 1
}

# Types line $1 into the developer console (the grave key shows it and hides
# it again) and waits until the console has taken it.
console_line() {
  local before
  before="$(log_count "ConsoleSystem: $1")"
  focus_game
  press grave
  sleep 0.3
  xdotool type --delay 40 "$1"
  press Return
  wait_for_log_count "ConsoleSystem: $1" "$before" 10 || return 1
  press grave
}

# Presses key $1 in the game's window (focus_game first).
press() {
  xdotool key --clearmodifiers "$@"
}

# Turns the player's ship by the mouse as by a stick, $1 pixels across and
# $2 down off the middle, for a while that grows with the angle $3 (in
# degrees) it is to turn: the turn gathers speed slowly, and a pulse of 120
# pixels turns a scout by about 3 degrees in a second, 16 in two and 25 in
# three. Then the brake: a ship that steers gathers a little speed, and at
# rest it turns no further.
steer_pulse() {
  xdotool mousemove_relative -- "$1" "$2"
  sleep "$(awk -v a="$3" 'BEGIN { a = a < 0 ? -a : a; t = 0.8 + a / 12; printf "%.1f", (t > 4 ? 4 : t) }')"
  xdotool mousemove_relative -- "$((-$1))" "$((-$2))"
  xdotool keydown s
  sleep 1.5
  xdotool keyup s
}

# Moves the game's cursor onto point ($1, $2) of the window, in pixels. The
# cursor follows the mouse by its relative moves, so it stands where the
# mouse does only once it has been pushed against the window's edges: a move
# to the far corner and one to the origin do that, each in frames of its own
# (the game adds up the moves of one frame), so each waits $3 seconds
# (default 0.3; see point_at_slot, which checks that it worked).
point_at() {
  local pause="${3:-0.3}"
  xdotool mousemove --sync $((WIN_X + WIN_WIDTH - 1)) $((WIN_Y + WIN_HEIGHT - 1))
  sleep "$pause"
  xdotool mousemove --sync "$WIN_X" "$WIN_Y"
  sleep "$pause"
  xdotool mousemove --sync $((WIN_X + $1)) $((WIN_Y + $2))
}

# The pixel of the window at fractions ($1, $2) of the menu area, the centred
# box of aspect 1.375 that holds the menu and its screens (their layouts use
# these fractions), plus $3 pixels down.
menu_pixel() {
  awk -v fx="$1" -v fy="$2" -v dy="${3:-0}" -v w="$WIN_WIDTH" -v h="$WIN_HEIGHT" 'BEGIN {
    aspect = w / h; aw = 1; ah = 1
    if (aspect > 1.375) aw = 1.375 / aspect; else ah = aspect / 1.375
    printf "%d %d\n", w * ((1 - aw) / 2 + fx * aw), h * ((1 - ah) / 2 + fy * ah) + dy }'
}

# Clicks the left button at fractions ($1, $2) of the menu area, $3 pixels
# lower. The cursor must stand where the mouse does, as it does after
# click_slot_until_log on the menu that is open: the mouse is moved there
# straight.
click_menu() {
  local x y
  read -r x y <<<"$(menu_pixel "$@")"
  xdotool mousemove --sync $((WIN_X + x)) $((WIN_Y + y))
  xdotool click 1
}

# Puts the game's cursor on the button of the menu's slot $1 (see
# menu_slot_y) and waits until the game tells that the pointer is on it (the
# button lights up; one still sliding in may not be under it yet). Each try
# gives the moves of point_at longer to be taken. Fails after five tries.
point_at_slot() {
  local slot="$1" line="UIMainMenu: pointer on button $1" before pause
  for pause in 0.3 0.6 1 2 4; do
    before="$(log_count "$line")"
    point_at $(menu_pixel "$MENU_X" "$(menu_slot_y "$slot")") "$pause"
    wait_for_log_count "$line" "$before" 5 2>/dev/null && return 0
  done
  show_awaited "'$line' in the log (the cursor onto the menu's button $slot)"
  return 1
}

# Clicks the button of the menu's slot $2 until the log holds one more line
# with $1 (at most three tries; a click while the screen fades is not taken).
click_slot_until_log() {
  local pattern="$1" slot="$2" before
  before="$(log_count "$pattern")"
  for _ in 1 2 3; do
    point_at_slot "$slot" || return 1
    xdotool click 1
    wait_for_log_count "$pattern" "$before" 10 2>/dev/null && return 0
  done
  show_awaited "'$pattern' in the log after clicking the menu's button $slot three times"
  return 1
}

# Takes pictures of the screen into $1 until the menu's column holds its light
# button faces (a slow machine draws them late), at most 5 seconds (scaled);
# BUTTONS is the last count of those pixels. Fails when they never came.
wait_for_menu_buttons() {
  local shot="$1" end
  end="$(deadline 5)"
  while import -window root "$shot"
    BUTTONS=$(python3 "$TESTS_DIR/screen_pixels.py" count "$shot" 90 90 90 255 255 255)
    [ "$BUTTONS" -le 200 ] && in_time "$end"; do
    sleep 0.5
  done
  [ "$BUTTONS" -gt 200 ]
}

# Runs the command $4 ... up to $2 times until the log holds one more line
# with $1, waiting up to $3 seconds after each try.
repeat_until_log() {
  local pattern="$1" tries="$2" seconds="$3" before
  shift 3
  before="$(log_count "$pattern")"
  for _ in $(seq 1 "$tries"); do
    "$@"
    wait_for_log_count "$pattern" "$before" "$seconds" 2>/dev/null && return 0
  done
  show_awaited "'$pattern' in the log after '$*' $tries times"
  return 1
}

# Clicks the menu area at ($2, $3[, $4]) until the log holds one more line
# with $1 (at most 5 tries a few seconds apart: a button that is still
# sliding in may not be under the cursor yet).
click_until_log() {
  local pattern="$1"
  shift
  repeat_until_log "$pattern" 5 3 click_menu "$@"
}

# Opens the main menu from the running game with Escape (its in-game page),
# once the place has its assets (wait_for_assets). While the place still
# fades in or its intro runs the game refuses the menu with only a sound:
# a press whose page the log does not show within a few seconds (a frame
# takes far less) is pressed again, for up to two minutes (scaled).
open_menu() {
  local page="UIMainMenu::ShowMenuPage 1" before end all_end try=0
  wait_for_assets 60 || return 1
  before="$(log_count "$page")"
  all_end="$(deadline 120)"
  while in_time "$all_end"; do
    try=$((try + 1))
    game_running || break
    # A press that was not taken may have gone to no window: the game's
    # window gets the keys again first.
    [ "$try" -gt 1 ] && focus_game
    press Escape
    end="$(deadline 5)"
    while in_time "$end"; do
      [ "$(log_count "$page")" -gt "$before" ] && return 0
      sleep 0.1
    done
    [ "$(log_count "$page")" -gt "$before" ] && return 0
    sleep 0.3
  done
  show_awaited "'$page' in the log after pressing Escape $try times"
  show_game_stack
  return 1
}

# Skips the intro slides with Escape; the main menu comes up on its start
# page. A second press only when the first one was not taken (on the menu it
# would ask to quit).
skip_slides() {
  wait_for_log "UISystem::StartIntroSlideShow" 180 || return 1
  focus_game
  sleep 1
  press Escape
  if ! wait_for_log "UIMainMenu::ShowMenuPage 0" 20 2>/dev/null; then
    press Escape
    wait_for_log "UIMainMenu::ShowMenuPage 0" 30 || { echo "Escape did not end the slide show" >&2; return 1; }
  fi
}

# The menu's buttons, as fractions of the menu area: x, then y of the first
# slot; each slot lies 0.085 lower.
MENU_X=0.21
menu_slot_y() {
  awk -v slot="$1" 'BEGIN { printf "%.3f\n", 0.315 + 0.085 * (slot - 1) }'
}

# Asks for a save as $1 on the save screen (see save_game) without waiting
# for it.
start_save() {
  local name="$1"
  local slid
  open_menu || return 1
  slid="$(log_count "UIScreen: Save slid in")"
  click_slot_until_log "UIMainMenu::ShowMenuPage 5" 2 || return 1
  # Once the screen has slid in, a click into the name box gives it the
  # keys (a late second click on the menu would otherwise keep them), End
  # puts the caret after the proposed name and Shift+Home selects it, so
  # that the name typed replaces it.
  wait_for_log_count "UIScreen: Save slid in" "$slid" 10 || return 1
  click_menu 0.68 0.26
  press End
  press shift+Home
  xdotool type --delay 40 "$name"
  # Over an existing save the screen asks first: Return answers the
  # question once it is shown (a busy machine may take a while to show it).
  if [ -e "$SAVES/$name.xml" ]; then
    local asked
    asked="$(log_count "$OVERWRITE_QUESTION")"
    press Return
    wait_for_log_count "$OVERWRITE_QUESTION" "$asked" 20 || return 1
    sleep 0.3
  fi
  press Return
}

# What the save screen's dialogs say (UIDialog logs each text it shows).
OVERWRITE_QUESTION="UIDialog: A saved game of that name exists. Overwrite it?"
SAVED_NOTICE="UIDialog: Game saved."

# Saves the running game as $1 from the save screen, as a player does:
# Escape opens the menu, its Save button the save screen; the proposed name is
# erased and $1 typed, Return saves (and answers the question before an
# existing save is overwritten); once the file is written, Return closes the
# notice. Fails when no new file is written.
save_game() {
  local name="$1" file="$SAVES/$1.xml" old="" end notices
  [ -e "$file" ] && old="$(stat -c %i "$file")"
  notices="$(log_count "$SAVED_NOTICE")"
  start_save "$name" || return 1
  end="$(deadline 30)"
  while in_time "$end"; do
    [ -s "$file" ] && [ "$(stat -c %i "$file")" != "$old" ] && break
    sleep 0.1
  done
  [ -s "$file" ] && [ "$(stat -c %i "$file")" != "$old" ] || { echo "the save screen wrote no $name.xml" >&2; return 1; }
  wait_for_log_count "$SAVED_NOTICE" "$notices" 20 || return 1
  sleep 0.3
  press Return
}

# Holds W for two seconds and saves the game as $1, until the command that
# follows (run after each save) succeeds, at most three times: a press that
# lands while the notice of the save before it is still closing goes to the
# menu, and a player then holds the key again. Fails only when a save fails;
# the caller checks the command once more for its own verdict.
hold_w_and_save() {
  local name="$1"
  shift
  for _ in 1 2 3; do
    focus_game
    sleep 1
    xdotool keydown w
    sleep 2
    xdotool keyup w
    save_game "$name" || return 1
    "$@" && return 0
  done
  return 0
}

# Holds W for two seconds and saves the game as "walked", until the player's
# person, who stood at $1 facing $2 (rotation "w x y z"; "-" for the way the
# save shows him facing, W turns nobody), has walked more than $3 units along
# the way he faced. Prints where he walked to. A press that
# lands while the notice of the save before it is still closing goes to the
# menu, not to the person: as a player would, the key is then held again (at
# most three times), each time twice as long and after a longer wait (near
# the grass a loaded machine draws a frame in seconds, the notice takes
# seconds to close, and a key let go within one frame walks nobody).
# A person who moved the wrong way fails at once.
walk_forward() {
  local stood="$1" facing="$2" distance="$3" walked="" verdict hold
  for hold in 2 4 8; do
    focus_game
    sleep "$((hold / 2))"
    xdotool keydown w
    sleep "$hold"
    xdotool keyup w
    save_game walked || { echo "no save after walking" >&2; return 1; }
    walked="$(python3 "$TESTS_DIR/player_record.py" person "$SAVES/walked.xml" position)" || {
      echo "$walked" >&2
      return 1
    }
    [ "$facing" = - ] && facing="$(python3 "$TESTS_DIR/player_record.py" person "$SAVES/walked.xml" rotation)"
    verdict="$(awk -v a="$stood" -v b="$walked" -v q="$facing" -v far="$distance" 'BEGIN {
      split(a, p); split(b, r); split(q, o)
      fx = -2 * (o[2] * o[4] + o[1] * o[3]); fz = -(1 - 2 * (o[2] * o[2] + o[3] * o[3]))
      dx = r[1] - p[1]; dz = r[3] - p[3]; d = sqrt(dx * dx + dz * dz)
      along = d > 0 ? (dx * fx + dz * fz) / (d * sqrt(fx * fx + fz * fz)) : 0
      if (d > 0.05 && along <= 0.9) print "astray"; else if (d > far) print "walked"; else print "still" }')"
    [ "$verdict" = walked ] && { echo "$walked"; return 0; }
    [ "$verdict" = astray ] && break
  done
  echo "W did not walk the player forward ($stood, then $walked, facing $facing)" >&2
  return 1
}

# Clicks Exit Ship on the landing panel of a ship that has touched down (in
# the middle of the window, 83 % down) until the log holds $1. Near the grass
# a slow machine draws a frame in seconds: each try gives the pointer's moves
# longer to be taken one by one (see point_at).
exit_ship_on_panel() {
  local pause landed panel started="$EPOCHSECONDS" end
  # The panel slides in some while after the touch-down (43 s on a loaded
  # two-core machine): clicks before it land on the flight screen.
  end="$(deadline 30)"
  while :; do
    landed="$(grep -n "has landed on" "$LOG" | tail -1 | cut -d: -f1)"
    panel="$(grep -n "UIScreen: Landing slid in" "$LOG" | tail -1 | cut -d: -f1)"
    [ -n "$panel" ] && [ "${panel:-0}" -gt "${landed:-0}" ] && break
    in_time "$end" && game_running || {
      show_awaited "'UIScreen: Landing slid in' in the log after the touch-down" "$started"
      return 1
    }
    sleep 0.5
  done
  focus_game
  for pause in 0.5 1 2 4 8; do
    point_at $((WIN_WIDTH / 2)) $((WIN_HEIGHT * 83 / 100)) "$pause"
    sleep "$pause"
    xdotool click 1
    wait_for_log "$1" 3 2>/dev/null && return 0
  done
  show_awaited "'$1' in the log after clicking Exit Ship on the landing panel"
  return 1
}

# Loads the save $1 from the load screen of the menu that is showing (at
# start-up, or opened with open_menu): the file is made the newest, so that
# it heads the list; its row is clicked and Return loads it. Waits until the
# game has read it.
load_game() {
  local before
  before="$(log_count "New game time is:")"
  start_load "$1" || return 1
  wait_for_log_count "New game time is:" "$before" 60
}

# Picks the save $1 on the load screen and presses Return (see load_game)
# without waiting for the load.
start_load() {
  local newest
  newest="$(stat -c %Y "$SAVES"/*.xml | sort -n | tail -1)"
  touch -d "@$((newest + 1))" "$SAVES/$1.xml"
  local slid
  slid="$(log_count "UIScreen: Load slid in")"
  click_slot_until_log "UIMainMenu::ShowMenuPage 4" 3 || return 1
  wait_for_log_count "UIScreen: Load slid in" "$slid" 10 || return 1
  # The list's first row lies 55 pixels below that point in a window 1024
  # pixels high; its text, and so its rows, grow and shrink with the height.
  click_menu 0.6 0.23 $((55 * WIN_HEIGHT / 1024))
  press Return
}

# Starts a new game from the main menu's start page: New Game, then Start on
# the character-creation screen with its first character.
new_game() {
  open_char_gen || return 1
  click_until_log "LoadSaveSystem::LoadGame: " 0.5 0.89
}

# Opens the character-creation screen from the main menu's start page (New
# Game) and waits until it has slid in.
open_char_gen() {
  local slid
  slid="$(log_count "UIScreen: CharGen slid in")"
  click_slot_until_log "UIMainMenu::ShowMenuPage 3" 2 || return 1
  wait_for_log_count "UIScreen: CharGen slid in" "$slid" 10
}

# Starts the game (GAME_PID) in its working folder, its output going to
# $WORK/stdout.txt; SAVES is its Saved Games folder.
start_game() {
  cd "$GAME_DIR"
  ./talmirek >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
  SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
}

# Starts the game (GAME_PID) and plays the sample save $1 of media/spreadsheet
# as a player would: the save is put in the Saved Games folder (SAVES), the
# slides are skipped, the save is loaded from the load screen, and the call
# waits up to $3 seconds (default 60) until the place $2 is entered. Fails the
# test when any step does not happen.
start_in_sample() {
  local before
  set_savefile_override ""
  cd "$GAME_DIR"
  ./talmirek >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
  SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
  mkdir -p "$SAVES"
  cp "$WORK/media/spreadsheet/$1.xml" "$SAVES/"
  skip_slides || { kill "$GAME_PID"; exit 1; }
  before="$(log_count "SceneSystem::ActivateScene:  $2")"
  load_game "$1" || { kill "$GAME_PID"; fail "the sample $1 did not load"; }
  wait_for_log_count "SceneSystem::ActivateScene:  $2" "$before" "${3:-60}" || { kill "$GAME_PID"; exit 1; }
  wait_for_assets "${3:-60}" || { kill "$GAME_PID"; exit 1; }
}

# Waits up to $1 seconds (scaled, default 60) until the place entered last
# has loaded its assets (a line in the log after the one of its entry): until
# then the screen stays dark and the game refuses keys and clicks, which a
# slow machine makes last long.
# A time-line entry queued for the place entered shows over its loading and
# waits for Continue: Return takes it, as a player would, before the place is
# played. Nothing when no time line is open.
close_loading_time_line() {
  [ "$(log_count "UITimeLine: shown in loading mode")" -gt "$(log_count "UITimeLine: closed")" ] || return 0
  wait_for_log "UITimeLine: Continue offered" 30 || return 1
  focus_game
  repeat_until_log "UITimeLine: closed" 5 3 press Return
}
wait_for_assets() {
  local started="$EPOCHSECONDS" end
  end="$(deadline "${1:-60}")"
  while in_time "$end"; do
    # A game being loaded enters its place some frames after the load was
    # asked for: until then the place entered last is the one it replaces.
    awk '/SceneSystem::ActivateScene:/ { a = NR } /ScenePreload::PreloadSceneAssets: done/ { d = NR }
      /LoadSaveSystem::LoadGame: / && !/LoadGame: refused/ { n = NR }
      END { exit !(a > n && d > a) }' "$LOG" && { close_loading_time_line; return; }
    sleep 0.2
  done
  show_awaited "the assets of the place entered last" "$started"
  return 1
}

# Sets the developer setting savefile_override (the save the game loads at
# once when it starts) to $1; "" clears it.
set_savefile_override() {
  sed -i "s|<savefile_override>[^<]*</savefile_override>|<savefile_override>$1</savefile_override>|" \
    "$WORK/media/spreadsheet/dev_settings.xml"
}

# Starts the game (GAME_PID) straight into the sample save $1 of
# media/spreadsheet by the developer setting savefile_override: no slides, no
# menu, no load screen. Waits up to $3 seconds (default 60) until the place $2
# is entered, and gives the game's window the keyboard focus (see focus_game).
# For tests that look at the place and not at the way into it
# (start_in_sample goes the player's way, through the menu).
start_in_sample_directly() {
  SAVES="$HOME/Documents/Ostravine Talmirek/Saved Games"
  mkdir -p "$SAVES"
  cp "$WORK/media/spreadsheet/$1.xml" "$SAVES/"
  set_savefile_override "$1"
  rm -f "$LOG"
  cd "$GAME_DIR"
  ./talmirek >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
  wait_for_log "SceneSystem::ActivateScene:  $2" "${3:-60}" || { kill "$GAME_PID"; exit 1; }
  focus_game
}
