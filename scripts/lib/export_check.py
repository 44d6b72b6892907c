#!/usr/bin/python3
"""Draws the examples as PNG, SVG and PDF with zorvik-render, checks the SVG and the PDF with
their own validators (xmllint, qpdf --check), renders them with other programs and compares
each rendering's dark pixels with the PNG's.

    export_check.py --render build/bin/zorvik-render [--renderers rsvg,pdftoppm,mutool]
                    [--size 800x600] [--tolerance 5] [--examples DIR] [--keep DIR]

The PDF is made so that it draws what the PNG draws: its grid is the PNG's pixels (--dpi 96,
a page whose inside is the PNG's size), and it is rendered at 96 dpi with its default lines of
half a point (two thirds of such a pixel), so the check also shows that they stay dark.
A pixel is dark when its grey is below half; the PNG's one-pixel frame is left out. Prints one line per example and renderer and the
largest difference, and exits 1 when a file fails its validator, a renderer fails, or a
rendering's dark pixels differ from the PNG's by more than the tolerance (percent).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

MM_PER_INCH = 25.4
SCREEN_DPI = 96
MARGINS_MM = 20  # the PDF's 10 mm on each side
DARK = 128


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **kwargs)


def dark_pixels(path, box):
    """Dark pixels inside box (left, top, right, bottom): the PNG's area without its one-pixel
    frame, which the SVG and the PDF do not draw."""
    image = Image.open(path).convert("L").crop(box)
    return sum(count for value, count in enumerate(image.histogram()) if value < DARK)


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
    return run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                "--force-device-scale-factor=1", "--user-data-dir=" + os.path.dirname(out) +
                "/chromium-profile", "--window-size=%d,%d" % (width, height),
                "--screenshot=" + out, "file://" + os.path.abspath(svg)])


def render_pdftoppm(pdf, out, width, height):
    prefix = out[:-4]
    result = run(["pdftoppm", "-r", str(SCREEN_DPI), "-gray", "-png", "-singlefile", pdf, prefix])
    return result


def render_mutool(pdf, out, width, height):
    return run(["mutool", "draw", "-q", "-r", str(SCREEN_DPI), "-c", "gray", "-o", out, pdf])


RENDERERS = {
    "rsvg": ("svg", render_rsvg),
    "inkscape": ("svg", render_inkscape),
    "chromium": ("svg", render_chromium),
    "pdftoppm": ("pdf", render_pdftoppm),
    "mutool": ("pdf", render_mutool),
}


def examples(folder):
    with open(os.path.join(folder, "index.txt"), encoding="utf-8") as index:
        for line in index:
            name = line.split("\t")[0].strip()
            if name:
                yield os.path.join(folder, name)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", default=os.path.join(root, "build/bin/zorvik-render"))
    parser.add_argument("--examples", default=os.path.join(root, "examples"))
    parser.add_argument("--renderers", default="rsvg,pdftoppm,mutool")
    parser.add_argument("--size", default="800x600")
    parser.add_argument("--tolerance", type=float, default=5.0)
    parser.add_argument("--keep", help="write the files into this folder and keep them")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    renderers = [r for r in args.renderers.split(",") if r]
    for r in renderers:
        if r not in RENDERERS:
            parser.error("unknown renderer '%s' (known: %s)" % (r, ", ".join(RENDERERS)))
    # The page whose inside at 96 dpi is the PNG's size, half a pixel to spare for the floor.
    page_mm = [(side + 0.5) * MM_PER_INCH / SCREEN_DPI + MARGINS_MM for side in (width, height)]
    page = "%.6fx%.6fmm" % tuple(page_mm)
    # The area inside the frame, on the PNG and the SVG's renderings, and where the PDF centres
    # it on its page at 96 dpi.
    inside = (1, 1, width - 1, height - 1)
    left, top = (round((mm / MM_PER_INCH * SCREEN_DPI - side) / 2)
                 for mm, side in zip(page_mm, (width, height)))
    on_page = (left + 1, top + 1, left + width - 1, top + height - 1)
    work = args.keep or tempfile.mkdtemp(prefix="zorvik-export-check-")
    os.makedirs(work, exist_ok=True)
    failures = []
    worst = {r: 0.0 for r in renderers}
    try:
        for document in examples(args.examples):
            base = os.path.join(work, os.path.splitext(os.path.basename(document))[0])
            files = {"png": base + ".png", "svg": base + ".svg", "pdf": base + ".pdf"}
            for kind, extra in (("png", ["--size", args.size]), ("svg", ["--size", args.size]),
                                ("pdf", ["--page", page, "--dpi", str(SCREEN_DPI)])):
                result = run([args.render, document, "-o", files[kind]] + extra)
                if result.returncode != 0:
                    failures.append("%s: zorvik-render -o %s: %s" % (document, kind,
                                                                       result.stdout.strip()))
            if not all(os.path.exists(f) for f in files.values()):
                continue
            for check in (["xmllint", "--noout", "--huge", files["svg"]],
                          ["qpdf", "--check", files["pdf"]]):
                result = run(check)
                if result.returncode != 0:
                    failures.append("%s: %s: %s" % (document, check[0], result.stdout.strip()))
            reference = dark_pixels(files["png"], inside)
            cells = []
            for r in renderers:
                source, render = RENDERERS[r]
                out = "%s.%s.png" % (base, r)
                result = render(files[source], out, width, height)
                if result.returncode != 0 or not os.path.exists(out):
                    failures.append("%s: %s failed: %s" % (document, r, result.stdout.strip()))
                    cells.append("%s failed" % r)
                    continue
                seen = dark_pixels(out, on_page if source == "pdf" else inside)
                difference = 100.0 * (seen - reference) / max(reference, 1)
                worst[r] = max(worst[r], abs(difference))
                cells.append("%s %d (%+.1f%%)" % (r, seen, difference))
                if abs(difference) > args.tolerance:
                    failures.append("%s: %s has %d dark pixels, the PNG %d (%+.1f%%)" %
                                    (document, r, seen, reference, difference))
            print("%-34s png %7d   %s" % (os.path.basename(document), reference, "   ".join(cells)))
        print("largest difference: " +
              ", ".join("%s %.1f%%" % (r, worst[r]) for r in renderers))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
