#!/usr/bin/python3
"""Draws the examples as BMP, SVG and PDF with zorvik-render, checks the SVG and the PDF with
their own validators (xmllint, qpdf --check), renders them with other programs and compares
each rendering with the BMP: its inked pixels, its colours, its line width and its blur.

    export_check.py --render build/bin/zorvik-render [--renderers rsvg,pdftoppm,mutool]
                    [--size 800x600[,4000x3000...]] [--tolerance 30] [--axis-tolerance 2]
                    [--pdf-axis-tolerance 5] [--blur 5] [--pdf-line-width PT] [--pens]
                    [--collection FILE.l]... [--examples DIR] [--only REGEX] [--keep DIR]

What is drawn: every example of the folder's index.txt, every system of a text example (.lsys,
.l), every system of each --collection, and with --pens a card of six squares drawn with pens
1 to 6 pixels wide in colours (pens.lsys), at each --size. The BMP (32 bits, in colour) is the
reference: it holds exactly the pixels the PNG export writes in grey. The PDF is made so that
it draws what the BMP draws: its grid is the BMP's pixels (--dpi 96, a page whose inside is the
BMP's size), rendered at 96 dpi; its lines are the default half point (two thirds of such a
pixel) unless --pdf-line-width gives another width (0.74, a hair under one pixel, covers the
pixels of a line on their centres whole, and no more in ghostscript, which darkens every pixel
a line touches: there blur means what it means in the SVG).

The measures, each inside the BMP's one-pixel frame (the SVG and the PDF do not draw it):
- inked: pixels darker than grey 128, against the BMP's (percent); also the share of either
  picture's inked pixels that have an inked pixel of the other within one pixel ("near"), which
  shows that the lines lie in the same places.
- colour: each pixel that is not the background is put in the class of the palette colour whose
  direction from white it has (a half-covered pixel of a colour lies on the way from white to
  it; the greys and black share one class). The figure is the largest difference, in points of
  percent, between the BMP's and the rendering's share of a class: a line in the wrong colour
  moves it by its whole share, anti-aliasing by little.
- width: the commonest length of the runs of covered pixels (darkest channel below 128) across
  rows and columns, which is the pen's width in pixels wherever lines run along the axes.
- blur: the share of half-tone pixels (covered between 32/255 and 224/255, grey 32 to 224 for
  black) among the pixels with any ink, above the BMP's own (whose grey colours count too).

A picture is axis-parallel when each of its segments (--segments) runs along x or y. For those,
given --axis-tolerance, the inked pixels must match within it (--pdf-axis-tolerance for the
PDF's readers), the colours within it too (points), the width exactly and, in the SVG's readers,
the blur within --blur (a PDF reader's blur is its own anti-aliasing of the line width the PDF
sets; it is reported). For every picture the inked pixels must match within --tolerance
(anti-aliased diagonals cover up to 1.4 pixels a step) and lie near the BMP's (--near). Exits 1
when a file fails its validator, a renderer fails, or a measure is out of its bound.

Inkscape rasterises with cairo, as librsvg does: its column is no independent reader, and the
summary says how many of its renderings are rsvg's pixel for pixel.
"""
import argparse
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from collections import Counter

from PIL import Image, ImageChops, ImageFilter

MM_PER_INCH = 25.4
SCREEN_DPI = 96
MARGINS_MM = 20  # the PDF's 10 mm on each side
# The PDF's page beyond the picture, in 96-dpi pixels: the margins' 75.6 and the part of a
# pixel that makes it whole; the grid (the whole pixels inside the margins) is the BMP's.
PAGE_EXTRA_PX = math.ceil(MARGINS_MM * SCREEN_DPI / MM_PER_INCH)
DARK = 128
# The text documents' 16 colours (GRAMMAR.md); the .frc pictures draw in black.
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85)]
INK_LEAST = 31 / 255  # less cover than this is background (grey above 224 for black)
FULL_LEAST = 224 / 255  # at least this is a full pixel (grey below 32 for black)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **kwargs)


def ink_direction(colour):
    """The unit vector from white to colour; None for white."""
    ink = [255 - c for c in colour]
    length = math.sqrt(sum(v * v for v in ink))
    return [v / length for v in ink] if length else None


