#!/usr/bin/env python3
"""The MIME types of app/desktop/zorvik.xml as a desktop sees them: the file is built into a
database of its own with update-mime-database (which must not complain), beside the system's
types and a stand-in for Lex source (text/x-lex, glob *.l, as newer shared-mime-info has it),
and gio names the type of each fixture. A .l file is a collection only by its content, so Lex
source keeps its type; the desktop entry offers every type the file declares.

usage: mime_test.py UPDATE_MIME_DATABASE GIO ZORVIK_XML DESKTOP_ENTRY
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

UPDATE, GIO, XML, DESKTOP = sys.argv[1:5]
SYSTEM_TYPES = Path("/usr/share/mime/packages/freedesktop.org.xml")
LEX = """<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-lex">
    <comment>Lex source code</comment>
    <sub-class-of type="text/x-csrc"/>
    <glob pattern="*.l"/>
  </mime-type>
</mime-info>
"""
# name, content, the type gio must give
FIXTURES = [
    ("pictures.lsys", "lsys 1\nsystem Koch {\n  axiom F\n  F -> F+F--F+F\n}\n",
     "text/x-zorvik-lsys"),
    ("commented.lsys", "# no magic needed: the name says it\n", "text/x-zorvik-lsys"),
    ("fractint.l", "; from a collection\nDragon {\n  Angle 8\n  Axiom FX\n  X=X-YF-\n}\n",
     "text/x-zorvik-collection"),
    ("lower.l", "koch {\n angle 6\n axiom F--F--F\n f=F+F--F+F\n}\n",
     "text/x-zorvik-collection"),
    ("scanner.l", "%{\n#include <stdio.h>\n%}\n%%\n[0-9]+ { puts(\"number\"); }\n%%\n",
     "text/x-lex"),
    ("picture.frc", "\0" * 64, "application/x-zorvik"),
]
failures = []

with tempfile.TemporaryDirectory(prefix="zorvik-mime-") as work:
    data = Path(work) / "share"
    packages = data / "mime" / "packages"
    packages.mkdir(parents=True)
    if SYSTEM_TYPES.is_file():
        shutil.copy(SYSTEM_TYPES, packages)
    shutil.copy(XML, packages / "zorvik.xml")
    (packages / "lex.xml").write_text(LEX)
    env = dict(os.environ, XDG_DATA_HOME=str(Path(work) / "home"), XDG_DATA_DIRS=str(data))
    # Anything it says is a complaint about the file (a bad match, an unknown element).
    result = subprocess.run([UPDATE, str(data / "mime")], capture_output=True, text=True, env=env)
    if result.returncode != 0 or (result.stdout + result.stderr).strip():
        failures.append(f"update-mime-database: {result.returncode} {result.stderr.strip()}")
    for name, content, want in FIXTURES:
        path = Path(work) / name
        path.write_bytes(content.encode())
        out = subprocess.run([GIO, "info", "-a", "standard::content-type", str(path)],
                             capture_output=True, text=True, env=env).stdout
        got = re.search(r"standard::content-type: (\S+)", out)
        got = got.group(1) if got else out.strip()
        if got != want:
            failures.append(f"{name}: {got}, not {want}")

declared = re.findall(r'<mime-type type="([^"]+)"', Path(XML).read_text())
offered = re.search(r"^MimeType=(.*)$", Path(DESKTOP).read_text(), re.M)
offered = set(filter(None, offered.group(1).split(";"))) if offered else set()
for mime in declared:
    if mime not in offered:
        failures.append(f"{DESKTOP}: MimeType does not offer {mime}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
