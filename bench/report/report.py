#!/usr/bin/env python3
"""Writes the benchmark report: every figure beside its target and the baseline measured in the
same run (with the ratio), from the programs' JSON output, plus the data and gnuplot scripts of
its plots (frame-time distribution of a player run, ratios against baselines and targets).

usage: report.py OUT_DIR FIGURES_TSV JSON... [--frame-times CSV] [--instructions TSV]
Writes OUT_DIR/report.md, OUT_DIR/*.dat and OUT_DIR/*.gp (run with gnuplot to make the PNGs).
"""
import csv
import json
import math
import os
import sys


def base_name(b):
    """The benchmark's own name, without the /repeats:5, /iterations:N, /manual_time suffixes."""
    return b.get("run_name", b["name"]).split("/")[0]


def load_runs(paths):
    """{benchmark name: {field: value}}, the median of aggregates, else the last run."""
    runs, order = {}, []
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        program = os.path.splitext(os.path.basename(path))[0]
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                name = base_name(b)
                runs[name] = {"_program": program, "_error": b.get("error_message", "error")}
                order.append(name)
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            name = base_name(b)
            if name not in runs:
                order.append(name)
            entry = dict(b)
            entry["_program"] = program
            runs[name] = entry
    return runs, order


def value(runs, bench, field):
    if field in ("", "-"):
        return None
    if "+" in field:
        parts = [value(runs, bench, f) for f in field.split("+")]
        return None if None in parts else sum(parts)
    if ":" in field:
        bench, field = field.split(":", 1)
    b = runs.get(bench)
    if not b or field not in b:
        return None
    try:
        return float(b[field])
    except (TypeError, ValueError):
        return None


def parse_bound(runs, bench, text):
    """(value, at_least): a bound is an upper one unless written >=N (higher is better)."""
    if text.startswith(">="):
        return number_or_counter(runs, bench, text[2:]), True
    return number_or_counter(runs, bench, text), False


def number_or_counter(runs, bench, text):
    if text in ("", "-"):
        return None
    try:
        return float(text)
    except ValueError:
        return value(runs, bench, text)


TIME_UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def figure_value(runs, bench, field, unit):
    """A figure in the table's unit; real_time/cpu_time are converted from the run's time unit."""
    v = value(runs, bench, field)
    if v is None:
        return None
    if field in ("real_time", "cpu_time"):
        run_unit = runs[bench].get("time_unit", "ns")
        v = v * TIME_UNITS.get(run_unit, 1.0) / TIME_UNITS.get(unit, 1.0)
    return v


def fmt(v):
    if v is None:
        return "–"
    if v == 0:
        return "0"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 1:
        return f"{v:.2f}"
    return f"{v:.3g}"


def read_table(path):
    rows = []
    with open(path) as f:
        lines = [l for l in f if l.strip() and not l.startswith("#")]
    for r in csv.DictReader(lines, delimiter="\t"):
        rows.append(r)
    return rows


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = min(len(sorted_values) - 1, max(0, int(math.ceil(p * len(sorted_values))) - 1))
    return sorted_values[k]