# One class per direction: black and the greys are one.
CLASSES = {}
for _colour in PALETTE:
    _d = tuple(round(v, 6) for v in ink_direction(_colour))
    CLASSES.setdefault(_d, "#%02x%02x%02x" % _colour)


def classify(colour):
    """The class of a pixel, and how much of its class's colour covers it (0 to 1), or None for
    the background. The class's colour is the palette's darkest along that direction."""
    ink = [255 - c for c in colour]
    best, best_dot = None, -1.0
    for direction in CLASSES:
        dot = sum(a * b for a, b in zip(ink, direction))
        if dot > best_dot:
            best, best_dot = direction, dot
    if best is None or best_dot <= 0:
        return None
    # The full colour of the class reaches 255 in its largest channel of ink.
    full = 255 / max(best)
    cover = best_dot / full
    if cover < INK_LEAST:
        return None
    return best, min(cover, 1.0)


class Measure:
    """The figures of one picture inside box."""

    def __init__(self, path, box):
        image = Image.open(path).convert("RGB").crop(box)
        grey = image.convert("L")
        histogram = grey.histogram()
        self.inked = sum(histogram[:DARK])
        self.dark_mask = grey.point(lambda v: 255 if v < DARK else 0)
        self.pixels = image.size[0] * image.size[1]
        classes = Counter()
        half = 0
        ink = 0
        for count, colour in image.getcolors(image.size[0] * image.size[1]):
            found = classify(colour)
            if found is None:
                continue
            direction, cover = found
            classes[direction] += count
            ink += count
            if cover < FULL_LEAST:
                half += count
        self.ink = ink
        self.shares = {d: 100.0 * n / ink for d, n in classes.items()} if ink else {}
        self.blur = 100.0 * half / ink if ink else 0.0
        red, green, blue = image.split()
        darkest = ImageChops.darker(ImageChops.darker(red, green), blue)
        self.width = run_mode(darkest.point(lambda v: 255 if v < DARK else 0))
        self.image = image

    def colour_difference(self, other):
        """The largest difference of a class's share, in points, and that class's colour."""
        worst, which = 0.0, None
        for direction in set(self.shares) | set(other.shares):
            difference = abs(self.shares.get(direction, 0.0) - other.shares.get(direction, 0.0))
            if difference > worst:
                worst, which = difference, CLASSES[direction]
        return worst, which


RUN = re.compile(rb"\xff+")


def run_mode(mask):
    """The commonest length of the runs of 255 along rows and columns, 0 when there are none."""
    lengths = Counter()
    for picture in (mask, mask.transpose(Image.Transpose.ROTATE_90)):
        width = picture.size[0]
        data = picture.tobytes()
        for row in range(picture.size[1]):
            for found in RUN.finditer(data, row * width, (row + 1) * width):
                lengths[found.end() - found.start()] += 1
    return lengths.most_common(1)[0][0] if lengths else 0


def share_near(mask, other):
    """The percentage of mask's dark pixels that have a dark pixel of other within one pixel
    (the eight neighbours included): where a renderer puts a line a rounding away from where
    the BMP has it, or covers a diagonal with a different number of pixels, the pixels still
    meet; a line that is missing, wider than a pixel or in another place does not."""
    dark = mask.histogram()[255]
    if dark == 0:
        return 100.0
    near = ImageChops.darker(mask, other.filter(ImageFilter.MaxFilter(3))).histogram()[255]
    return 100.0 * near / dark


def render_rsvg(svg, out, width, height):
    return run(["rsvg-convert", "-b", "white", "-w", str(width), "-h", str(height), svg,
                "-o", out])


def render_inkscape(svg, out, width, height):
    return run(["inkscape", "--export-type=png", "--export-filename=" + out,
                "--export-background=white", "--export-background-opacity=1",
                "-w", str(width), "-h", str(height), svg],
               env=dict(os.environ, HOME=os.path.dirname(out)))


def render_chromium(svg, out, width, height):
    browser = shutil.which("chromium") or shutil.which("chromium-browser") or "chromium"
    profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=os.path.dirname(out))
    # Without the network flags Chromium keeps calling hosts a closed network refuses; the
    # sandbox is turned off only where Chromium refuses to start with it, as root.
    flags = ["--headless", "--disable-gpu", "--hide-scrollbars", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--force-device-scale-factor=1", "--user-data-dir=" + profile,
             "--window-size=%d,%d" % (width, height), "--screenshot=" + out]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    try:
        return run([browser] + flags + ["file://" + os.path.abspath(svg)])
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def render_pdftoppm(pdf, out, width, height):
    return run(["pdftoppm", "-r", str(SCREEN_DPI), "-png", "-singlefile", pdf, out[:-4]])


