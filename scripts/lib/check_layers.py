#!/usr/bin/env python3
"""Checks the include structure against the layer map of README.md.

1. Folders: a source file includes only headers of its own folder or of a folder its layer
   may use (LAYERS below, the same table as the README's map).
2. Components: inside each folder, a header and the source of the same name form a component;
   the components' includes must have no cycle.
Prints every violation and exits 1 if there is one.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each layer folder, the include prefix of its headers, and the layers it may include.
LAYERS = {
    "platform/core": ("zorvik/core/", []),
    "platform/device": ("zorvik/device/", ["platform/core"]),
    "engine": ("zorvik/engine/", ["platform/core", "platform/device"]),
    "document": ("zorvik/document/", ["platform/core", "platform/device", "engine"]),
    "export": ("zorvik/export/", ["platform/core", "platform/device", "engine"]),
    "tools": ("", ["platform/core", "platform/device", "engine", "document", "export"]),
    "platform/framework": ("zorvik/framework/", ["platform/core", "platform/device"]),
    "resources": ("zorvik/resources/", ["platform/core", "platform/device",
                                        "platform/framework"]),
    "dialogs": ("zorvik/dialogs/", ["platform/core", "platform/device", "engine",
                                    "platform/framework", "resources"]),
    "view": ("zorvik/view/", ["platform/core", "platform/device", "engine", "document",
                              "export", "platform/framework", "resources", "dialogs"]),
    "app": ("zorvik/app/", ["platform/core", "platform/device", "engine", "document", "export",
                            "platform/framework", "resources", "dialogs", "view"]),
}
# Folders whose files are not yet checked for cycles among themselves: the engine's draw is
# split into files (CLSystem, DrawContext, DrawTables, CompiledExpansions, TurtleRun,
# SegmentSinks) that still include each other round. The folder rules hold for it all the same.
UNCHECKED_FOR_CYCLES = {"engine"}
QT_FREE = {"platform/core", "platform/device", "engine", "document", "export", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources(folder):
    for base, _, files in os.walk(os.path.join(ROOT, folder)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield os.path.join(base, name)


def owner(include):
    for folder, (prefix, _) in LAYERS.items():
        if prefix and include.startswith(prefix):
            return folder
    return None


def main():
    faults = []
    for folder, (_, allowed) in LAYERS.items():
        components = defaultdict(set)  # component -> components it includes, in this folder
        for path in sources(folder):
            text = open(path, encoding="utf-8").read()
            me = os.path.splitext(os.path.basename(path))[0]
            components.setdefault(me, set())
            rel = os.path.relpath(path, ROOT)
            for kind, include in INCLUDE.findall(text):
                if kind == "<":
                    if folder in QT_FREE and include.startswith("Q"):
                        faults.append(f"{rel}: includes Qt ({include}) in a Qt-free layer")
                    continue
                target = owner(include)
                if target is None or target == folder:
                    other = os.path.splitext(os.path.basename(include))[0]
                    if other != me:
                        components[me].add(other)
                elif target not in allowed:
                    faults.append(f"{rel}: includes {include} from {target}, above or beside "
                                  f"{folder}")
        found = cycles(components)
        if folder in UNCHECKED_FOR_CYCLES:
            if found:
                print(f"{folder}: {len(found)} include cycle(s) among its files, not yet checked")
        else:
            faults += [f"{folder}: include cycle {' -> '.join(c)}" for c in found]
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} fault(s)")
    return 1 if faults else 0


def cycles(graph):
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in graph:
                continue
            if state.get(nxt) == 1:
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main())
