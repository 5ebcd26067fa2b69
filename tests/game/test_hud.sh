#!/usr/bin/env bash
# The HUD in flight, as a player sees it: the sample save "demo_velmora"
# shows the scout in Velmora under the ship camera. The energy and shield
# meters, the ability slots and the steering crosshairs stand where the
# layout puts them: each of their places changes when the UI Visibility key
# (F10) hides the UI, and again when it shows it. (The speed meter of a ship
# at rest is empty and shows nothing.) Then Select Next (Tab) brackets the
# ship ahead, Central Menu (C) opens the menu and closes it again, and
# Scanner Panel (N) opens the scanner.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1
PIXELS="python3 $TESTS_DIR/screen_pixels.py"
SHOTS="$WORK/shots"
mkdir -p "$SHOTS"

start_in_sample_directly demo_velmora Velmora
# The place fades in and the meters slide in: wait until two shots a second
# apart agree where the meters stand.
for _ in $(seq 1 60); do
  import -window root "$SHOTS/a.png"
  sleep 1
  import -window root "$SHOTS/hud.png"
  [ "$($PIXELS boxdiff "$SHOTS/a.png" "$SHOTS/hud.png" 0.9 0.5 1 1)" -lt 20 ] &&
    [ "$($PIXELS mean "$SHOTS/hud.png")" -gt 5 ] && break
done
keep_shot "$SHOTS/hud.png" hud_in_space

# F10 hides the UI and shows it again. A slow machine draws the change late:
# after each press pictures are taken until the energy meter's place has
# changed (or the time is up); check_place then looks at every place.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
# Takes pictures into $2 until the energy meter's place differs from
# picture $1.
shoot_until_changed() {
  local end
  end="$(deadline 5)"
  while sleep 1; import -window root "$2"; [ "$($PIXELS boxdiff "$1" "$2" 0.93 0.55 0.98 0.95)" -le 50 ] &&
    in_time "$end"; do :; done
}
press F10
shoot_until_changed "$SHOTS/hud.png" "$SHOTS/bare.png"
press F10
shoot_until_changed "$SHOTS/bare.png" "$SHOTS/back.png"

# The meters' and slots' places (fractions of the window): each shows
# something that F10 takes away and gives back.
check_place() {
  local what="$1" gone back
  shift
  gone=$($PIXELS boxdiff "$SHOTS/hud.png" "$SHOTS/bare.png" "$@")
  back=$($PIXELS boxdiff "$SHOTS/bare.png" "$SHOTS/back.png" "$@")
  [ "$gone" -gt 50 ] || { kill "$GAME_PID"; fail "no $what on screen ($gone per mille hidden by F10)"; }
  [ "$back" -gt 50 ] || { kill "$GAME_PID"; fail "the $what did not come back ($back per mille)"; }
}
check_place "energy meter" 0.93 0.55 0.98 0.95
check_place "shield meter" 0.35 0.92 0.65 0.98
check_place "ability slots" 0.66 0.86 0.91 0.98
check_place "crosshairs" 0.44 0.46 0.5 0.54
# The energy meter is full: its bar reaches up to the top of its place.
full=$($PIXELS boxdiff "$SHOTS/hud.png" "$SHOTS/bare.png" 0.94 0.56 0.97 0.6)
[ "$full" -gt 300 ] || { kill "$GAME_PID"; fail "the energy meter is not full ($full per mille at its top)"; }