def render_mutool(pdf, out, width, height):
    return run(["mutool", "draw", "-q", "-r", str(SCREEN_DPI), "-c", "rgb", "-o", out, pdf])


def render_gs(pdf, out, width, height):
    # Without anti-aliasing; a pixel is painted when its centre is covered, not when the line
    # touches it at all (ghostscript's default widens a line of 3 pixels to 4), so that the
    # figures are the PDF's geometry rather than that rule's.
    return run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                "-r%d" % SCREEN_DPI, "-o", out, "-c", "0 0 .setfilladjust2", "-f", pdf])


RENDERERS = {
    "rsvg": ("svg", render_rsvg),
    "inkscape": ("svg", render_inkscape),
    "chromium": ("svg", render_chromium),
    "pdftoppm": ("pdf", render_pdftoppm),
    "mutool": ("pdf", render_mutool),
    "gs": ("pdf", render_gs),
}
LABELS = {"inkscape": "inkscape(cairo)"}


def systems(render, document):
    """Every system of a text document, or [None] for a picture."""
    if not document.endswith((".lsys", ".l")):
        return [None]
    result = run([render, document, "--list"])
    return [line for line in result.stdout.splitlines() if line.strip()] or [None]


def pictures(render, folder, collections):
    """(label, document, system) for each picture to draw."""
    documents = []
    with open(os.path.join(folder, "index.txt"), encoding="utf-8") as index:
        for line in index:
            name = line.split("\t")[0].strip()
            if name:
                documents.append(os.path.join(folder, name))
    for document in documents + list(collections):
        for system in systems(render, document):
            label = os.path.basename(document)
            yield (label + ":" + system if system else label), document, system


