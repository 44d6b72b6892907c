#!/usr/bin/python3
"""Checks zorvik-render's .frc and settings files against a writer of the formats of its own.

Usage: independent_writer_test.py ZORVIK_RENDER TMPDIR

Random pictures are given to zorvik-render with --set and written with --save-frc and
--save-ini; the bytes must equal what this script writes from the same values. Files written
by this script must come back byte for byte from `zorvik-render X.frc --save-frc Y.frc`.
"""
import math
import os
import random
import struct
import subprocess
import sys

RENDER = sys.argv[1]
TMP = sys.argv[2]
STRING_FIELDS = ("atom", "fString", "xString", "yString")
INT_FIELDS = ("x0", "y0", "scale", "depth")
DOUBLE_FIELDS = ("angle", "startAngle")
LENGTHS = (0, 1, 7, 254, 255, 256, 65533, 65534, 65535, 70000)


def frc_string(data):
    n = len(data)
    if n < 255:
        prefix = struct.pack("<B", n)
    elif n < 65534:
        prefix = b"\xff" + struct.pack("<H", n)
    else:
        prefix = b"\xff\xff\xff" + struct.pack("<I", n)
    return prefix + data


def frc_bytes(p):
    return b"".join([
        frc_string(p["atom"]), struct.pack("<d", p["angle"]),
        frc_string(p["fString"]), struct.pack("<i", p["scale"]),
        frc_string(p["xString"]), struct.pack("<i", p["depth"]),
        frc_string(p["yString"]), struct.pack("<i", p["x0"]),
        struct.pack("<d", p["startAngle"]), struct.pack("<i", p["y0"]),
    ])


def ini_bytes(p, move=1000, rotate=10.0, zoom=1000):
    # A C++ text stream's default double output is printf's %g.
    def g(x):
        return ("%g" % x).encode()
    lines = [str(move).encode(), g(rotate), str(zoom).encode(), b"endl",
             p["atom"], p["fString"], p["xString"], p["yString"], g(p["angle"]),
             str(p["x0"]).encode(), str(p["y0"]).encode(), str(p["scale"]).encode(),
             g(p["startAngle"]), str(p["depth"]).encode()]
    return b"\n".join(lines)


def random_double(rng):
    special = [25.714285714285715, -0.0, 0.0, math.inf, -math.inf, 5e-324, 1e-05, 60.0]
    if rng.random() < 0.3:
        return rng.choice(special)
    while True:
        value = struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
        if not math.isnan(value):  # NaN has no text that keeps its payload
            return value


def random_string(rng, text_only, letters):
    n = rng.choice(LENGTHS) if rng.random() < 0.5 else rng.randrange(0, 300)
    # No NUL: a command-line argument cannot hold one. The settings file keeps a string on
    # one line, so it cannot hold a line end either.
    banned = {0, 10, 13} if text_only else {0}
    if not letters:
        banned |= set(b"FXY")
    alphabet = bytes(b for b in range(256) if b not in banned)
    return bytes(rng.choice(alphabet) for _ in range(n))


def random_picture(rng, text_only=False):
    # zorvik-render draws the picture after writing it. Strings with the letters F, X and Y
    # get a depth of at most 0, which draws the atom alone; without them any depth draws in
    # time linear in the atom. So every field still takes values from its whole range.
    letters = rng.random() < 0.5
    p = {name: random_string(rng, text_only, letters) for name in STRING_FIELDS}
    for name in INT_FIELDS:
        p[name] = rng.choice([-2**31, 2**31 - 1, 0, -1, rng.randrange(-2**31, 2**31)])
    if letters:
        p["depth"] = rng.choice([-2**31, -1, 0, rng.randrange(-2**31, 1)])
    for name in DOUBLE_FIELDS:
        p[name] = random_double(rng)
    return p


def set_args(p):
    args = []
    for name in STRING_FIELDS:
        args += [b"--set", name.encode() + b"=" + p[name]]
    for name in INT_FIELDS:
        args += [b"--set", ("%s=%d" % (name, p[name])).encode()]
    for name in DOUBLE_FIELDS:
        args += [b"--set", ("%s=%r" % (name, p[name])).encode()]
    return args


def run(args):
    result = subprocess.run([RENDER.encode()] + args, capture_output=True)
    if result.returncode != 0:
        raise SystemExit("zorvik-render failed (%d): %s" % (result.returncode,
                                                          result.stderr.decode(errors="replace")))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def describe(p):
    return {k: (v if not isinstance(v, bytes) else "%d bytes" % len(v)) for k, v in p.items()}


def main():
    os.makedirs(TMP, exist_ok=True)
    rng = random.Random(20261220)
    frc_out = os.path.join(TMP, "out.frc")
    ini_out = os.path.join(TMP, "out.ini")
    source = os.path.join(TMP, "source.frc")
    failures = 0
    for i in range(40):
        p = random_picture(rng, text_only=(i % 2 == 1))
        # A string with a line end cannot go into a settings file, so only the text records
        # are written as one (the renderer refuses the others).
        outputs = [b"--save-frc", frc_out.encode()]
        if i % 2 == 1:
            outputs += [b"--save-ini", ini_out.encode()]
        run(set_args(p) + outputs)
        if read(frc_out) != frc_bytes(p):
            print("record %d: --save-frc differs for %s" % (i, describe(p)))
            failures += 1
        if i % 2 == 1 and read(ini_out) != ini_bytes(p):
            print("record %d: --save-ini differs for %s" % (i, describe(p)))
            failures += 1

        q = random_picture(rng)
        with open(source, "wb") as f:
            f.write(frc_bytes(q))
        run([source.encode(), b"--save-frc", frc_out.encode()])
        if read(frc_out) != read(source):
            print("record %d: X.frc --save-frc Y.frc changed the file for %s" % (i, describe(q)))
            failures += 1
    if failures:
        raise SystemExit("%d mismatches" % failures)
    print("40 records, every file identical")


if __name__ == "__main__":
    main()
