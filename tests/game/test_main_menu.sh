#!/usr/bin/env bash
# Driven as a player: the intro slides are skipped with Escape, the main menu
# comes up on its start page over its backdrop with its buttons slid in; its
# Help opens and Escape leaves it; Escape on the menu asks whether to quit:
# the confirm key says Yes and the game ends with exit code 0.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

cd "$GAME_DIR"
./talmirek >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!
wait_for_log "UISystem::StartIntroSlideShow" 180 || { kill "$GAME_PID"; exit 1; }
WINDOW="$(xdotool search --sync --name "Ostravine Talmirek" | head -1)"
[ -n "$WINDOW" ] || fail "no game window"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
sleep 1
# Escape skips the slides; the menu follows after the fade. A second press
# only when the first one was not taken (on the menu it would ask to quit).
xdotool key --clearmodifiers Escape
if ! wait_for_log "UIMainMenu::ShowMenuPage 0" 20 2>/dev/null; then
  xdotool key --clearmodifiers Escape
  wait_for_log "UIMainMenu::ShowMenuPage 0" 30 || { kill "$GAME_PID"; fail "Escape did not end the slide show"; }
fi
# The buttons slide in: once in, the column holds the menu's light button
# faces (a slow machine draws them late: pictures until then, or the time is
# up).
sleep 3
wait_for_menu_buttons "$WORK/menu.png" || { kill "$GAME_PID"; fail "the menu's buttons are not drawn ($BUTTONS pixels)"; }
keep_screen menu_Start

# Help, from the start page: its first topic tells the keys by the names
# they are bound to (a picture of it is kept); Escape goes back to the menu.
focus_game
point_at_slot 4 || { kill "$GAME_PID"; fail "no pointer on Help"; }
before="$(log_count "UIMainMenu::ShowMenuPage 6")"
xdotool click 1
wait_for_log_count "UIMainMenu::ShowMenuPage 6" "$before" 10 || { kill "$GAME_PID"; fail "Help did not open"; }
sleep 2
import -window root "$WORK/help.png"
text=$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/help.png" 220 220 220 255 255 255)
[ "$text" -gt 60 ] || { kill "$GAME_PID"; fail "the help shows no text ($text white pixels)"; }
keep_shot "$WORK/help.png" menu_Help
before="$(log_count "UIMainMenu::ShowMenuPage 0")"
press Escape
wait_for_log_count "UIMainMenu::ShowMenuPage 0" "$before" 10 || { kill "$GAME_PID"; fail "Escape did not leave the help"; }
sleep 3
wait_for_menu_buttons "$WORK/menu.png" || { kill "$GAME_PID"; fail "the menu's buttons are not drawn after the help ($BUTTONS pixels)"; }

# Escape on the start page asks whether to quit; the confirm key answers
# Yes (Return alone on the menu does nothing), and the game ends.
xdotool key --clearmodifiers Escape
end="$(deadline 5)"
while sleep 1.5; import -window root "$WORK/question.png"
  question=$(python3 "$TESTS_DIR/screen_pixels.py" diff "$WORK/menu.png" "$WORK/question.png")
  [ "$question" -le 20 ] && in_time "$end"; do :; done
[ "$question" -gt 20 ] || { kill "$GAME_PID"; fail "Escape showed no question ($question per mille changed)"; }
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended without being asked"
xdotool key --clearmodifiers Return
for _ in $(seq 1 300); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fail "the game did not quit after Yes to the quit question"; fi
wait "$GAME_PID"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "GameSystem::RequestShutdown" "$LOG" || fail "no shutdown request"
grep -q "GAME_ASSERT.*src/\(ui\|screens\)/" "$LOG" && fail "the UI reported an assertion"
echo "1 passed, 0 failed"
