#!/usr/bin/env bash
# Events of the galaxy away from the player in the real game under Xvfb. In
# "demo_fleet_battle" five of Velmora Station's ships and five Zid raiders
# have been fighting in Ashkar for 80 s while the player, an officer of rank
# 3, flies his scout in Velmora: the battle is decided within seconds of the
# start, and a pirate band gathers within a game minute in a star system of
# the home galaxy that takes pirates (Ashkar, Virgo or Virgo 314), never in
# Velmora where the player flies. A save made through the menu holds one side
# of the battle only, the battle counted (and in the news when Velmora
# Station lost its five ships), and the band with all its ships in one of
# those star systems. The news of the battle is offered, and the ship's use
# key opens it.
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
# The losses are booked with the fleets: a battle record opens with the first
# loss of a ship that has a home base (the raiders have none), and ends once
# one side is gone, counted and, with Velmora Station's five ships lost,
# in the news.
sim = root.find("BattleSimSystem")
fought = int((sim.findtext("space_battles_fought") or "0").strip()) if sim is not None else 0
print("space battles fought: %d" % fought)
if len(ours) < 5 and fought < 1:
    sys.exit("the battle that cost Velmora Station %d ships was not counted" % (5 - len(ours)))
news = root.find("NewsSystem")
battles = news.findall("space_battle") if news is not None else []
if not ours:
    told = [b for b in battles if (b.findtext("m_strStellarName") or "").strip() == "Ashkar"
            and (b.findtext("m_eWinner") or "").strip() == "Zid"
            and (b.findtext("m_eLoser") or "").strip() == "Ostravine"]
    if not told:
        sys.exit("the Zid victory in Ashkar is not in the news")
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

# The battle's news is offered to the player flying his scout, and the
# ship's use key (F) opens its report (the scout names him its pilot).
wait_for_log "NewsSystem::AnnounceNewsItem Battle in Ashkar System" 40 || stop "the battle's news was not offered"
focus_game
repeat_until_log "NewsSystem::ShowPendingReport Battle in Ashkar System" 3 3 press f ||
  stop "the use key in flight did not open the battle's news"
sleep 1
keep_screen battle_news
grep -q "ShipController.cpp" "$LOG" && stop "the use key in flight asserted"

close_game "$GAME_PID"
echo "1 passed, 0 failed"
