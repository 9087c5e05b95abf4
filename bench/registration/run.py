#!/usr/bin/env python3
"""The capture's registration with the world, measured by the player: a video recorded in the
living room by a camera with off-centre intrinsics, a rotated mount, the default lens distortion
and a rate (24 fps) that does not divide the engine's 60, once with the head still and once with
it turning at 90 degrees a second. Prints each case's registration error (pixels of the camera
image) beside its goal, and writes them as a benchmark program's JSON for the report.

usage: run.py BIN_DIR OUT_DIR [--json FILE]
Exits 1 when a case measured nothing or missed its goal.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [
    ("BM_RegistrationStillHead", "still.sim.json", 0.5),
    ("BM_RegistrationHeadTurning90DegPerS", "turn90.sim.json", 1.0),
]


def main(argv):
    args = argv[1:]
    json_path = None
    if "--json" in args:
        i = args.index("--json")
        json_path = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir, out_dir = args
    player = os.path.join(bin_dir, "lmsdk-player")
    status, benchmarks = 0, []
    print(f"{'case':<38} {'frames':>6} {'points':>7} {'p50 px':>9} {'p99 px':>9} {'max px':>9} {'goal p99':>9}")
    for name, config, goal in CASES:
        out = os.path.join(out_dir, name)
        cmd = [player, "--scene", "RGBCamera-Record", "--seconds", "4.5", "--fixed-dt", "0.0166667", "--headless",
               "--sim", os.path.join(HERE, config), "--out", out]
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        summary_path = os.path.join(out, "summary.json")
        reg = None
        if run.returncode == 0 and os.path.exists(summary_path):
            with open(summary_path) as f:
                reg = json.load(f).get("registration")
        if not reg or not reg.get("points"):
            print(f"{name:<38} nothing measured (player exit {run.returncode}) {run.stderr.strip()[-300:]}")
            benchmarks.append({"name": name, "error_occurred": True, "error_message": "nothing measured"})
            status = 1
            continue
        px = reg["error_px"]
        met = px["p99"] <= goal
        status |= 0 if met else 1
        print(f"{name:<38} {reg['frames']:>6} {reg['points']:>7} {px['p50']:>9.4f} {px['p99']:>9.4f} "
              f"{px['max']:>9.4f} {goal:>9.2f}{'' if met else '  MISSED'}")
        benchmarks.append({"name": name, "run_name": name, "run_type": "iteration", "iterations": 1,
                           "real_time": 0, "cpu_time": 0, "time_unit": "ns", "frames": reg["frames"],
                           "points": reg["points"], "lens_frames": reg["lens_frames"], "error_px_p50": px["p50"],
                           "error_px_p99": px["p99"], "error_px_max": px["max"], "target_px_p99": goal})
    if json_path:
        with open(json_path, "w") as f:
            json.dump({"context": {"executable": player}, "benchmarks": benchmarks}, f, indent=2)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
