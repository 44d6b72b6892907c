#!/usr/bin/env python3
"""Every option that a program's --help lists has its entry in the manual page (an option of
the table that the page leaves out was how --line-width went missing).

usage: manual_test.py PROGRAM PAGE.1.in
"""
import re
import subprocess
import sys

PROGRAM, PAGE = sys.argv[1], sys.argv[2]
usage = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True).stdout
options = set()
for line in usage.splitlines():
    match = re.match(r"\s+(-[^\s,]+)(?:,\s*(-[^\s,]+))?", line)
    if match:
        options.update(name for name in match.groups() if name)
# An entry of OPTIONS is a tagged paragraph: .TP, then the option's name in roff.
page = open(PAGE, encoding="utf-8").read()
entries = set()
for tag in re.findall(r"^\.TP\n(.*)$", page, re.M):
    entries.update(name.replace("\\-", "-") for name in re.findall(r'(\\-[\\\-\w]+)', tag))
missing = sorted(options - entries)
if len(options) < 5 or missing:
    print(f"{PAGE} has no entry for {missing} (--help lists {sorted(options)})")
    sys.exit(1)
