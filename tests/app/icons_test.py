#!/usr/bin/env python3
"""The icons written for the hicolor theme: every size a desktop asks for, each PNG exactly of
its folder's size and not empty, and an SVG that holds the same picture as the 32-pixel icon.

usage: icons_test.py ICON_DIR
"""
import re
import sys
from pathlib import Path

from PIL import Image

ICONS = Path(sys.argv[1])
SIZES = (16, 32, 48, 64, 128, 256)
failures = []

ICON_NAMES = (("apps", "zorvik"), ("mimetypes", "application-x-zorvik"),
              ("mimetypes", "text-x-zorvik-lsys"), ("mimetypes", "text-x-zorvik-collection"))
for context, name in ICON_NAMES:
    for size in SIZES:
        path = ICONS / f"{size}x{size}" / context / f"{name}.png"
        if not path.is_file():
            failures.append(f"missing {path}")
            continue
        image = Image.open(path).convert("RGBA")
        if image.size != (size, size):
            failures.append(f"{path}: {image.size}, not {size}x{size}")
        if image.getbbox() is None:
            failures.append(f"{path}: every pixel is transparent")
    # The pixel art is enlarged in whole blocks: 64 is the 32-pixel icon twice over, pixel for
    # pixel, so its edges are as sharp as the program's.
    small = Image.open(ICONS / "32x32" / context / f"{name}.png").convert("RGBA")
    large = Image.open(ICONS / "64x64" / context / f"{name}.png").convert("RGBA")
    if small.resize((64, 64), Image.NEAREST).tobytes() != large.tobytes():
        failures.append(f"{name}: the 64-pixel icon is not the 32-pixel one in 2x2 blocks")

    svg = (ICONS / "scalable" / context / f"{name}.svg").read_text()
    if 'viewBox="0 0 32 32"' not in svg:
        failures.append(f"{name}.svg: no 32 by 32 view box")
    # Every opaque pixel of the 32-pixel icon is covered by exactly one rectangle of its colour.
    covered = {}
    for x, y, w, colour in re.findall(
            r'<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>', svg):
        for dx in range(int(w)):
            key = (int(x) + dx, int(y))
            if key in covered:
                failures.append(f"{name}.svg: pixel {key} drawn twice")
            covered[key] = colour
    for y in range(32):
        for x in range(32):
            r, g, b, a = small.getpixel((x, y))
            want = f"{r:02x}{g:02x}{b:02x}" if a else None
            if covered.get((x, y)) != want:
                failures.append(f"{name}.svg: pixel {(x, y)} is {covered.get((x, y))}, "
                                f"the icon has {want}")
                break

if failures:
    print("\n".join(failures[:20]))
    sys.exit(1)
