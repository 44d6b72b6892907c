"""Times whole processes of zorvik-render in pairs run in turn (A B A B ...) and writes the
medians and the median of the pair-by-pair ratios as JSON: the targets set on whole processes
(start, draw, file) rather than on the draw alone.

Usage: bench_process.py RENDER OUT_DIR OUT_JSON [NAIVE_RENDER]

NAIVE_RENDER is the straightforward Qt renderer of the built-in picture (built by scripts/bench
from the yardstick's source when it is there); without it that comparison is left out.
"""
import json
import os
import signal
import statistics
import sys
import threading
import time

SYSTEMS = {
    "hilbert": "lsys 1\nn=8, \u03b4=90\u00b0\n\u03c9: L\nL \u2192 +RF-LFL-FR+\nR \u2192 -LF+RFR+FL-\n",
    "koch-island": "lsys 1\nn=8, \u03b4=90\u00b0\n\u03c9: F-F-F-F\nF \u2192 F-F+F+FF-F-F+F\n",
    "snowflake-text": "lsys 1\nn=4, \u03b4=60\u00b0\n\u03c9: F++F++F\nF \u2192 F-F++F-F\n",
    "plant-1.27": "lsys 1\nn=5, \u03b4=25.7\u00b0\nseed: 1\nview: 0 0 40\n\u03c9: F\n"
                  "p1: F \u2192 F[+F]F[-F]F : .33\np2: F \u2192 F[+F]F : .33\n"
                  "p3: F \u2192 F[-F]F : .34\n",
}


# A run that takes longer than this is reported as missing its target, not waited for.
RUN_BOUND_S = 120


def run_once(command, env):
    """Wall seconds of one run, its output thrown away. Started by posix_spawn and reaped by
    wait4: timed through subprocess.run the same commands took up to twice as long on this
    machine (both the program and the yardstick), and the pairs with them."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(command[0], command, env,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                           (os.POSIX_SPAWN_DUP2, devnull, 2)])
    finally:
        os.close(devnull)
    timer = threading.Timer(RUN_BOUND_S, os.kill, (pid, signal.SIGKILL))
    timer.start()
    try:
        _, status, _ = os.wait4(pid, 0)
    finally:
        timer.cancel()
    elapsed = time.perf_counter() - started
    if os.WIFSIGNALED(status):
        raise RuntimeError(f"no end within {RUN_BOUND_S} s: {' '.join(command)}")
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"exit {os.waitstatus_to_exitcode(status)}: {' '.join(command)}")
    return elapsed


def paired(a, b, env):
    """Medians of A and B and the median of A/B taken pair by pair; the number of pairs
    follows the cost of one pair (the first, a warm-up, is not counted)."""
    first = run_once(a, env) + run_once(b, env)
    pairs = 11 if first < 0.5 else 5 if first < 3 else 3
    times_a, times_b, ratios = [], [], []
    for _ in range(pairs):
        ta = run_once(a, env)
        tb = run_once(b, env)
        times_a.append(ta)
        times_b.append(tb)
        ratios.append(ta / tb)
    return {"a_ms": 1e3 * statistics.median(times_a), "b_ms": 1e3 * statistics.median(times_b),
            "ratio": statistics.median(ratios), "pairs": pairs}


def main():
    render, out_dir, out_json = sys.argv[1:4]
    naive = sys.argv[4] if len(sys.argv) > 4 else None
    os.makedirs(out_dir, exist_ok=True)
    for name, text in SYSTEMS.items():
        with open(os.path.join(out_dir, name + ".lsys"), "w", encoding="utf-8") as f:
            f.write(text)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=out_dir)
    image = os.path.join(out_dir, "picture")

    def text(name, depth):
        return [render, os.path.join(out_dir, name + ".lsys"), "--set", f"depth={depth}",
                "-o", f"{image}-{name}-{depth}.png"]

    def frc(depth, *options):
        return [render, "--set", f"depth={depth}", *options, "-o",
                f"{image}-frc-{depth}{''.join(options)}.png"]

    # (key, A, B): A's time over B's.
    cases = [
        ("hilbert 12/10", text("hilbert", 12), text("hilbert", 10)),
        ("koch-island 10/8", text("koch-island", 10), text("koch-island", 8)),
        ("snowflake-text 16/12", text("snowflake-text", 16), text("snowflake-text", 12)),
        ("snowflake-text 30/10", text("snowflake-text", 30), text("snowflake-text", 10)),
        ("snowflake-text 100/10", text("snowflake-text", 100), text("snowflake-text", 10)),
        ("plant-1.27 12/4", text("plant-1.27", 12), text("plant-1.27", 4)),
        ("frc fit 15/9", frc(15, "--fit"), frc(9, "--fit")),
    ]
    if naive:
        # The default view at depth 10 into an 800x600 BMP, against the straightforward
        # renderer of the same picture (its own start point and scale are the default view's).
        ours = [render, "--set", "depth=10", "-o", image + "-frc-10.bmp"]
        theirs = [naive, "10", "-37000", "21000", "133000", "800", "600", image + "-naive.bmp"]
        cases.append(("frc view 10 bmp vs naive", ours, theirs))
    results = {}
    for key, a, b in cases:
        try:
            results[key] = paired(a, b, env)
        except RuntimeError as problem:
            results[key] = {"error": str(problem)}
        print(f"  {key}: {results[key]}", file=sys.stderr)
    with open(out_json, "w", encoding="utf-8") as f:
        json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
