#!/usr/bin/env python3
"""Checks the include structure against the layer map of README.md.

1. Folders: a source file includes only headers of its own folder or of a folder its layer
   may use (LAYERS below, the same table as the README's map).
2. Components: inside each folder, a header and the source of the same name form a component;
   the components' includes must have no cycle.
3. Floors: inside the engine every file stands on a floor (ENGINE_FLOORS below, the same table as
   the README's) and includes only files of its own floor or of floors below it.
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
# The engine's floors, bottom up, and the files (headers of src/ and include/zorvik/engine/,
# sources) on each. A file includes only files of its own floor or of one below.
ENGINE_FLOORS = [
    # A system compiled from the .frc fields or from text: symbols, rules, instructions.
    ("grammar", ["Instruction.h", "SystemDefinition.h", "TextSystemError.h", "PictureFields.h",
                 "PictureFields.cpp", "TextGrammar.h", "TextGrammar.cpp", "FrcGrammar.h",
                 "FrcGrammar.cpp", "RuleCheck.h", "RuleCheck.cpp", "BracketProfile.h", "TextCommands.h",
                 "TextCommands.cpp", "TextCompiler.h", "TextCompiler.cpp", "Probability.h",
                 "Probability.cpp"]),
    # The turtles' state and arithmetic: the .frc step with its far rule and its headings, the
    # fixed-point step of the text dialects, exact integers, the saved-state stack.
    ("turtle", ["MemoryBound.h", "PiConstants.h", "StepRule.h", "BinadeMath.h", "BinadeMath.cpp", "HeadingTable.h",
                "HeadingTable.cpp", "CTurtleState.h", "SavedStates.h", "ExactInteger.h",
                "ExactInteger.cpp", "ExactIntegerAccess.h", "ExactIntegerLimbs.cpp", "MemoryReserve.h", "MemoryReserve.cpp", "TextTurtle.h", "TextTurtle.cpp"]),
    # Leaving work out exactly: effects and their memos, boxes, compiled expansions, the tables a
    # context keeps from one draw to the next.
    ("skipping", ["EffectMemo.h", "EffectMemo.cpp", "FarEffects.h", "FarMemo.h", "FarMemo.cpp",
                  "CompiledExpansions.h", "DrawTables.h", "DrawTables.cpp", "RuleComposition.h", "ExactBox.h", "ExactBox.cpp",
                  "TextEffectMemo.h", "TextEffectMemo.cpp", "BracketProfiles.h",
                  "BracketProfiles.cpp", "ExitTable.h", "ExitTable.cpp", "TextTables.h", "TextTables.cpp", "BranchReach.h", "BranchReach.cpp"]),
    # The runs: their loops and frames, where the segments go, cancel, progress, statistics.
    ("run", ["CancelCheck.h", "DrawStatistics.h", "DrawOutcome.h", "DrawOutcome.cpp", "DrawCache.h",
             "DrawCache.cpp", "DrawContext.h", "DrawContext.cpp", "StepCounts.h",
             "StepCounts.cpp",
             "DrawContextAccess.h", "DrawContextAccess.cpp", "BorrowedTables.h",
             "BorrowedTables.cpp", "BorrowedTextTables.h", "BorrowedTextTables.cpp",
             "SegmentSinks.h", "TurtleRun.h", "TurtleRun.cpp",
             "TurtleRunLoop.cpp", "TurtleRunEffects.cpp", "TurtleRunFar.cpp",
             "TurtleRunLeaves.cpp", "RunTurtle.h", "RunTurtle.cpp", "TextRun.h", "TextRun.cpp",
             "TextRunBranches.cpp", "TextRunProgress.cpp", "ContextRewriting.h", "ContextRewriting.cpp", "PixelScaleDraw.h",
             "PixelScaleDraw.cpp", "PixelScaleDrawCompile.cpp",
             "PixelScaleDrawCrossings.cpp", "PixelScaleDrawExits.cpp", "WideUnits.h"]),
    # Counting and bounding a picture without drawing it. CLSystem.h is the .frc picture's
    # record, which these read; its draws (CLSystem.cpp) stand on top.
    ("measuring", ["CLSystem.h", "SegmentCount.h", "SegmentCount.cpp", "PictureBounds.h",
                   "PictureBounds.cpp"]),
    # The public functions of a picture: draw, measure, fit and map it.
    ("picture", ["CLSystem.cpp", "TextSystem.h", "TextSystem.cpp", "FitPicture.h",
                 "FitPicture.cpp", "NearestView.h", "NearestView.cpp", "PictureMapping.h", "PictureMapping.cpp", "Picture.h",
                 "FrcPicture.cpp", "TextPicture.cpp"]),
]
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
        faults += [f"{folder}: include cycle {' -> '.join(c)}" for c in cycles(components)]
    faults += floor_faults()
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} fault(s)")
    return 1 if faults else 0


def floor_faults():
    """The floor faults of the engine's files as they stand."""
    files = {os.path.relpath(path, ROOT): open(path, encoding="utf-8").read()
             for path in sources("engine")}
    return check_floors(files, ENGINE_FLOORS)


def check_floors(files, floors):
    """Every file (path -> text) on one of the floors (bottom up: name, file names), no include
    of a file on a higher floor, and no name in the table without its file."""
    floor_of = {name: floor for floor, (_, names) in enumerate(floors) for name in names}
    names = {os.path.basename(rel) for rel in files}
    faults = []
    for rel in sorted(files):
        me = os.path.basename(rel)
        if me not in floor_of:
            faults.append(f"{rel}: on no floor of the engine: add it to ENGINE_FLOORS in "
                          f"scripts/lib/check_layers.py (and to the README's table)")
            continue
        for kind, include in INCLUDE.findall(files[rel]):
            target = os.path.basename(include)
            if kind == "<" or owner(include) not in (None, "engine") or target not in floor_of:
                continue
            if floor_of[target] > floor_of[me]:
                faults.append(f"{rel}: includes {include} ({floors[floor_of[target]][0]}), "
                              f"a floor above its own ({floors[floor_of[me]][0]})")
    faults += [f"engine: ENGINE_FLOORS names {name}, which is no file of the engine"
               for name in sorted(set(floor_of) - names)]
    return faults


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
