#!/usr/bin/env python3
"""The player's records in a saved game.
  player_record.py ship FILE      -> the player's ship element (with the pilot in it), as XML; fails unless the
                                     player's ship is the object the player controls
  player_record.py key FILE KEY   -> the text of KEY in the player's ship ("0" when it has none)
  player_record.py same FILE FILE -> fails unless every key of the first file's player ship and pilot has the same
                                     value in the second (a loaded game may add keys it derives, such as the
                                     pilot's stuck distances from its speeds)
  player_record.py person FILE KEY -> the text of KEY in the player's person ("0" when it has none); fails unless the
                                     person is the object the player controls
  player_record.py place FILE MID  -> the kind and name of the place that holds object MID, such as
                                     station Velmora Station
  player_record.py position FILE MID -> the position of object MID
  player_record.py station FILE NAME -> the star system and position of the station ship NAME, as
                                     Velmora -159000 -4000 119000; fails unless the save lists the station NAME
                                     among the stations built in play
  player_record.py off_bow FILE SHIP MID -> where object MID lies off the bow of ship SHIP, as "right up distance"
                                     (degrees, negative: left, down; distance in units); empty when either is
                                     missing"""
import math
import sys
import xml.etree.ElementTree as ET


def player_ship(path):
    root = ET.parse(path).getroot()
    ship_mid = root.findtext("IntroSystem/player_ship_mid")
    person_mid = root.findtext("IntroSystem/player_mid")
    controlled = root.findtext("InputSystem/controlled_MID")
    if not ship_mid or not person_mid:
        sys.exit("%s names no player" % path)
    if controlled != ship_mid:
        sys.exit("%s: the player controls %s, not the ship %s" % (path, controlled, ship_mid))
    for ship in root.iter():
        if ship.tag.lower() == "ship" and ship.findtext("MID") == ship_mid:
            if not any(e.tag.lower() == "person" and e.findtext("MID") == person_mid for e in ship.iter()):
                sys.exit("%s: the player %s is not aboard the ship %s" % (path, person_mid, ship_mid))
            return ship
    sys.exit("%s holds no ship %s" % (path, ship_mid))


def player_person(path):
    root = ET.parse(path).getroot()
    person_mid = root.findtext("IntroSystem/player_mid")
    controlled = root.findtext("InputSystem/controlled_MID")
    if not person_mid or controlled != person_mid:
        sys.exit("%s: the player controls %s, not the person %s" % (path, controlled, person_mid))
    for person in root.iter():
        if person.tag.lower() == "person" and person.findtext("MID") == person_mid:
            return person
    sys.exit("%s holds no person %s" % (path, person_mid))


def place_of(path, mid):
    for place in ET.parse(path).getroot():
        if place.tag in ("stellar", "station", "landscape"):
            if any(e.findtext("MID") == mid for e in place.iter() if e is not place):
                return "%s %s" % (place.tag, place.findtext("name"))
    sys.exit("%s: no place holds %s" % (path, mid))


def off_bow(path, ship_mid, mid):
    # The last element of each id that has a position.
    found = {}
    for e in ET.parse(path).getroot().iter():
        if e.findtext("MID") in (ship_mid, mid) and e.findtext("position") is not None:
            found[e.findtext("MID")] = e
    if ship_mid not in found or mid not in found or found[ship_mid].findtext("rotation") is None:
        return ""
    w, x, y, z = map(float, found[ship_mid].findtext("rotation").split())
    a = list(map(float, found[ship_mid].findtext("position").split()))
    b = list(map(float, found[mid].findtext("position").split()))
    v = [q - p for p, q in zip(a, b)]
    # The way to the object in the ship's own frame (turned by the inverse
    # rotation); the bow points along -Z, the top along +Y.
    u = (-x, -y, -z)
    c = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    cc = (u[1] * c[2] - u[2] * c[1], u[2] * c[0] - u[0] * c[2], u[0] * c[1] - u[1] * c[0])
    d = [v[i] + 2 * (w * c[i] + cc[i]) for i in range(3)]
    right = math.degrees(math.atan2(d[0], -d[2]))
    up = math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return "%d %d %d" % (round(right), round(up), round(math.sqrt(sum(t * t for t in v))))


def leaves(element, path=""):
    """The (path, text) of every key without children, numbered where a tag repeats."""
    seen = {}
    for child in element:
        seen[child.tag] = seen.get(child.tag, 0) + 1
        at = "%s/%s[%d]" % (path, child.tag, seen[child.tag])
        if len(child):
            yield from leaves(child, at)
        else:
            yield at, (child.text or "").strip()


def main(argv):
    if argv[1] == "person":
        print(player_person(argv[2]).findtext(argv[3]) or "0")
        return
    if argv[1] == "position":
        print(next(e.findtext("position") for e in ET.parse(argv[2]).getroot().iter() if e.findtext("MID") == argv[3]))
        return
    if argv[1] == "station":
        root = ET.parse(argv[2]).getroot()
        if argv[3] not in [e.text for e in root.iter("station_name")]:
            sys.exit("%s lists no station %s built in play" % (argv[2], argv[3]))
        for place in root.findall("stellar"):
            for ship in place.iter():
                if ship.tag.lower() == "ship" and ship.findtext("name") == argv[3]:
                    print(place.findtext("name"), ship.findtext("position"))
                    return
        sys.exit("%s: no star system holds the station ship %s" % (argv[2], argv[3]))
    if argv[1] == "off_bow":
        print(off_bow(argv[2], argv[3], argv[4]))
        return
    if argv[1] == "place":
        print(place_of(argv[2], argv[3]))
        return
    ship = player_ship(argv[2])
    if argv[1] == "ship":
        print(ET.tostring(ship, encoding="unicode"))
    elif argv[1] == "key":
        print(ship.findtext(argv[3]) or "0")
    elif argv[1] == "same":
        after = dict(leaves(player_ship(argv[3])))
        differ = [(k, v, after.get(k)) for k, v in leaves(ship) if after.get(k) != v]
        for key, was, now in differ:
            print("%s: %s, then %s" % (key, was, now))
        sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main(sys.argv)
