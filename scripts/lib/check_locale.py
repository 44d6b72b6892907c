#!/usr/bin/env python3
"""Rejects conversions of decimals that follow the C library's locale in the Qt-free code.

The window runs under the session's locale (Qt calls setlocale(LC_ALL, "")): under a Russian
or German one strtod reads "0.6" as 0 and printf writes 0.5 as "0,5". The Qt-free libraries
read and write decimals through zorvik/core/Decimal.h, std::from_chars and std::to_chars,
which know no locale. This check finds, outside comments:
  1. strtod, strtof, strtold, atof, stod, stof, stold and their wide forms;
  2. a printf- or scanf-family call whose format has %f, %e, %g or %a (any case, any flags);
  3. std::to_string of a floating value, where the argument shows it (a decimal literal, a
     float or double cast): the type of a variable is out of its reach;
  4. a string or file stream in a file that never calls imbue (the stream would follow the
     C++ global locale).
Prints file:line: reason for each and exits 1 if there is one.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
QT_FREE = ["platform/core", "platform/device", "engine", "document", "export", "tools"]

READERS = re.compile(r"\b(strtod|strtof|strtold|wcstod|wcstof|wcstold|atof|stod|stof|stold)\s*\(")
FORMATTED = re.compile(r"\b(v?[fs]?n?printf|dprintf|v?[fs]?scanf)\s*\(")
TO_STRING = re.compile(r"\bto_w?string\s*\(")
FLOATING = re.compile(r"(?<![\w.])(\d+\.\d*|\.\d+|\d+[eE][-+]?\d+)|\b(double|float)\b")
STREAM = re.compile(r"\b(?:std::)?(?:basic_)?(?:o|i)?(?:stringstream|fstream)\b\s*[\w{(]")
CONVERSION = re.compile(r"%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|j|z|t)?(.)")


def split_source(text):
    """The code with comments blanked and string contents blanked (lines kept), and the string
    literals as (offset in the code, contents)."""
    code = []
    strings = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            code.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            code.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('"', i + 1) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i + 2)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            end = n if end < 0 else end + len(delimiter)
            strings.append((sum(map(len, code)), text[open_paren + 1:end - len(delimiter)]))
            code.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A string or character literal; an apostrophe after a digit separates digits.
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                strings.append((sum(map(len, code)), text[i + 1:j]))
            code.append(c + re.sub(r"[^\n]", " ", text[i + 1:j]) + c)
            i = j + 1
        else:
            code.append(c)
            i += 1
    return "".join(code), strings


def closing_paren(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def floating_conversion(format_text):
    for match in CONVERSION.finditer(format_text.replace("%%", "")):
        if match.group(1) in "fFeEgGaA":
            return match.group(0)
    return None


def check_file(path, relative):
    with open(path, encoding="utf-8") as f:
        code, strings = split_source(f.read())

    def line(offset):
        return code.count("\n", 0, offset) + 1

    faults = []
    for match in READERS.finditer(code):
        faults.append((line(match.start()), f"{match.group(1)} reads by the locale: use "
                       "std::from_chars or zorvik::ReadUnsignedDecimal"))
    for match in FORMATTED.finditer(code):
        end = closing_paren(code, match.end() - 1)
        text = "".join(s for at, s in strings if match.end() <= at < end)
        conversion = floating_conversion(text)
        if conversion:
            faults.append((line(match.start()), f"{match.group(1)} with {conversion} writes by "
                           "the locale: use zorvik::GeneralDecimal, FixedDecimal or "
                           "std::to_chars"))
    for match in TO_STRING.finditer(code):
        end = closing_paren(code, match.end() - 1)
        if FLOATING.search(code[match.end():end]):
            faults.append((line(match.start()), "std::to_string of a floating value writes by "
                           "the locale: use std::to_chars"))
    streams = list(STREAM.finditer(code))
    if streams and ".imbue(" not in code:
        for match in streams:
            faults.append((line(match.start()), "a stream without imbue(std::locale::classic())"))
    return [f"{relative}:{number}: {reason}" for number, reason in sorted(faults)]


def main():
    faults = []
    for folder in QT_FREE:
        for directory, _, names in sorted(os.walk(os.path.join(ROOT, folder))):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(directory, name)
                    faults += check_file(path, os.path.relpath(path, ROOT))
    for fault in faults:
        print(fault)
    print(f"locale: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
