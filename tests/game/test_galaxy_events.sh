#!/usr/bin/env bash
# Events of the galaxy away from the player in the real game under Xvfb. In
# "demo_fleet_battle" five of Velmora Station's ships and five Zid raiders
# have been fighting in Ashkar for 80 s while the player, an officer of rank
# 3, flies his scout in Velmora: the battle is decided within seconds of the
# start, and a pirate band gathers within a game minute in a star system of
# the home galaxy that takes pirates (Ashkar, Virgo or Virgo 314), never in
# Velmora where the player flies. A save made through the menu holds one side
# of the battle only, the battle counted and in the news with its winner and
# every ship it cost, and the band with all its ships in one of those star
# systems. In flight K shows the pilot's skills, where a click without a
# point is refused with its reason, and U his biography with his name. The
# news of the battle, which his faction fought, is offered, and the ship's
# use key opens it.
set -uo pipefail
source "$(dirname "$0")/game_env.sh"
game_setup "$1"
start_display || exit 1

start_in_sample_directly demo_fleet_battle "Velmora" 120

stop() {
  kill "$GAME_PID" 2>/dev/null
  fail "$@"
}

wait_for_log "BattleSimSystem::SimulateSpaceBattle result: Ashkar" 30 ||
  stop "the battle in Ashkar was not decided"
wait_for_log "PirateSystem::GeneratePirate: " 60 || stop "no pirate band gathered"
wait_for_assets 60 || stop "Velmora's assets did not load"

# The battle's record ends at its next check, 1.134 s of game time after the
# last loss: a few seconds more in play before the save.
sleep 3
save_game "events" || stop "the menu did not save the game after the battle"
python3 - "$SAVES/events.xml" <<'PY' || stop "the save does not hold the battle's and the band's outcome"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ashkar = next(s for s in root.findall("stellar") if (s.findtext("name") or "").strip() == "Ashkar")
ships = {(s.findtext("MID") or "").strip(): (s.findtext("faction") or "").strip()
         for s in ashkar if s.tag.lower() == "ship"}
ours = [m for m in ("1040", "1041", "1042", "1043", "1044") if m in ships]
theirs = [m for m in ("1060", "1061", "1062", "1063", "1064") if m in ships]
print("Ashkar after the battle: %d of Velmora Station's ships, %d Zid raiders" % (len(ours), len(theirs)))
if bool(ours) == bool(theirs):
    sys.exit("the losers are not gone: %d and %d ships left" % (len(ours), len(theirs)))
# The losses are booked with the fleets from the first one (both sides have
# a home base: Velmora Station and the raiders' tender), and the battle ends
# once one side is gone, counted and, with one side's five ships lost at
# least, in the news with its winner.
sim = root.find("BattleSimSystem")
fought = int((sim.findtext("space_battles_fought") or "0").strip()) if sim is not None else 0
print("space battles fought: %d" % fought)
if fought < 1:
    sys.exit("the battle in Ashkar was not counted")
news = root.find("NewsSystem")
battles = news.findall("space_battle") if news is not None else []
winner, loser = ("Ostravine", "Zid") if ours else ("Zid", "Ostravine")
told = [b for b in battles if (b.findtext("m_strStellarName") or "").strip() == "Ashkar"
        and (b.findtext("m_eWinner") or "").strip() == winner
        and (b.findtext("m_eLoser") or "").strip() == loser]
if not told:
    sys.exit("the %s victory in Ashkar is not in the news" % winner)
lost = sum(int(e.text or 0) for k in ("destroyed_winner_count", "destroyed_loser_count") for e in told[0].findall(k))
print("in the news: %s beat %s in Ashkar, %d ships lost" % (winner, loser, lost))
if lost != 10 - len(ours) - len(theirs):
    sys.exit("the news counts %d ships lost, not the %d the battle cost" % (lost, 10 - len(ours) - len(theirs)))
bands = root.find("PirateSystem")
band = bands.find("m_listInstantiatedPirateBand") if bands is not None else None
if band is None:
    sys.exit("no pirate band in the save")
band_ships = [(e.text or "").strip() for e in band.findall("m_vecAllShip")]
places = {}
for stellar in root.findall("stellar"):
    for s in stellar:
        if s.tag.lower() == "ship":
            places[(s.findtext("MID") or "").strip()] = (stellar.findtext("name") or "").strip()
where = sorted({places.get(m, "nowhere") for m in band_ships})
print("pirate band %s: %d ships, in %s" % (band.findtext("m_strPirateDesc"), len(band_ships), ", ".join(where)))
if not band_ships or len(where) != 1 or where[0] not in ("Ashkar", "Virgo", "Virgo 314"):
    sys.exit("the band's ships are not together in a star system that takes pirates")
PY

# In flight the skill tree and the biography are the pilot's. K shows his
# skills: a click on one, without a skill point, says why it is not learned.
window_pixel() {
  python3 "$TESTS_DIR/layout_point.py" "$WORK/media/cegui" "$1" "$2" "$WIN_WIDTH" "$WIN_HEIGHT" "${@:3}"
}
focus_game
repeat_until_log "UIScreen: SkillTree slid in" 3 5 press k || stop "k did not show the skills in flight"
sleep 1
point_at $(window_pixel SkillTree/Skill_Offensive_1 left) 0.5
sleep 0.5
xdotool click 1
wait_for_log "UIDialog: You need a skill point to learn this skill." 5 || stop "a click on a skill in flight said nothing"
keep_screen flight_skill_refused
press Return
sleep 0.5
press k
sleep 1
# U shows his biography: his name drawn in its name line.
repeat_until_log "UIScreen: Bio slid in" 3 5 press u || stop "u did not show the biography in flight"
sleep 1.5
import -window root "$WORK/bio.png"
keep_screen flight_bio
read -r x0 y0 <<<"$(window_pixel Bio/Name right 0 0)"
read -r x1 y1 <<<"$(window_pixel Bio/Name right 1 1)"
lit="$(convert "$WORK/bio.png" -crop "$((x1 - x0))x$((y1 - y0))+$((WIN_X + x0))+$((WIN_Y + y0))" +repage \
  -colorspace Gray -threshold 80% -format "%[fx:int(mean*w*h)]" info:)"
echo "name line of the biography: $lit lit pixels"
[ "$lit" -gt 30 ] || stop "the biography in flight shows no name ($lit lit pixels)"
# Its Time Line button opens the time line to view over the whole screen;
# Return closes it again.
point_at $(window_pixel Bio/TimeLine/Button right) 0.5
sleep 0.3
xdotool click 1
wait_for_log "UITimeLine: shown in view mode" 5 || stop "the biography's Time Line button did not open the time line"
sleep 0.5
keep_screen flight_time_line
repeat_until_log "UITimeLine: closed" 3 3 press Return || stop "Return did not close the time line"
press u
sleep 0.5

# The battle's news is offered to the player flying his scout, and the
# ship's use key (F) opens its report (the scout names him its pilot).
wait_for_log "NewsSystem::AnnounceNewsItem Battle in Ashkar System" 40 || stop "the battle's news was not offered"
focus_game
repeat_until_log "NewsSystem::ShowPendingReport Battle in Ashkar System" 3 3 press f ||
  stop "the use key in flight did not open the battle's news"
sleep 1
keep_screen battle_news
grep -q "ShipController.cpp" "$LOG" && stop "the use key in flight asserted"
grep -q "GAME_ASSERT.*src/\(screens/UISkillTree\|screens/UIBio\|strategy/Faction\|missions/RankSystem\)" "$LOG" &&
  stop "the skills or the biography reported an assertion"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