def axis_parallel(render, document, system_args):
    """Whether every segment drawn runs along x or y (within a hundredth of its length)."""
    result = subprocess.run([render, document, "--segments"] + system_args,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if result.returncode != 0:
        return False
    for line in result.stdout.splitlines():
        x1, y1, x2, y2 = (int(v) for v in line.split())
        dx, dy = abs(x2 - x1), abs(y2 - y1)
        if min(dx, dy) * 100 > max(dx, dy):
            return False
    return True


def write_pens(folder):
    """A card of six squares, one a system, drawn with pens 1 to 6 pixels wide in black and the
    first five colours: the axis-parallel lines where width and colour show whole (an even
    width is where a reader's pixels can come out a half pixel off)."""
    path = os.path.join(folder, "pens.lsys")
    lines = ["lsys 1"]
    for width in range(1, 7):
        lines += ["", "name: Pen %d" % width,
                  "axiom: %s%sF+F+F+F" % (";" * (width - 1), "_" * (width - 1)),
                  "angle: 90", "depth: 0"]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return path


def safe_name(label):
    return re.sub(r"[^A-Za-z0-9.-]+", "_", label)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", default=os.path.join(root, "build/bin/zorvik-render"))
    parser.add_argument("--examples", default=os.path.join(root, "examples"))
    parser.add_argument("--collection", action="append", default=[],
                        help="a .l or .lsys file: every one of its systems is drawn too")
    parser.add_argument("--renderers", default="rsvg,pdftoppm,mutool")
    parser.add_argument("--size", default="800x600", help="WxH, or several joined by commas")
    parser.add_argument("--tolerance", type=float, default=5.0,
                        help="largest difference of the inked pixels (percent)")
    parser.add_argument("--axis-tolerance", type=float,
                        help="the same for axis-parallel pictures, and their colours' "
                             "(points); --tolerance when not given")
    parser.add_argument("--pdf-axis-tolerance", type=float,
                        help="--axis-tolerance for the PDF's readers, which darken the pixels "
                             "a line ends in each in their own way; --axis-tolerance when not "
                             "given")
    parser.add_argument("--blur", type=float,
                        help="largest share of half-tone pixels above the BMP's (percent) in "
                             "the SVG of axis-parallel pictures; not checked when not given")
    parser.add_argument("--pdf-line-width", help="the PDF's --line-width (points)")
    parser.add_argument("--near", type=float, default=95.0,
                        help="least share (percent) of dark pixels within one pixel of the "
                             "other picture's, both ways")
    parser.add_argument("--keep", help="write the files into this folder and keep them")
    parser.add_argument("--pens", action="store_true",
                        help="draw the card of pens 1 to 6 pixels wide in colours too")
    parser.add_argument("--only", help="draw only the pictures whose label this regex finds")
    args = parser.parse_args()
    # A run that is stopped still removes its folder (a poster's files are large).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    axis_tolerance = args.tolerance if args.axis_tolerance is None else args.axis_tolerance
    pdf_axis_tolerance = (axis_tolerance if args.pdf_axis_tolerance is None
                          else args.pdf_axis_tolerance)
    sizes = []
    for size in args.size.split(","):
        try:
            sizes.append(tuple(int(v) for v in size.split("x")))
        except ValueError:
            parser.error("--size needs WxH, got '%s'" % size)
    renderers = [r for r in args.renderers.split(",") if r]
    for r in renderers:
        if r not in RENDERERS:
            parser.error("unknown renderer '%s' (known: %s)" % (r, ", ".join(RENDERERS)))
    work = args.keep or tempfile.mkdtemp(prefix="zorvik-export-check-")
    os.makedirs(work, exist_ok=True)
    failures = []
    # Per renderer and size: worst inked difference, colour, blur; width mismatches; near.
    summary = {}
    identical = [0, 0]  # inkscape's renderings that are rsvg's, of those compared
    try:
        collections = args.collection + ([write_pens(work)] if args.pens else [])
        items = [item for item in pictures(args.render, args.examples, collections)
                 if not args.only or re.search(args.only, item[0])]
        parallel = {}
        for label, document, system in items:
            system_args = ["--system", system] if system else []
            parallel[label] = axis_parallel(args.render, document, system_args)
        for width, height in sizes:
            # The page is a whole number of 96-dpi pixels (and a thousandth, against the
            # readers' rounding of its size) with the BMP's size inside its margins, so that
            # the PDF centres the BMP's pixels on the readers' pixels: a reader that puts the
            # page's bottom on its last row (poppler, ghostscript) would otherwise move every
            # line by the fraction of a pixel the page has beyond its last whole one.
            page_px = [side + PAGE_EXTRA_PX for side in (width, height)]
            page = "%.9fx%.9fmm" % tuple((px + 0.001) * MM_PER_INCH / SCREEN_DPI
                                         for px in page_px)
            inside = (1, 1, width - 1, height - 1)
            offset = PAGE_EXTRA_PX // 2
            on_page = (offset + 1, offset + 1, offset + width - 1, offset + height - 1)
            size_name = "%dx%d" % (width, height)
            print("== %s (inked against the BMP, colour in points, width in pixels, blur "
                  "above the BMP's; * axis-parallel)" % size_name)
            for label, document, system in items:
                # A text document's view is fitted to --size, whose default a PDF's page then
                # scales; --fit fits each output to its own area, the PDF to its page's grid.
                system_args = ["--system", system, "--fit"] if system else []
                base = os.path.join(work, safe_name(label) + "." + size_name)
                files = {"bmp": base + ".bmp", "svg": base + ".svg", "pdf": base + ".pdf"}
                pdf_args = ["--page", page, "--dpi", str(SCREEN_DPI)]
                if args.pdf_line_width:
                    pdf_args += ["--line-width", args.pdf_line_width]
                for kind, extra in (("bmp", ["--size", size_name]),
                                    ("svg", ["--size", size_name]), ("pdf", pdf_args)):
                    result = run([args.render, document, "-o", files[kind]] + system_args +
                                 extra)
                    if result.returncode != 0:
                        failures.append("%s: zorvik-render -o %s: %s" %
                                        (label, kind, result.stdout.strip()))
                if not all(os.path.exists(f) for f in files.values()):
                    continue
                for check in (["xmllint", "--noout", "--huge", files["svg"]],
                              ["qpdf", "--check", files["pdf"]]):
                    result = run(check)
                    if result.returncode != 0:
                        failures.append("%s: %s: %s" % (label, check[0], result.stdout.strip()))
                reference = Measure(files["bmp"], inside)
                axis = parallel[label]
                cells = []
                for r in renderers:
                    source, render = RENDERERS[r]
                    out = "%s.%s.png" % (base, r)
                    result = render(files[source], out, width, height)
                    if result.returncode != 0 or not os.path.exists(out):
                        failures.append("%s %s: %s failed: %s" %
                                        (label, size_name, r, result.stdout.strip()))
                        cells.append("%s failed" % r)
                        continue
                    seen = Measure(out, on_page if source == "pdf" else inside)
                    bound = pdf_axis_tolerance if source == "pdf" else axis_tolerance
                    tolerance = bound if axis else args.tolerance
                    if r == "inkscape" and os.path.exists(base + ".rsvg.png"):
                        identical[1] += 1
                        rsvg = Image.open(base + ".rsvg.png").convert("RGB")
                        if ImageChops.difference(
                                rsvg, Image.open(out).convert("RGB")).getbbox() is None:
                            identical[0] += 1
                    inked = 100.0 * (seen.inked - reference.inked) / max(reference.inked, 1)
                    colour, which = reference.colour_difference(seen)
                    blur = seen.blur - reference.blur
                    # Both ways: the BMP's pixels the rendering draws, and the rendering's
                    # pixels the BMP draws, each within one pixel.
                    near = min(share_near(reference.dark_mask, seen.dark_mask),
                               share_near(seen.dark_mask, reference.dark_mask))
                    figures = summary.setdefault((r, size_name), {
                        "inked": 0.0, "inked axis": 0.0, "colour": 0.0, "blur axis": 0.0,
                        "blur": 0.0, "width": [0, 0], "near": 100.0})
                    figures["inked axis" if axis else "inked"] = max(
                        figures["inked axis" if axis else "inked"], abs(inked))
                    figures["colour"] = max(figures["colour"], colour)
                    figures["blur axis" if axis else "blur"] = max(
                        figures["blur axis" if axis else "blur"], blur)
                    figures["width"][1] += 1
                    if seen.width == reference.width:
                        figures["width"][0] += 1
                    figures["near"] = min(figures["near"], near)
                    cells.append("%s %+.1f%% c%.1f w%d b%.1f%%" %
                                 (LABELS.get(r, r), inked, colour, seen.width, blur))
                    where = "%s %s: %s" % (label, size_name, LABELS.get(r, r))
                    if near < args.near:
                        failures.append("%s shares only %.1f%% of its dark pixels with the "
                                        "BMP within one pixel" % (where, near))
                    if abs(inked) > tolerance:
                        failures.append("%s has %d inked pixels, the BMP %d (%+.1f%%)" %
                                        (where, seen.inked, reference.inked, inked))
                    strict = axis and args.axis_tolerance is not None
                    if strict and colour > bound:
                        failures.append("%s: the share of %s differs by %.1f points" %
                                        (where, which, colour))
                    if strict and seen.width != reference.width:
                        failures.append("%s draws lines %d pixels wide, the BMP %d" %
                                        (where, seen.width, reference.width))
                    if axis and source == "svg" and args.blur is not None and blur > args.blur:
                        failures.append("%s has %.1f%% half-tone pixels, %.1f points above "
                                        "the BMP's" % (where, seen.blur, blur))
                print("%s%-40s bmp %7d w%d   %s" % ("*" if axis else " ", label[:40],
                                                   reference.inked, reference.width,
                                                   "   ".join(cells)), flush=True)
                if not args.keep:
                    # A poster's BMP is 48 MB: the files of one picture go once it is measured.
                    for leftover in os.listdir(work):
                        if leftover.startswith(os.path.basename(base) + "."):
                            os.remove(os.path.join(work, leftover))
        print("== largest differences (inked: axis-parallel / others; colour in points; "
              "widths that match; blur above the BMP's: axis-parallel / others; least near)")
        for (r, size_name), f in summary.items():
            print("%-16s %-10s inked %5.1f%% / %5.1f%%  colour %4.1f  width %d/%d  "
                  "blur %5.1f%% / %5.1f%%  near %5.1f%%" %
                  (LABELS.get(r, r), size_name, f["inked axis"], f["inked"], f["colour"],
                   f["width"][0], f["width"][1], f["blur axis"], f["blur"], f["near"]))
        if identical[1]:
            print("inkscape and rsvg both rasterise with cairo: %d of %d renderings are the "
                  "same pixels" % tuple(identical))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
