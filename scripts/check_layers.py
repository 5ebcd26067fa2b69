#!/usr/bin/env python3
"""Checks that includes go down the folder order of the game.

Every folder of src/ has a rank in ORDER below (lowest first). A file may
include files of its own folder and of folders below it; an include of a
folder above it is an upward include. The upward includes the code base
still has are listed in scripts/layers_baseline.txt ("from-file ->
included-file", one a line). That list may only shrink: an upward include
missing from it fails the check with its file, line and the two folders, and
a line of it that the code no longer has fails too, so that it is removed.

The check also prints the largest include circle over units (a header with
its .cpp is one unit; the circle is a strongly connected component of the
include graph): its size and the folders its units come from.

Usage: check_layers.py [--prune-baseline] [ROOT]
  ROOT: the folder holding src/ (default: the repository of this script).
  --prune-baseline: rewrite the baseline without the lines that no longer
  exist (it never adds a line).
"""
import collections
import os
import re
import sys

# The folders of src/, lowest first, read off the include graph: each sits
# above the folders it mostly includes and below the folders that mostly
# include it.
ORDER = [
    "platform",  # wrappers over the libraries; messages leave through handlers the game installs
    "core",  # log, XML and record fields, options, clock, math, strings, texts: what every folder uses
    "ai",  # the pilots' and persons' decisions; objects hold them, they read objects through the basics
    "console",  # the developer console's commands; registered by every folder, knows none of them
    "render",  # cameras, effects and the Ogre scene parts that objects and scenes ask for
    "sound",  # sound sources and the sound library; played by objects, combat and the screens
    "travel",  # wormholes and jump routes; the world and objects look them up
    "fleets",  # fleets and their orders over ships; driven by the strategy and the world
    "missions",  # mission records and their goals; checked by objects, items and the story
    "strategy",  # factions, their relations and the strategy map; read by objects and combat
    "story",  # story events, triggers and sequences; fired by objects and scenes
    "physics",  # the physics world, collisions and movement of objects
    "world",  # universe, scenes and what is placed in them
    "combat",  # weapons, bullets, damage and health of the objects in a scene
    "objects",  # the object kinds (Mobile and its subclasses) and their systems, built from all of the above
    "items",  # items, equipment and their effects on persons and ships
    "gorilla",  # the 2D drawing library of the HUD; above the simulation, below the interface
    "ui",  # the HUD and the screen system; implements the interfaces the simulation calls
    "screens",  # the screens a player opens (shop, dialogue, maps), built on ui/
    "input",  # keys, mouse and the controllers that steer the player's object and the screens
    "app",  # the top: GameSystem, SystemTable, saving and loading, main()
]

# The folders the simulation is made of: those below the HUD's drawing library.
SIMULATION = ORDER[: ORDER.index("gorilla")]
# The folders of the interface, which the simulation reaches only through narrow interfaces.
INTERFACE = ["gorilla", "ui", "screens", "input"]

# Shared test fixtures sit above the game: they may include every folder.
SUPPORT = "tests/support"

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.MULTILINE)


def rank_of(folder):
    if folder == SUPPORT:
        return len(ORDER)
    return ORDER.index(folder) if folder in ORDER else None


def sources(root):
    """Yields (path from ROOT, folder, text) of every header and source under src/ and tests/support."""
    for top in ("src", SUPPORT):
        base = os.path.join(root, top)
        for folder, dirs, names in os.walk(base):
            dirs.sort()
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                if top == SUPPORT:
                    owner = SUPPORT
                else:
                    parts = path.split("/")
                    owner = parts[1] if len(parts) > 2 else "platform"  # a file at the top of src/ includes no game
                with open(full, encoding="utf-8", errors="replace") as handle:
                    yield path, owner, handle.read()


def resolve(root, target):
    """The path from ROOT of a quoted include, or None for a library header."""
    for top in ("src", "tests"):
        if os.path.isfile(os.path.join(root, top, target)):
            return "%s/%s" % (top, target)
    return None


def folder_of(path):
    if path.startswith(SUPPORT + "/"):
        return SUPPORT
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else "platform"