def frame_time_section(csv_path, out_dir, lines, plots):
    with open(csv_path) as f:
        reader = csv.DictReader(f)
        wall, sdk, comp = [], [], []
        for r in reader:
            wall.append(float(r["wall_ms"]))
            sdk.append(float(r["sdk_us"]) / 1e3)
            if r.get("compositor_us"):
                comp.append(float(r["compositor_us"]) / 1e3)
    lines += ["", "## Frame times of a player run", "",
              f"{len(wall)} frames of the Session scene (fixed step 1/60 s, headless); times in ms.", "",
              "| time | median | p90 | p99 | max |", "|---|---|---|---|---|"]
    for name, vals in (("wall", wall), ("SDK (main thread)", sdk), ("compositor (render thread)", comp)):
        s = sorted(vals)
        if s:
            lines.append(f"| {name} | {fmt(percentile(s, .5))} | {fmt(percentile(s, .9))} | "
                         f"{fmt(percentile(s, .99))} | {fmt(s[-1])} |")
    # Histogram data: bins of 0.25 ms up to the 99.5th percentile of the wall time.
    top = max(percentile(sorted(wall), 0.995), 0.5)
    width = max(0.05, round(top / 40, 2))
    nbins = int(top / width) + 1
    def hist(vals):
        h = [0] * nbins
        for v in vals:
            h[min(nbins - 1, int(v / width))] += 1
        return h
    hw, hs, hc = hist(wall), hist(sdk), hist(comp)
    with open(os.path.join(out_dir, "frame_times.dat"), "w") as f:
        f.write("# bin_ms wall sdk compositor\n")
        for i in range(nbins):
            f.write(f"{(i + 0.5) * width:.3f} {hw[i]} {hs[i]} {hc[i]}\n")
    with open(os.path.join(out_dir, "frame_times.gp"), "w") as f:
        f.write(f"""set terminal pngcairo size 900,500
set output '{os.path.join(out_dir, "frame_times.png")}'
set title 'Frame-time distribution of a player run ({len(wall)} frames)'
set xlabel 'time per frame (ms)'
set ylabel 'frames'
set style data histeps
set key top right
plot '{os.path.join(out_dir, "frame_times.dat")}' using 1:2 title 'wall' lw 2, \\
     '' using 1:3 title 'SDK main thread' lw 2, \\
     '' using 1:4 title 'compositor' lw 2
""")
    plots.append(("frame_times.png", "Frame-time distribution of the player run"))


def instruction_section(path, lines):
    """The instruction counts (bench/instructions.py) beside the stored baseline; returns how many
    grew by more than the bound."""
    lines += ["", "## Instruction counts of the processor-only paths", "",
              "Counted with valgrind's callgrind (they repeat to within 1 %, whatever the machine's load), per run "
              "of each path, beside bench/instructions-baseline.tsv; `./dev bench --compare` fails when one grows "
              "by more than 3 %.", "",
              "| path | instructions per run | runs | baseline | change | within 3 % |", "|---|---|---|---|---|---|"]
    grew = 0
    with open(path) as f:
        for r in csv.DictReader(f, delimiter="\t"):
            change = f"{float(r['growth_percent']):+.2f} %" if r["growth_percent"] else "–"
            verdict = {"ok": "yes", "**grew**": "**no**"}.get(r["verdict"], r["verdict"])
            grew += verdict != "yes" and verdict != "–"
            lines.append(f"| {r['path']} | {r['instructions_per_run'] or '–'} | {r['runs']} | {r['baseline'] or '–'} | "
                         f"{change} | {verdict} |")
    return grew


