#!/usr/bin/env python3
"""The layer check's floors of the engine: what it lets pass and what it refuses."""
import os
import subprocess
import sys
import unittest

# Importing the check writes no cache beside it in the source tree.
sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import check_layers  # noqa: E402

FLOORS = [
    ("low", ["Low.h", "Low.cpp", "Other.h"]),
    ("middle", ["Middle.h", "Middle.cpp"]),
    ("top", ["Top.h"]),
]


def check(files):
    return check_layers.check_floors(files, FLOORS)


class Floors(unittest.TestCase):
    def test_includes_of_the_same_floor_and_below_pass(self):
        files = {
            "engine/src/Low.h": '#include "Other.h"\n#include <vector>\n',
            "engine/src/Low.cpp": '#include "Low.h"\n',
            "engine/src/Other.h": "",
            "engine/src/Middle.h": '#include "Low.h"\n',
            "engine/src/Middle.cpp": '#include "Middle.h"\n#include "zorvik/core/Top.h"\n',
            "engine/include/zorvik/engine/Top.h": '#include "zorvik/engine/Middle.h"\n',
        }
        self.assertEqual(check(files), [])

    def test_an_include_up_a_floor_fails_without_a_cycle(self):
        for includer, include, floors in [
            ("engine/src/Low.cpp", "Middle.h", "(middle), a floor above its own (low)"),
            ("engine/src/Other.h", "zorvik/engine/Top.h", "(top), a floor above its own (low)"),
            ("engine/src/Middle.cpp", "zorvik/engine/Top.h",
             "(top), a floor above its own (middle)"),
        ]:
            files = {name: "" for name in ["engine/src/Low.h", "engine/src/Low.cpp",
                                           "engine/src/Other.h", "engine/src/Middle.h",
                                           "engine/src/Middle.cpp",
                                           "engine/include/zorvik/engine/Top.h"]}
            files[includer] = f'#include "{include}"\n'
            self.assertEqual(check(files), [f"{includer}: includes {include} {floors}"])

    def test_a_file_on_no_floor_and_a_floor_without_its_file_fail(self):
        files = {name: "" for name in ["engine/src/Low.h", "engine/src/Low.cpp",
                                       "engine/src/Other.h", "engine/src/Middle.h",
                                       "engine/src/Middle.cpp", "engine/src/Stray.h"]}
        faults = check(files)
        self.assertEqual(len(faults), 2, faults)
        self.assertIn("engine/src/Stray.h: on no floor of the engine: add it to ENGINE_FLOORS",
                      faults[0])
        self.assertEqual(faults[1], "engine: ENGINE_FLOORS names Top.h, which is no file of "
                                    "the engine")

    def test_the_program_passes(self):
        done = subprocess.run([sys.executable, os.path.join(ROOT, "scripts/lib/check_layers.py")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("layers: 0 fault(s)", done.stdout)


if __name__ == "__main__":
    unittest.main()
