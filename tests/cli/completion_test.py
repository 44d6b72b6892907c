#!/usr/bin/env python3
"""The bash completion of both programs, as bash runs it: each script is sourced and its
function called with COMP_WORDS and COMP_CWORD as bash sets them on a Tab, in a folder of
fixtures, and COMPREPLY is compared with what the program's own --help and --list say.

usage: completion_test.py ZORVIK_RENDER COMPLETIONS_DIR
"""
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

RENDER, COMPLETIONS = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2]).resolve()
TWO_SYSTEMS = """lsys 1
name: Koch curve
n=1, δ=60°
ω: F
F → F+F--F+F

name: Dragon
n=2, δ=90°
ω: FX
X → X+YF+
Y → -FX-Y
"""
failures = []


def complete(program, words, cword, folder):
    """COMPREPLY for the line of words with the cursor at the end of words[cword]."""
    # The program as the user typed it, here its path in the build: --list runs it.
    typed = [RENDER if program == "zorvik-render" else program] + words[1:]
    script = (f"source {shlex.quote(str(COMPLETIONS / program))}\n"
              f"COMP_WORDS=({' '.join(shlex.quote(w) for w in typed)})\n"
              f"COMP_CWORD={cword}\n"
              f"COMP_LINE={shlex.quote(' '.join(typed))}\n"
              f"COMP_POINT=${{#COMP_LINE}}\n"
              f"$(complete -p {program} | sed 's/.*-F \\([^ ]*\\) .*/\\1/') "
              f"{program} {shlex.quote(words[cword])} {shlex.quote(words[cword - 1])}\n"
              "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=folder,
                            capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        failures.append(f"{words}: bash said {result.returncode} {result.stderr.strip()}")
    return sorted(line for line in result.stdout.split("\n") if line)


def help_options(text):
    """Every option name --help lists: the words starting with a dash at the start of its
    option lines."""
    names = set()
    for line in text.splitlines():
        match = re.match(r"\s+(-[^\s,]+)(?:,\s*(-[^\s,]+))?", line)
        if match:
            names.update(n for n in match.groups() if n)
    return names


with tempfile.TemporaryDirectory(prefix="zorvik-completion-") as work:
    folder = Path(work)
    for name in ("plants.lsys", "Star.FRC", "picture.png", "fractint.l", "steps.ini",
                 "notes.txt"):
        (folder / name).write_text("")
    (folder / "plants.lsys").write_text(TWO_SYSTEMS)
    (folder / "drawings").mkdir()
    listed = subprocess.run([RENDER, str(folder / "plants.lsys"), "--list"], capture_output=True,
                            text=True).stdout.split("\n")
    listed = [line for line in listed if line]
    if len(listed) != 2:
        failures.append(f"the fixture lists {listed}, not two systems")
    usage = subprocess.run([RENDER, "--help"], capture_output=True, text=True).stdout
    options = help_options(usage)
    if "--line-width" not in options or "-o" not in options:
        failures.append(f"--help read as {sorted(options)}")

    documents = ["Star.FRC", "drawings/", "fractint.l", "picture.png", "plants.lsys"]
    # (words of the line, the one the cursor ends, what is offered)
    cases = [
        # Every option of the table, and nothing else.
        (["zorvik-render", "-"], 1, sorted(options)),
        (["zorvik-render", "--fo"], 1, ["--format"]),
        (["zorvik-render", "--format", ""], 2, ["bmp", "pdf", "png", "svg"]),
        # As bash splits --format=p: "--format", "=", "p".
        (["zorvik-render", "--format", "=", "p"], 3, ["pdf", "png"]),
        (["zorvik-render", "--format", "="], 2, ["bmp", "pdf", "png", "svg"]),
        (["zorvik-render", "--page", "l"], 2, ["Letter"]),
        # The names of the document on the line, before the option or after it; a name with
        # a blank quoted as the shell reads it back.
        (["zorvik-render", "plants.lsys", "--system", ""], 3, sorted(["Dragon", "Koch\\ curve"])),
        (["zorvik-render", "--system", "k", "plants.lsys"], 2, ["Koch\\ curve"]),
        (["zorvik-render", "--size", "800x600", "plants.lsys", "--system", "D"], 5, ["Dragon"]),
        (["zorvik-render", "--system", ""], 2, []),
        # Documents: the four kinds in any case, and folders; the value of a size is no
        # document and no option.
        (["zorvik-render", ""], 1, documents),
        (["zorvik-render", "-o", "out.png", "--size", "", "x"], 4, []),
        (["zorvik-render", "--ini", ""], 2, ["drawings/", "steps.ini"]),
        (["zorvik-render", "-o", "n"], 2, ["notes.txt"]),
        # After "--" every word is a document.
        (["zorvik-render", "--", "-"], 2, []),
        (["zorvik-render", "--", ""], 2, documents),
        (["zorvik", "--"], 1, ["--help", "--version"]),
        (["zorvik", "--h"], 1, ["--help"]),
        (["zorvik", "-platform", ""], 2, []),
        (["zorvik", "-st"], 1, ["-style", "-stylesheet"]),
        (["zorvik", "p"], 1, ["picture.png", "plants.lsys"]),
    ]
    for words, cword, want in cases:
        got = complete(words[0], words, cword, folder)
        # bash appends the slash of a folder itself (compopt -o filenames).
        got = [g + "/" if (folder / g).is_dir() else g for g in got]
        if got != sorted(want):
            failures.append(f"{words} at {cword}: {got}, not {sorted(want)}")

    # The window: its own options and Qt's, as its --help names them.
    window = complete("zorvik", ["zorvik", "-"], 1, folder)
    for name in ("--help", "-h", "--version", "-v", "-platform", "-style", "-geometry"):
        if name not in window:
            failures.append(f"zorvik - does not offer {name}: {window}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
