#!/usr/bin/env bash
# Driven as a player: the intro slides are skipped with Escape, the main menu
# comes up on its start page over its backdrop with its buttons slid in, and
# Quit asks first: the player clicks Yes and the game ends with exit code 0.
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
# Escape skips the slides; the menu follows after the fade.
for _ in 1 2 3; do
  xdotool key --clearmodifiers Escape
  grep -qF "UIMainMenu::ShowMenuPage 0" "$LOG" && break
  sleep 2
done
wait_for_log "UIMainMenu::ShowMenuPage 0" 30 || { kill "$GAME_PID"; fail "Escape did not end the slide show"; }
sleep 3
import -window root "$WORK/menu.png"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# Where a point of the menu area (fractions of it) lies on the screen: the
# menu area is the largest centred box of aspect 1.375 in the window.
menu_point() {
  python3 - "$WIDTH" "$HEIGHT" "$X" "$Y" "$1" "$2" <<'PY'
import sys
w, h, x0, y0, fx, fy = (float(v) for v in sys.argv[1:])
a = w / h
aw, ah = (1.375 / a, 1.0) if a > 1.375 else (1.0, a / 1.375)
print(int(x0 + w * ((1 - aw) / 2 + fx * aw)), int(y0 + h * ((1 - ah) / 2 + fy * ah)))
PY
}
# The buttons have slid in: the column holds the menu's light button faces.
buttons=$(python3 "$TESTS_DIR/screen_pixels.py" count "$WORK/menu.png" 90 90 90 255 255 255)
[ "$buttons" -gt 200 ] || { kill "$GAME_PID"; fail "the menu's buttons are not drawn ($buttons pixels)"; }

# Quit (slot 7) asks first; Yes ends the game.
read -r QX QY <<<"$(menu_point 0.21 0.825)"
xdotool mousemove --sync "$QX" "$QY" click 1
sleep 1.5
import -window root "$WORK/question.png"
question=$(python3 "$TESTS_DIR/screen_pixels.py" diff "$WORK/menu.png" "$WORK/question.png")
[ "$question" -gt 20 ] || { kill "$GAME_PID"; fail "Quit showed no question ($question per mille changed)"; }
# The confirm key answers Yes.
xdotool key --clearmodifiers Return
for _ in $(seq 1 300); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fail "the game did not quit after Yes to the quit question"; fi
wait "$GAME_PID"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "GameSystem::RequestShutdown" "$LOG" || fail "no shutdown request"
grep -q "GAME_ASSERT.*src/\(ui\|screens\)/" "$LOG" && fail "the UI reported an assertion"
echo "1 passed, 0 failed"
