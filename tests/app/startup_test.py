#!/usr/bin/env python3
"""The program as a process: --help and --version answer without a display, and a session
without a display, or with one that does not answer, gets one line saying so instead of Qt's
abort in its platform plugin.

usage: startup_test.py ZORVIK VERSION
"""
import os
import subprocess
import sys
import tempfile

ZORVIK, VERSION = sys.argv[1], sys.argv[2]


def run(args, env_extra=None):
    # No display of any kind: the variables a desktop session or a test sets are removed.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(env_extra or {})
    with tempfile.TemporaryDirectory() as work:
        return subprocess.run([ZORVIK] + args, capture_output=True, env=env, cwd=work,
                              timeout=60)


failures = []


def check(condition, what, result):
    if not condition:
        failures.append(f"{what}: status {result.returncode}, out {result.stdout!r}, "
                        f"err {result.stderr!r}")


for option in ("--help", "-h"):
    r = run([option])
    text = r.stdout.decode("utf-8")
    check(r.returncode == 0 and "Использование: zorvik" in text and "--version" in text
          and r.stderr == b"", option, r)

for option in ("--version", "-v"):
    r = run([option, "ignored.frc"])
    check(r.returncode == 0 and r.stdout == f"zorvik {VERSION}\n".encode()
          and r.stderr == b"", option, r)

for args in ([], ["picture.frc"]):
    r = run(args)
    err = r.stderr.decode("utf-8", "replace")
    check(r.returncode == 1 and r.stdout == b"" and err.count("\n") == 1
          and "дисплей" in err and err.startswith("zorvik: "), f"no display {args}", r)

# A DISPLAY whose X server does not answer made Qt abort in its platform plugin (status 134).
r = run([], {"DISPLAY": ":987"})
err = r.stderr.decode("utf-8", "replace")
check(r.returncode == 1 and err.count("\n") == 1 and "«:987»" in err
      and err.startswith("zorvik: "), "unreachable display", r)

# Unknown options are a usage error, before any display is looked for; Qt's own options and
# documents after "--" go on to the window (here: no display).
for args in (["--bogus"], ["-x", "picture.frc"], ["picture.frc", "--set=1"], ["-"]):
    r = run(args)
    err = r.stderr.decode("utf-8", "replace")
    check(r.returncode == 2 and r.stdout == b"" and err.count("\n") == 1
          and f"«{args[0] if args[0].startswith('-') else args[1]}»" in err
          and err.startswith("zorvik: "), f"unknown option {args}", r)
# An option or a display name as typed reaches the terminal with its controls as escapes.
r = run(["--bogus\x1b]0;TITLE\x07"])
check(r.returncode == 2 and b"\x1b" not in r.stderr and b"\x07" not in r.stderr
      and "«--bogus\\x1B]0;TITLE\\x07»" in r.stderr.decode("utf-8", "replace"),
      "an unknown option with controls", r)
r = run([], {"DISPLAY": ":987\x1b[2J"})
check(r.returncode == 1 and b"\x1b" not in r.stderr
      and "«:987\\x1B[2J»" in r.stderr.decode("utf-8", "replace"), "a display with controls", r)
for args in (["-style", "fusion"], ["--style=fusion", "a.frc"], ["-geometry", "-10+10"],
             ["-reverse"], ["--", "--bogus"], ["a.frc", "b.frc"]):
    r = run(args)
    err = r.stderr.decode("utf-8", "replace")
    check(r.returncode == 1 and "дисплей" in err, f"accepted {args}", r)

if failures:
    print("\n".join(failures))
    sys.exit(1)
