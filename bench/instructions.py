#!/usr/bin/env python3
"""Instruction counts of the processor-only paths, measured with valgrind's callgrind: each path's
benchmark brackets its runs (bench/support/InstructionCount.h), callgrind counts only those
instructions, and the count per run is written beside the stored baseline.

usage: instructions.py BIN_DIR OUT_TSV [--baseline FILE] [--compare] [--write-baseline] [--only PATH]
  --compare         exit 1 when a path's count grew by more than 3 % over the baseline
  --write-baseline  store the counts measured now as the baseline (with --only, the other paths keep theirs)
Counts repeat to well within 1 % from run to run (they do not depend on the machine's load).
"""
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile

# path: (program, benchmark filter, processors, median). The calling thread's instructions are
# counted (other threads, such as the render thread, run when the scheduler lets them);
# "one-cpu" runs the program on one processor, where the photo encoder keeps its bands on the
# calling thread. With median, each run is dumped alone and the median run is taken rather than
# the mean of all.
PATHS = {
    "sdk_frame": ("bench_sdk_frame", "^BM_SdkMainThreadFrame", "main", False),
    "input_step": ("bench_sdk_input", "^BM_LMInputFrameStep", "main", False),
    "pointer_raycast": ("bench_sdk_pointer", "^BM_PointerRaycastAll", "main", False),
    "session_start": ("bench_sdk_session", "^BM_CreateSessionToRunning", "main", True),
    "json_sim_config": ("bench_lm_api", "^BM_SimConfigParse", "main", False),
    "photo_jpeg": ("bench_sdk_record", "^BM_PhotoJpeg", "one-cpu", False),
    "photo_png": ("bench_sdk_record", "^BM_PhotoPng", "one-cpu", False),
}
GROWTH_BOUND = 0.03
DEFAULT_BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "instructions-baseline.tsv")


def read_dump(path):
    """(description, instructions) of one callgrind dump file."""
    desc, total = "", None
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("desc: Trigger: Client Request: "):
                desc = line.split(": ", 3)[3].strip()
            elif line.startswith("summary:") or (total is None and line.startswith("totals:")):
                total = int(line.split()[1])
    return desc, total or 0


def measure(bin_dir, name, program, bench_filter, threads, median):
    """Instructions per counted run of `name` (the median of its dumps, or their mean), and the
    number of runs."""
    with tempfile.TemporaryDirectory(prefix="lmsdk-callgrind-") as tmp:
        out = os.path.join(tmp, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--dump-instr=no", "--collect-atstart=no", "--separate-threads=yes",
               "--callgrind-out-file=" + out, os.path.join(bin_dir, program), "--benchmark_filter=" + bench_filter]
        if threads == "one-cpu":
            cmd = ["taskset", "-c", str(min(os.sched_getaffinity(0)))] + cmd
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        instructions, runs, per_dump = 0, 0, []
        for dump in glob.glob(out + "*"):
            # With separate threads the files end in -01, -02, ...: the first is the main thread.
            thread = re.search(r"-(\d+)$", dump)
            if thread and int(thread.group(1)) != 1:
                continue
            desc, total = read_dump(dump)
            m = re.match(r"(\S+) runs=(\d+)$", desc)
            if not m or m.group(1) != name:
                continue
            n = int(m.group(2))
            instructions += total
            runs += n
            if n:
                per_dump.append(total / n)
        if median and per_dump:
            return sorted(per_dump)[len(per_dump) // 2], runs
        return (instructions / runs if runs else None), runs


def read_tsv(path):
    counts = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                parts = line.split("\t")
                if parts[0] == "path":
                    continue
                counts[parts[0]] = float(parts[1])
    return counts


def main(argv):
    args = argv[1:]
    flags = {a for a in args if a in ("--compare", "--write-baseline")}
    baseline_path, only = DEFAULT_BASELINE, None
    if "--baseline" in args:
        baseline_path = args[args.index("--baseline") + 1]
    if "--only" in args:
        only = args[args.index("--only") + 1]
    positional = [a for i, a in enumerate(args)
                  if not a.startswith("--") and (i == 0 or args[i - 1] not in ("--baseline", "--only"))]
    bin_dir, out_tsv = positional[0], positional[1]
    baseline = read_tsv(baseline_path)
    rows, failed = [], False
    names = [n for n in PATHS if not only or only == n]
    # Each path in its own valgrind, a few at once (counts do not depend on what runs beside).
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        measured = dict(zip(names, pool.map(lambda n: measure(bin_dir, n, *PATHS[n]), names)))
    for name in names:
        per_run, runs = measured[name]
        base = baseline.get(name)
        growth = (per_run / base - 1.0) if per_run is not None and base else None
        verdict = "–"
        if per_run is None:
            verdict = "no count"
            failed = True
        elif growth is not None:
            verdict = "**grew**" if growth > GROWTH_BOUND else "ok"
            failed |= growth > GROWTH_BOUND
        rows.append((name, per_run, runs, base, growth, verdict))
        shown = f"{per_run:.0f}" if per_run is not None else "none"
        change = f"{growth * 100:+.2f} %" if growth is not None else "no baseline"
        print(f"{name:16} {shown:>12} instructions per run ({runs} runs)  baseline {base or '–'}  {change}  {verdict}")
    with open(out_tsv, "w") as f:
        f.write("path\tinstructions_per_run\truns\tbaseline\tgrowth_percent\tverdict\n")
        for name, per_run, runs, base, growth, verdict in rows:
            f.write(f"{name}\t{'' if per_run is None else f'{per_run:.0f}'}\t{runs}\t{'' if base is None else f'{base:.0f}'}\t"
                    f"{'' if growth is None else f'{growth * 100:.2f}'}\t{verdict}\n")
    if "--write-baseline" in flags:
        with open(baseline_path, "w") as f:
            f.write("# Instructions per run of each processor-only path (callgrind, Release build), the baseline\n"
                    "# of ./dev bench --compare, which fails when a path grows by more than 3 %. Written by\n"
                    "# python3 bench/instructions.py build-release/bin OUT.tsv --write-baseline.\n")
            f.write("path\tinstructions_per_run\n")
            # With --only, the other paths keep their stored counts.
            written = dict(baseline)
            written.update({name: per_run for name, per_run, *_ in rows if per_run is not None})
            for name in [n for n in PATHS if n in written] + [n for n in written if n not in PATHS]:
                f.write(f"{name}\t{written[name]:.0f}\n")
        print(f"instructions: baseline written to {baseline_path}")
    if "--compare" in flags:
        if not baseline:
            print(f"instructions: no baseline in {baseline_path}", file=sys.stderr)
            return 1
        if failed:
            print(f"instructions: a path grew by more than {GROWTH_BOUND * 100:.0f} % (or was not counted)",
                  file=sys.stderr)
            return 1
        print("instructions: every path within 3 % of the baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