# Select Next (Tab) brackets what the player looks at: the scout Wren,
# which the sample puts straight ahead, banked so that its wings stand up in
# the line of sight (the planet behind it would otherwise be picked). The
# picked ship is bracketed in the dark green of a neutral: the new dark green
# pixels span a box round the middle of the screen, where Wren stands, not
# the planet's box to the right of it.
bracket_box() {
  python3 - "$1" "$2" <<'PY'
import subprocess
import sys

# The middle of the screen (0.2 to 0.8 of its width and height), every
# second pixel of a screen 1280 pixels wide (on a smaller one, as many
# pixels as there: every pixel of one 640 wide): enough for the bracket's
# lines, quick enough to poll.
def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout
    width, height = map(int, size.split())
    crop = "%dx%d+%d+%d" % (width * 0.6, height * 0.6, width * 0.2, height * 0.2)
    scale = min(1.0, 640.0 / width)
    sampled = (int(int(width * 0.6) * scale), int(int(height * 0.6) * scale))
    data = subprocess.run(["convert", path, "-crop", crop, "+repage", "-sample", "%dx%d!" % sampled, "-depth", "8",
                           "rgb:-"], capture_output=True, check=True).stdout
    return data, sampled[0], sampled[1]

before, width, height = rgb(sys.argv[1])
after, _, _ = rgb(sys.argv[2])
xs, ys = [], []
for i in range(0, min(len(before), len(after)) - 2, 3):
    r, g, b = after[i], after[i + 1], after[i + 2]
    changed = max(abs(after[i + k] - before[i + k]) for k in range(3)) > 20
    if changed and g < 90 and g > r + 15 and g > b + 10:
        xs.append(i // 3 % width)
        ys.append(i // 3 // width)
if len(xs) < 50:
    print("0 0 0 0 %d" % len(xs))
else:
    xs.sort()
    ys.sort()
    # The outermost 1 % are left out: a stray pixel of a passing rock.
    k = len(xs) // 100
    at = lambda v, n: 0.2 + 0.6 * v / n
    print("%.3f %.3f %.3f %.3f %d" % (at(xs[k], width), at(ys[k], height), at(xs[-1 - k], width),
                                      at(ys[-1 - k], height), len(xs)))
PY
}
import -window root "$SHOTS/untargeted.png"
press Tab
bracketed=""
end="$(deadline 10)"
while in_time "$end"; do
  sleep 0.5
  import -window root "$SHOTS/targeted.png"
  read -r left top right bottom count <<<"$(bracket_box "$SHOTS/untargeted.png" "$SHOTS/targeted.png")"
  if awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" \
      'BEGIN { exit !(l < 0.49 && r > 0.51 && t < 0.49 && b > 0.51 && r - l < 0.35 && b - t < 0.35) }'; then
    bracketed=1
    break
  fi
done
echo "Tab: $count new dark green pixels from ($left, $top) to ($right, $bottom)"
[ -n "$bracketed" ] || { kill "$GAME_PID"; fail "Tab did not bracket the ship in the middle of the screen"; }

# Central Menu (C) opens the menu: its buttons cover their places round the
# middle (fractions of the window: the menu's north, east and south
# buttons, whose dark faces stand out against the planet and the stars); a
# second C closes it and the places show what they did before.
BUTTONS=("0.46 0.17 0.54 0.25" "0.61 0.46 0.68 0.54" "0.46 0.78 0.54 0.85")
buttons_changed() {
  local box least=1000 change
  for box in "${BUTTONS[@]}"; do
    change=$($PIXELS boxdiff "$1" "$2" $box)
    [ "$change" -lt "$least" ] && least=$change
  done
  echo "$least"
}
buttons_alike() {
  local box most=0 change
  for box in "${BUTTONS[@]}"; do
    change=$($PIXELS boxdiff "$1" "$2" $box)
    [ "$change" -gt "$most" ] && most=$change
  done
  echo "$most"
}
press c
end="$(deadline 10)"
while in_time "$end"; do
  sleep 0.5
  import -window root "$SHOTS/menu.png"
  opened=$(buttons_changed "$SHOTS/targeted.png" "$SHOTS/menu.png")
  [ "$opened" -gt 300 ] && break
done
keep_shot "$SHOTS/menu.png" central_menu
echo "C: at least $opened per mille of each button's place changed"
[ "$opened" -gt 300 ] || { kill "$GAME_PID"; fail "C did not open the central menu ($opened per mille)"; }
# The menu takes no second toggle while it opens: the next C closes it.
sleep 1
press c
end="$(deadline 10)"
while in_time "$end"; do
  sleep 0.5
  import -window root "$SHOTS/closed.png"
  left_over=$(buttons_alike "$SHOTS/targeted.png" "$SHOTS/closed.png")
  [ "$left_over" -lt 100 ] && break
done
echo "second C: at most $left_over per mille of a button's place differs from before the menu"
[ "$left_over" -lt 100 ] || { kill "$GAME_PID"; fail "the second C did not close the central menu ($left_over per mille)"; }

# Scanner Panel (N) slides the scanner in at the left with the place's
# objects listed; N closes it again.
repeat_until_log "UIScreen: Scanner slid in" 3 3 press n || { kill "$GAME_PID"; fail "N did not open the scanner"; }
sleep 0.3
import -window root "$SHOTS/scanner.png"
keep_shot "$SHOTS/scanner.png" scanner
listed=$($PIXELS boxdiff "$SHOTS/closed.png" "$SHOTS/scanner.png" 0.02 0.2 0.3 0.6)
echo "N: $listed per mille of the scanner's list area changed"
[ "$listed" -gt 100 ] || { kill "$GAME_PID"; fail "the scanner shows nothing at the left ($listed per mille changed)"; }
press n

close_game "$GAME_PID"
grep "GAME_ASSERT.*src/ui/UIShip" "$LOG" && fail "the ship HUD reported an assertion"
echo "1 passed, 0 failed"
