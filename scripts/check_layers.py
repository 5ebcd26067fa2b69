#!/usr/bin/env python3
"""Checks the include directions between the layers of the game.

Every quoted include of a file under src/ is an edge from the file's layer to
the included file's layer. The table below says which layers each layer may
include; an edge it does not allow is printed and the check fails.

- platform: our layers over the libraries (src/platform). They include nothing
  of the game: logging and the like come in through handlers the game installs.
- basics: the bottom of src/core (log, XML and the record fields, options,
  clock, math, strings, config reader, enum tables, paths). They include no
  subsystem and none of the coordinators; where a basic must reach a
  subsystem, it calls a hook the coordinators install.
- game: everything else (the coordinators of src/core and the subsystems),
  which may include every layer.

Usage: check_layers.py [SOURCE_ROOT]   (the folder holding src/; default: the
repository this script belongs to)
"""
import os
import re
import sys

# The files of src/core that form the basics, by name without extension.
BASICS = {
    "core/ChildEntityDesc", "core/ConfigFile", "core/EnumMap", "core/FieldCopier", "core/FieldReader", "core/FieldRule",
    "core/FieldSnapshot", "core/FieldWriter", "core/FileUtil", "core/GameTitle", "core/LogFile", "core/LogSystem",
    "core/MathUtil", "core/MediaPaths", "core/OptionSystem", "core/SavedSystem",
    "core/Singleton", "core/StringUtil", "core/TimeSystem", "core/XML",
}

# Which layers each layer may include.
ALLOWED = {
    "platform": {"platform"},
    "basics": {"basics", "platform"},
    "game": {"game", "basics", "platform"},
}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer of a path relative to src/ (with or without extension)."""
    if path.startswith("platform/"):
        return "platform"
    if os.path.splitext(path)[0] in BASICS:
        return "basics"
    return "game"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print("check_layers: no src folder in %s" % root)
        return 2
    problems = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, src).replace(os.sep, "/")
            source_layer = layer_of(relative)
            with open(full, encoding="utf-8", errors="replace") as handle:
                text = handle.read()
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if not os.path.exists(os.path.join(src, target)):
                    continue  # a library header found through the include path
                target_layer = layer_of(target)
                if target_layer not in ALLOWED[source_layer]:
                    line = text.count("\n", 0, match.start()) + 1
                    problems.append("src/%s:%d: %s includes %s (%s); %s may include only %s" % (
                        relative, line, source_layer, target, target_layer, source_layer,
                        ", ".join(sorted(ALLOWED[source_layer]))))
    for problem in problems:
        print(problem)
    if problems:
        print("check_layers: %d include(s) against the layer table" % len(problems))
        return 1
    print("check_layers: every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
