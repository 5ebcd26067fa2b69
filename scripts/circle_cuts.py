#!/usr/bin/env python3
"""Names the includes that hold the largest include circle together.

The circle is the one scripts/check_layers.py prints: the largest strongly
connected component of the include graph over units (a header with its .cpp).
A unit leaves the circle when the circle no longer reaches it or it no longer
reaches the circle. For every unit of the circle this script finds the
smallest set of unit-to-unit includes whose removal does one of the two
(a minimum cut), works out how many units would then leave, and takes the
cut that frees the most units per include, again and again, until the circle
is at most --target units or no cut of at most --max-cut includes is left.

Each step prints the units that leave and the includes to remove
(file:line and the included header). Removing an include means the including
file no longer needs the header: a forward declaration, a small header of its
own for an enum or a table of names, or a call through a narrow interface
lower down (docs/HACKING.md, Layers).

Usage: circle_cuts.py [--target N] [--max-cut K] [--steps S] [ROOT]
  --target N: stop at a circle of N units (default 100).
  --max-cut K: consider cuts of at most K includes (default 6).
  --steps S: print at most S steps (default 40).
  ROOT: the folder holding src/ (default: the repository of this script).
"""
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def unit_graph(root):
    """{unit: set of units it includes} and {(unit, unit): [(file, line, include)]} over src/."""
    graph = collections.defaultdict(set)
    where = collections.defaultdict(list)
    for path, owner, text in check_layers.sources(root):
        if owner == check_layers.SUPPORT:
            continue
        unit = os.path.splitext(path)[0]
        graph[unit]
        for match in check_layers.INCLUDE.finditer(text):
            target = check_layers.resolve(root, match.group(1))
            if target is None:
                continue
            target_unit = os.path.splitext(target)[0]
            if target_unit == unit:
                continue
            graph[unit].add(target_unit)
            where[(unit, target_unit)].append((path, text.count("\n", 0, match.start()) + 1, match.group(1)))
    return graph, where


def components(nodes, graph, removed):
    """The strongly connected components of graph restricted to nodes, without the removed edges."""
    return check_layers.strong_components(
        nodes, lambda node: (t for t in graph[node] if t in nodes and (node, t) not in removed))


def largest(nodes, graph, removed):
    return set(max(components(nodes, graph, removed), key=len))


def min_cut(circle, graph, removed, source, sink, limit):
    """The edges of a minimum cut from source to sink inside the circle (unit capacities), or None above limit."""
    flow = collections.Counter()

    def residual(node):
        for child in graph[node]:
            if child in circle and (node, child) not in removed and flow[(node, child)] < 1:
                yield child
        for parent in reverse[node]:
            if flow[(parent, node)] > 0:
                yield parent

    reverse = collections.defaultdict(set)
    for node in circle:
        for child in graph[node]:
            if child in circle and (node, child) not in removed:
                reverse[child].add(node)
    value = 0
    while True:
        came_from = {source: None}
        queue = collections.deque([source])
        while queue and sink not in came_from:
            node = queue.popleft()
            for nxt in residual(node):
                if nxt not in came_from:
                    came_from[nxt] = node
                    queue.append(nxt)
        if sink not in came_from:
            break
        value += 1
        if value > limit:
            return None
        node = sink
        while came_from[node] is not None:
            prev = came_from[node]
            if flow[(node, prev)] > 0:
                flow[(node, prev)] -= 1
            else:
                flow[(prev, node)] += 1
            node = prev
    reached = set(came_from)
    return {(a, b) for a in reached for b in graph[a]
            if b in circle and b not in reached and (a, b) not in removed}


def main(argv):
    options = {"--target": 100, "--max-cut": 6, "--steps": 40}
    args = []
    i = 0
    while i < len(argv):
        if argv[i] in options:
            options[argv[i]] = int(argv[i + 1])
            i += 2
        else:
            args.append(argv[i])
            i += 1
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    graph, where = unit_graph(root)
    nodes = set(graph)
    removed = set()
    circle = largest(nodes, graph, removed)
    print("circle_cuts: largest include circle: %d of %d units" % (len(circle), len(nodes)))
    # The unit most others include is the middle of the circle: cuts separate a unit from it.
    middle = max(circle, key=lambda unit: sum(1 for other in circle if unit in graph[other]))
    for step in range(1, options["--steps"] + 1):
        if len(circle) <= options["--target"]:
            break
        best = None
        for unit in sorted(circle - {middle}):
            for source, sink in ((middle, unit), (unit, middle)):
                cut = min_cut(circle, graph, removed, source, sink, options["--max-cut"])
                if not cut:
                    continue
                left = circle - largest(circle, graph, removed | cut)
                if left and (best is None or len(left) * len(best[0]) > len(best[1]) * len(cut)):
                    best = (cut, left)
        if best is None:
            print("circle_cuts: no cut of at most %d includes frees a unit" % options["--max-cut"])
            break
        cut, left = best
        removed |= cut
        circle -= left
        print("\nstep %d: %d include(s) out, %d unit(s) leave, circle %d: %s" % (
            step, len(cut), len(left), len(circle), ", ".join(sorted(u[4:] for u in left))))
        for source, target in sorted(cut):
            for path, line, include in where[(source, target)]:
                print("    %s:%d includes %s" % (path, line, include))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
