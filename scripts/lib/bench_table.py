"""Prints the table of a zorvik-bench run: segments per second of the program and the ratio to
the reference path measured in the same run, the targets, and the memory probe.

Usage: bench_table.py BENCH_JSON MEMORY_JSON [PROCESS_JSON]

PROCESS_JSON holds the whole processes timed by bench_process.py.
"""
import json
import sys


def load(path):
    with open(path) as f:
        return json.load(f)


def main():
    bench = load(sys.argv[1])
    memory = load(sys.argv[2])
    process = load(sys.argv[3]) if len(sys.argv) > 3 else {}
    # With repetitions the median of each case is used, else its one run.
    runs = {}
    medians = {}
    for b in bench["benchmarks"]:
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[b["run_name"]] = b
        else:
            runs.setdefault(b.get("run_name", b["name"]), b)
    runs.update(medians)
    # A case run a fixed number of times carries "/iterations:N" in its name.
    for name in list(runs):
        if "/iterations:" in name:
            runs.setdefault(name[: name.index("/iterations:")], runs[name])

    def ms(name):
        b = runs.get(name)
        if b is None:
            return None
        factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        return b["real_time"] * factor

    def rate(name):
        b = runs.get(name)
        return None if b is None else b.get("segments_per_s")

    def ratio(mode, shape, depth):
        ours = ms(f"{mode}/zorvik/{shape}/{depth}")
        ref = ms(f"{mode}/reference/{shape}/{depth}")
        return None if ours is None or ref is None else ref / ours

    def fmt_rate(value):
        if value is None:
            return "-"
        for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
            if value >= scale:
                return f"{value / scale:.3g}{unit}"
        return f"{value:.3g}"

    def fmt_ratio(value):
        return "-" if value is None else f"{value:.1f}x"

    def fmt_ms(value):
        return "-" if value is None else f"{value:.3g}"

    cases = [("snowflake", [6, 8, 10, 12, 13]), ("plant", [6, 7, 8, 9]),
             ("dragon", [12, 13, 14, 15, 16, 18])]
    print()
    print("Segments per second of the whole picture (k, M, G), and the ratio to the reference")
    print("path in the same run. view: the default view, warm (a repaint) and cold (first draw).")
    print()
    print("| picture | depth | segments | engine | vs ref | fit 800x600 | vs ref | view ms "
          "| view cold ms | view vs ref | export 1920x1080 ms | vs ref |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for shape, depths in cases:
        for depth in depths:
            names = [f"{m}/zorvik/{shape}/{depth}" for m in ("engine", "fit", "view", "view-cold", "export")]
            if not any(n in runs for n in names):
                continue
            segments = None
            for n in names:
                if n in runs:
                    segments = runs[n].get("segments")
                    break
            print(f"| {shape} | {depth} | {fmt_rate(segments)} "
                  f"| {fmt_rate(rate(names[0]))} | {fmt_ratio(ratio('engine', shape, depth))} "
                  f"| {fmt_rate(rate(names[1]))} | {fmt_ratio(ratio('fit', shape, depth))} "
                  f"| {fmt_ms(ms(names[2]))} | {fmt_ms(ms(names[3]))} "
                  f"| {fmt_ratio(ratio('view', shape, depth))} "
                  f"| {fmt_ms(ms(names[4]))} | {fmt_ratio(ratio('export', shape, depth))} |")

    print()
    print("Deep and wide pictures (ms; the ratio is the reference's time over the program's):")
    print()
    print("| case | program ms | reference ms | ratio | symbols visited | collapsed | table bytes |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    deep_rows = [(f"full/{{}}/snowflake/{d}", f"full/reference/snowflake/{d}", f"whole snowflake in 800x600, depth {d}") for d in (9, 11, 13)]
    deep_rows += [(f"deep/{{}}/snowflake/{d}", "deep/reference/snowflake/10", f"default view, depth {d} (reference: depth 10)") for d in (10, 20, 24, 40, 100)]
    deep_rows += [("wide/{}/koch/13", "wide/reference/koch/13", "Koch curve across 2^31, depth 13")]
    deep_rows += [("wide/{}/snowflake-out-and-back/13", "wide/reference/snowflake-out-and-back/13",
                   "snowflake out of the square and back, depth 13")]
    for pattern, ref_name, label in deep_rows:
        ours_name = pattern.format("zorvik")
        ours = ms(ours_name)
        if ours is None:
            continue
        ref = ms(ref_name)
        b = runs[ours_name]
        print(f"| {label} | {fmt_ms(ours)} | {fmt_ms(ref)} "
              f"| {fmt_ratio(None if ref is None else ref / ours)} "
              f"| {int(b.get('visited', 0))} | {int(b.get('collapsed', 0))} "
              f"| {int(b.get('table_bytes', 0))} |")

    print()
    print("Text systems: the quadratic Koch island in a view 40 steps wide, 800x600 (ms):")
    print()
    print("| case | ms | segments of the picture | segments sent |")
    print("|---|---:|---:|---:|")
    for name, label in (("text-view/zorvik/koch-island/4", "engine, depth 4"),
                        ("text-view/zorvik/koch-island/12", "engine, depth 12"),
                        ("text-view/plain/koch-island/4", "plain expansion, depth 4"),
                        ("text-view/plain/koch-island/5", "plain expansion, depth 5")):
        if ms(name) is None:
            continue
        b = runs[name]
        print(f"| {label} | {fmt_ms(ms(name))} | {fmt_rate(b.get('segments'))} "
              f"| {fmt_rate(b.get('sent')) if 'sent' in b else '-'} |")

    print()
    print("Whole pictures in 800x600 as zorvik-render draws them, without the file (ms; fresh")
    print("tables each time). covered: pieces left out over pixels already ink; collapsed:")
    print("inside one pixel; sent: segments handed to the device; ink: pixels drawn.")
    print()
    print("| case | ms | symbols visited | covered | collapsed | segments sent | ink |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    whole_rows = [("text-full/zorvik/hilbert/{}", (10, 12), "Hilbert fitted"),
                  ("text-full/brute-force/hilbert/{}", (10, 12), "Hilbert, brute force"),
                  ("text-full/zorvik/koch-island/{}", (8, 10), "quadratic Koch island fitted"),
                  ("text-full/zorvik/snowflake-text/{}", (10, 12, 16, 30, 100),
                   "snowflake as text fitted"),
                  ("text-zoomed/zorvik/plant-1.27/{}", (4, 12), "stochastic plant, view 40 wide"),
                  ("frc-fit/zorvik/snowflake/{}", (9, 15), ".frc snowflake --fit")]
    for pattern, depths, label in whole_rows:
        for depth in depths:
            name = pattern.format(depth)
            if ms(name) is None:
                continue
            b = runs[name]
            cells = [fmt_rate(b.get(k)) if k in b else "-"
                     for k in ("visited", "covered", "collapsed", "sent", "ink")]
            print(f"| {label}, depth {depth} | {fmt_ms(ms(name))} | " + " | ".join(cells) + " |")

    print()
    print("Targets:")
    failed = False

    def target(text, value, limit, unit="x", info=False):
        nonlocal failed
        if value is None:
            print(f"  [skip] {text}: not measured in this run")
            return
        ok = value >= limit
        if info:
            print(f"  [info] {text}: {value:.1f}{unit} (the repaint's target is {limit}{unit})")
            return
        failed = failed or not ok
        print(f"  [{'pass' if ok else 'FAIL'}] {text}: {value:.1f}{unit} (needs {limit}{unit})")

    target("engine only, snowflake depth 10, vs reference", ratio("engine", "snowflake", 10), 3)
    for depth in (6, 7, 8, 9):
        target(f"engine only, plant depth {depth}, vs reference", ratio("engine", "plant", depth), 3)
    target("full draw in view, snowflake depth 8 into 800x600, vs reference",
           ratio("fit", "snowflake", 8), 5)
    full = ms("engine/zorvik/snowflake/10")
    for mode, label in (("view", "repaint"), ("view-cold", "first draw")):
        view = ms(f"{mode}/zorvik/snowflake/10")
        target(f"default view, snowflake depth 10 ({label}) vs its full expansion by the engine",
               None if full is None or view is None else full / view, 100, info=mode != "view")
        deep = ms(f"{mode}/zorvik/snowflake/13")
        ref6 = ms("view/reference/snowflake/6")
        target(f"default view, snowflake depth 13 ({label}) vs the reference at depth 6",
               None if deep is None or ref6 is None else ref6 / deep, 1, info=mode != "view")
    full9 = ms("full/zorvik/snowflake/9")
    full13 = ms("full/zorvik/snowflake/13")
    target("whole snowflake in 800x600, depth 9, vs reference", ratio("full", "snowflake", 9), 5)
    # Within 4x is set on the whole process (start, draw, file); the draw alone is shown.
    target("whole snowflake in 800x600, draw alone: depth 13 time over depth 9 time",
           None if full9 is None or full13 is None else full13 / full9, 4, info=True)
    deep10 = ms("deep/zorvik/snowflake/10")
    deep20 = ms("deep/zorvik/snowflake/20")
    # The whole process (start, draw, file) is what the default view's target is set on; the
    # draw alone is shown here for the record.
    for depth in (20, 40, 100):
        deeper = ms(f"deep/zorvik/snowflake/{depth}")
        target(f"default view, draw alone: depth {depth} time over depth 10 time",
               None if deep10 is None or deeper is None else deeper / deep10, 3, info=True)
    reference10 = ms("view/reference/snowflake/10")
    cold10 = ms("view-cold/zorvik/snowflake/10")
    target("default view, snowflake depth 10 (first draw) vs the reference's full expansion",
           None if reference10 is None or cold10 is None else reference10 / cold10, 100, info=True)
    text4 = ms("text-view/zorvik/koch-island/4")
    text12 = ms("text-view/zorvik/koch-island/12")
    # Within 3x: the cost of a zoomed text view follows what it shows, not the depth.
    target("text view 40 steps wide, Koch island: 3 times the depth-4 time over the depth-12 time",
           None if text4 is None or text12 is None else 3 * text4 / text12, 1)
    plain4 = ms("text-view/plain/koch-island/4")
    if plain4 is not None and text12 is not None:
        print(f"  [info] text view 40 steps wide, Koch island: the plain expansion at depth 4 "
              f"over the engine at depth 12: {plain4 / text12:.1f}x")
    def at_most(text, value, limit):
        nonlocal failed
        if value is None:
            print(f"  [skip] {text}: not measured in this run")
            return
        ok = value <= limit
        failed = failed or not ok
        print(f"  [{'pass' if ok else 'FAIL'}] {text}: {value:.2f}x (needs at most {limit}x)")

    def over(a, b):
        ta, tb = ms(a), ms(b)
        return None if ta is None or tb is None else ta / tb

    # The same pixels, or all but a few, at both depths: the cost stops growing with them.
    flat = [("hilbert", 12, 10, 2), ("koch-island", 10, 8, 2), ("snowflake-text", 16, 12, 2),
            ("snowflake-text", 30, 10, 3), ("snowflake-text", 100, 10, 10)]
    for shape, deep, shallow, limit in flat:
        at_most(f"{shape} fitted, draw: depth {deep} time over depth {shallow} time",
                over(f"text-full/zorvik/{shape}/{deep}", f"text-full/zorvik/{shape}/{shallow}"),
                limit)
    at_most("stochastic plant in a view 40 wide, draw: depth 12 time over depth 4 time",
            over("text-zoomed/zorvik/plant-1.27/12", "text-zoomed/zorvik/plant-1.27/4"), 3)
    target("Hilbert fitted, depth 12, draw vs the brute-force renderer",
           over("text-full/brute-force/hilbert/12", "text-full/zorvik/hilbert/12"), 2)
    same = runs.get("text-full/brute-force/hilbert/10", {}).get("same_pixels")
    if same is None:
        print("  [skip] brute-force pixels of Hilbert depth 10: not measured in this run")
    else:
        failed = failed or same != 1
        differing = int(runs["text-full/brute-force/hilbert/10"].get("differing", 0))
        print(f"  [{'pass' if same == 1 else 'FAIL'}] the brute-force renderer draws the "
              f"program's pixels of Hilbert depth 10 ({differing} differ)")
    at_most(".frc snowflake --fit, draw: depth 15 time over depth 9 time",
            over("frc-fit/zorvik/snowflake/15", "frc-fit/zorvik/snowflake/9"), 8)

    # Whole processes (bench_process.py): A's time over B's, the median of pairs run in turn.
    def whole(key):
        r = process.get(key)
        if r is None or "error" in r:
            if r is not None:
                print(f"  [FAIL] whole process {key}: {r['error']}")
            return None, None
        return r["ratio"], f"{r['a_ms']:.1f} ms over {r['b_ms']:.1f} ms, {r['pairs']} pairs"

    for key, limit in (("hilbert 12/10", 2), ("koch-island 10/8", 2),
                       ("snowflake-text 16/12", 2), ("snowflake-text 30/10", 3),
                       ("snowflake-text 100/10", 10), ("plant-1.27 12/4", 3),
                       ("frc fit 15/9", 8)):
        ratio, detail = whole(key)
        if ratio is None and key in process:
            failed = True
            continue
        at_most(f"whole process {key}" + (f" ({detail})" if detail else ""), ratio, limit)
    ratio, detail = whole("frc view 10 bmp vs naive")
    if ratio is None and "frc view 10 bmp vs naive" in process:
        failed = True
    else:
        target("whole process, .frc default view depth 10 into an 800x600 BMP, vs the "
               "straightforward renderer" + (f" ({detail})" if detail else ""),
               None if ratio is None else 1 / ratio, 50)

    above = memory["above_idle_kib"] / 1024.0
    ok = above < 64
    failed = failed or not ok
    print(f"  [{'pass' if ok else 'FAIL'}] peak memory of a depth-13 repaint above idle: "
          f"{above:.2f} MiB (needs < 64 MiB; idle {memory['idle_kib'] / 1024.0:.1f} MiB, "
          f"draw {memory['draw_ms']:.2f} ms, {memory['visited']} symbols visited, "
          f"{memory['sent']} segments sent, {memory['memo']} effects memoised)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