def read_baseline(path):
    """{(from-file, included): line number} of the baseline file (empty when it does not exist)."""
    entries = {}
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            source, arrow, target = line.partition(" -> ")
            if not arrow:
                raise SystemExit("%s:%d: not a 'from-file -> included-file' line: %s" % (path, number, line))
            entries[(source.strip(), target.strip())] = number
    return entries


def strong_components(nodes, children):
    """The strongly connected components over nodes, children(node) giving a node's successors (Tarjan's algorithm,
    without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        work = [(start, iter(sorted(children(start))))]
        while work:
            node, pending = work[-1]
            advanced = False
            for child in pending:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(children(child)))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                found.append(component)
    return found


def largest_circle(edges, units):
    """The largest strongly connected component of the unit graph."""
    graph = collections.defaultdict(set)
    for source, target in edges:
        if source != target:
            graph[source].add(target)
    return max(strong_components(units, lambda node: graph[node]), key=len, default=[])


def main(argv):
    prune = "--prune-baseline" in argv
    args = [a for a in argv if a != "--prune-baseline"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "src")):
        print("check_layers: no src folder in %s" % root)
        return 2
    baseline_path = os.path.join(root, "scripts", "layers_baseline.txt")
    baseline = read_baseline(baseline_path)

    problems = []
    unranked = set()
    upward = set()
    edges = []
    units = set()
    for path, owner, text in sources(root):
        unit = os.path.splitext(path)[0]
        if owner != SUPPORT:
            units.add(unit)  # the circle is measured over the game's own units
        source_rank = rank_of(owner)
        if source_rank is None:
            unranked.add(owner)
            continue
        for match in INCLUDE.finditer(text):
            target = resolve(root, match.group(1))
            if target is None:
                continue
            if owner != SUPPORT:
                edges.append((unit, os.path.splitext(target)[0]))
            target_folder = folder_of(target)
            target_rank = rank_of(target_folder)
            if target_rank is None:
                unranked.add(target_folder)
                continue
            if target_rank <= source_rank:
                continue
            key = (path, match.group(1))
            upward.add(key)
            if key not in baseline:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(
                    "%s:%d: upward include: %s includes %s, and %s sits above %s; call a narrow interface "
                    "at %s's level or below instead (docs/HACKING.md, Layers)" % (
                        path, line, owner, match.group(1), target_folder, owner, owner))
    for folder in sorted(unranked):
        problems.append("src/%s: the folder has no place in the folder order: add it to ORDER in %s" % (
            folder, os.path.relpath(os.path.abspath(__file__), os.path.abspath(root))))
    stale = sorted((number, key) for key, number in baseline.items() if key not in upward)
    if prune and stale:
        with open(baseline_path, encoding="utf-8") as handle:
            lines = handle.readlines()
        gone = {number for number, _ in stale}
        with open(baseline_path, "w", encoding="utf-8") as handle:
            handle.writelines(line for number, line in enumerate(lines, 1) if number not in gone)
        print("check_layers: removed %d line(s) from %s" % (len(stale), baseline_path))
        stale = []
    for number, (source, target) in stale:
        problems.append("scripts/layers_baseline.txt:%d: %s no longer includes %s upward: remove it from the baseline"
                        % (number, source, target))

    interface_edges = sum(1 for source, target in baseline
                          if folder_of(source) in SIMULATION and target.split("/")[0] in INTERFACE)
    circle = largest_circle(edges, units)
    folders = sorted(collections.Counter(folder_of(unit) for unit in circle).items(),
                     key=lambda item: (-item[1], item[0]))
    print("check_layers: folder order (lowest first): %s" % " < ".join(ORDER))
    print("check_layers: baseline: %d upward include(s), %d of them from the simulation into %s" % (
        len(baseline), interface_edges, ", ".join(INTERFACE)))
    print("check_layers: largest include circle: %d of %d units (%s)" % (
        len(circle), len(units), ", ".join("%s %d" % item for item in folders)))
    for problem in problems:
        print(problem)
    if problems:
        print("check_layers: %d problem(s)" % len(problems))
        return 1
    print("check_layers: every include goes down the folder order or is in the baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