def main(argv):
    args = argv[1:]
    frame_times = instructions = None
    if "--frame-times" in args:
        i = args.index("--frame-times")
        frame_times = args[i + 1]
        del args[i:i + 2]
    if "--instructions" in args:
        i = args.index("--instructions")
        instructions = args[i + 1]
        del args[i:i + 2]
    out_dir, table_path, json_paths = args[0], args[1], args[2:]
    runs, order = load_runs(json_paths)
    table = read_table(table_path)

    lines = ["# Benchmark report", "",
             "Every figure beside its target and the baseline measured in the same run. Lower is better "
             "unless a bound reads ≥; a ratio is figure / baseline. \"met\" compares the figure with its target and the ratio with "
             "its bound.", "",
             "| program | benchmark | figure | value | unit | target | baseline | ratio | ratio bound | met |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    ratio_rows, target_rows, missed = [], [], 0
    described = set()
    for r in table:
        bench = r["benchmark"]
        described.add(bench)
        if ":" in r["baseline"]:
            described.add(r["baseline"].split(":", 1)[0])
        if bench not in runs:
            continue
        run = runs[bench]
        if "_error" in run:
            lines.append(f"| {run['_program']} | {bench} | {r['figure']} | error: {run['_error']} | | | | | | no |")
            missed += 1
            continue
        v = figure_value(runs, bench, r["figure"], r["unit"])
        target, target_at_least = parse_bound(runs, bench, r["target"])
        base = value(runs, bench, r["baseline"])
        ratio = v / base if v is not None and base else None
        ratio_bound, ratio_at_least = parse_bound(runs, bench, r["ratio_target"])
        checks = []
        if target is not None and v is not None:
            checks.append(v >= target if target_at_least else v <= target)
        if ratio_bound is not None and ratio is not None:
            checks.append(ratio >= ratio_bound if ratio_at_least else ratio <= ratio_bound)
        met = "–" if not checks else ("yes" if all(checks) else "**no**")
        if checks and not all(checks):
            missed += 1
        at_least = lambda b, flag: ("≥ " if flag and b is not None else "") + fmt(b)
        lines.append(f"| {run['_program']} | {bench} | {r['figure']} | {fmt(v)} | {r['unit']} | "
                     f"{at_least(target, target_at_least)} | {fmt(base)} | {fmt(ratio)} | "
                     f"{at_least(ratio_bound, ratio_at_least)} | {met} |")
        label = f"{bench} {r['figure']}"
        if ratio is not None:
            ratio_rows.append((label, ratio, ratio_bound))
        if target and v is not None:
            target_rows.append((label, v / target))

    others = [n for n in order if n not in described]
    if others:
        lines += ["", "## Benchmarks without an entry in bench/report/figures.tsv", "",
                  "| program | benchmark | real time | counters |", "|---|---|---|---|"]
        for n in others:
            b = runs[n]
            if "_error" in b:
                lines.append(f"| {b['_program']} | {n} | error: {b['_error']} | |")
                continue
            skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                    "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
                    "aggregate_name", "aggregate_unit", "_program"}
            counters = ", ".join(f"{k}={fmt(float(v))}" for k, v in b.items()
                                 if k not in skip and isinstance(v, (int, float)))
            lines.append(f"| {b['_program']} | {n} | {fmt(b.get('real_time'))} {b.get('time_unit', '')} | {counters} |")

    plots = []
    if ratio_rows:
        with open(os.path.join(out_dir, "ratios.dat"), "w") as f:
            f.write("# label ratio bound\n")
            for label, ratio, bound in ratio_rows:
                f.write(f"\"{label}\" {ratio:.4f} {bound if bound is not None else 'NaN'}\n")
        with open(os.path.join(out_dir, "targets.dat"), "w") as f:
            f.write("# label figure/target\n")
            for label, share in target_rows:
                f.write(f"\"{label}\" {share:.4f}\n")
        with open(os.path.join(out_dir, "ratios.gp"), "w") as f:
            f.write(f"""set terminal pngcairo size 1100,900
set output '{os.path.join(out_dir, "ratios.png")}'
set multiplot layout 2,1 title 'Benchmarks against their baselines and targets'
set style fill solid 0.6
set boxwidth 0.6
set grid ytics
set yrange [0:*]
set xtics rotate by -25 noenhanced font ',8'
set bmargin 9
set title 'figure / baseline measured in the same run (dots: bound; log scale)'
set logscale y
set yrange [*:*]
plot '{os.path.join(out_dir, "ratios.dat")}' using 0:2:xtic(1) with boxes notitle, \\
     '' using 0:3 with points pt 7 ps 1.5 lc rgb 'red' title 'bound'
set title 'figure / target (1 = at the target)'
unset logscale y
set yrange [0:1.2<*]
plot '{os.path.join(out_dir, "targets.dat")}' using 0:2:xtic(1) with boxes notitle, 1 with lines lc rgb 'red' title 'target'
unset multiplot
""")
        plots.append(("ratios.png", "Ratios against baselines and targets"))
    if instructions and os.path.exists(instructions):
        missed += instruction_section(instructions, lines)
    if frame_times and os.path.exists(frame_times):
        frame_time_section(frame_times, out_dir, lines, plots)
    if plots:
        lines += ["", "## Plots", ""] + [f"![{t}]({p})" for p, t in plots]
    lines += ["", f"Figures missing their target or bound: {missed}.", ""]
    with open(os.path.join(out_dir, "report.md"), "w") as f:
        f.write("\n".join(lines))
    print(f"report: {os.path.join(out_dir, 'report.md')} ({missed} missed)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
