#!/usr/bin/env python3
"""Where a window of the game's layouts stands in the game's window.

    layout_point.py CEGUI_FOLDER WINDOW_PATH ALIGN WIDTH HEIGHT [FX FY]

prints "x y": the pixel at fractions (FX, FY) (default the middle) of the
window WINDOW_PATH ("ShipRepair/ShieldRestore/Button"), in a game window of
WIDTH x HEIGHT pixels. The path's first name is a screen's root window in
Main.layout; the rest are windows of the screen's own layout, each placed in
its parent by its "Area". ALIGN (left, right, centre or stretch) is the way
the screen keeps its side when the window's aspect differs from 4:3: the
screen's width grows or shrinks on the other side (both for centre).
"""
import sys
import xml.etree.ElementTree as ET

REFERENCE_ASPECT = 4.0 / 3.0


def udims(area):
    """The four (scale, offset) pairs of an Area value "{{a,b},{c,d},{e,f},{g,h}}"."""
    numbers = [float(n) for n in area.replace("{", " ").replace("}", " ").replace(",", " ").split()]
    return [(numbers[i], numbers[i + 1]) for i in range(0, 8, 2)]


def area_of(window):
    for prop in window.findall("Property"):
        if prop.get("name") == "Area":
            return udims(prop.get("value"))
    return [(0.0, 0.0), (0.0, 0.0), (1.0, 0.0), (1.0, 0.0)]


def place(rect, area):
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    (x0s, x0o), (y0s, y0o), (x1s, x1o), (y1s, y1o) = area
    return (left + x0s * width + x0o, top + y0s * height + y0o, left + x1s * width + x1o, top + y1s * height + y1o)


def find_child(window, name):
    for child in window.findall("Window"):
        if child.get("name") == name:
            return child
    sys.exit("no window %s below %s" % (name, window.get("name")))


def main():
    folder, path, align, width, height = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
    fx = float(sys.argv[6]) if len(sys.argv) > 6 else 0.5
    fy = float(sys.argv[7]) if len(sys.argv) > 7 else 0.5
    names = path.split("/")
    main_root = ET.parse(folder + "/Main.layout").getroot().find("Window")
    screen = find_child(main_root, names[0])
    area = area_of(screen)
    change = (area[2][0] - area[0][0]) * (REFERENCE_ASPECT / (width / height) - 1.0)
    (x0s, x0o), (x1s, x1o) = area[0], area[2]
    if align == "left":
        x1s += change
    elif align == "right":
        x0s -= change
    elif align == "centre":
        x0s -= change / 2
        x1s += change / 2
    area = [(x0s, x0o), area[1], (x1s, x1o), area[3]]
    rect = place((0.0, 0.0, width, height), area)
    window = ET.parse("%s/%s.layout" % (folder, names[0])).getroot().find("Window")
    for name in names[1:]:
        window = find_child(window, name)
        rect = place(rect, area_of(window))
    left, top, right, bottom = rect
    print("%d %d" % (left + fx * (right - left), top + fy * (bottom - top)))


if __name__ == "__main__":
    main()
