#!/usr/bin/env python3
"""Runs bench/report/report.py on a small benchmark output and checks the table it writes."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPORT = sys.argv.pop(1) if len(sys.argv) > 1 else "bench/report/report.py"

TABLE = """# test table
benchmark\tfigure\tunit\ttarget\tbaseline\tratio_target
BM_Pose\treal_time\tns\ttarget_ns\t-\t-
BM_Frame\tengine_ms\tms\t-\tbare_ms\t1.2
BM_Sdk\tsdk_us\tus\t20\tBM_Native:native_us\t-
BM_Missing\treal_time\tns\t5\t-\t-
BM_Encode\tfps\tfps\t-\tref_a+ref_b\t>=0.9
"""

RUNS = {"benchmarks": [
    # Aggregates: only the median counts.
    {"name": "BM_Pose_mean", "run_name": "BM_Pose/repeats:5", "run_type": "aggregate", "aggregate_name": "mean",
     "real_time": 900.0, "time_unit": "ns", "target_ns": 300},
    {"name": "BM_Pose_median", "run_name": "BM_Pose/repeats:5", "run_type": "aggregate", "aggregate_name": "median",
     "real_time": 0.25, "time_unit": "us", "target_ns": 300},
    {"name": "BM_Frame/manual_time", "run_name": "BM_Frame/manual_time", "run_type": "iteration",
     "real_time": 3.0, "time_unit": "ms", "engine_ms": 3.0, "bare_ms": 2.0},
    {"name": "BM_Sdk", "run_name": "BM_Sdk", "run_type": "iteration", "real_time": 1, "time_unit": "us",
     "sdk_us": 10.0},
    {"name": "BM_Native", "run_name": "BM_Native", "run_type": "iteration", "real_time": 1, "time_unit": "us",
     "native_us": 4.0},
    {"name": "BM_Encode", "run_name": "BM_Encode", "run_type": "iteration", "real_time": 1, "time_unit": "s",
     "fps": 80.0, "ref_a": 50.0, "ref_b": 50.0},
    {"name": "BM_Other", "run_name": "BM_Other", "run_type": "iteration", "real_time": 7, "time_unit": "us",
     "widgets": 3},
]}


def row(report, bench, figure):
    for line in report.splitlines():
        cells = [c.strip() for c in line.strip("|").split("|")]
        if len(cells) >= 10 and cells[1] == bench and cells[2] == figure:
            return cells
    raise AssertionError(f"no row for {bench} {figure} in:\n{report}")


class ReportTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lmsdk-bench-report-")
        self.addCleanup(shutil.rmtree, self.dir)
        table = os.path.join(self.dir, "figures.tsv")
        with open(table, "w") as f:
            f.write(TABLE)
        runs = os.path.join(self.dir, "bench_x.json")
        with open(runs, "w") as f:
            json.dump(RUNS, f)
        times = os.path.join(self.dir, "times.csv")
        with open(times, "w") as f:
            f.write("frame,wall_ms,sdk_us,compositor_us\n0,16.0,100,500\n1,17.0,120,\n2,15.0,90,400\n")
        subprocess.run([sys.executable, REPORT, self.dir, table, runs, "--frame-times", times], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(self.dir, "report.md")) as f:
            self.report = f.read()

    def test_targets_baselines_and_ratios(self):
        pose = row(self.report, "BM_Pose", "real_time")
        self.assertEqual(pose[3:6], ["250", "ns", "300"])  # the median, converted to ns; target met
        self.assertEqual(pose[9], "yes")
        frame = row(self.report, "BM_Frame", "engine_ms")  # found without its run suffixes
        self.assertEqual(frame[6:10], ["2.00", "1.50", "1.20", "**no**"])  # 3 / 2 over the 1.2 bound
        sdk = row(self.report, "BM_Sdk", "sdk_us")  # baseline from another benchmark of the run
        self.assertEqual(sdk[5:9], ["20.00", "4.00", "2.50", "–"])
        self.assertNotIn("BM_Missing", self.report)  # not run: no row
        encode = row(self.report, "BM_Encode", "fps")  # higher is better; the baseline is a sum
        self.assertEqual(encode[6:10], ["100", "0.8", "≥ 0.9", "**no**"])
        self.assertIn("| bench_x | BM_Other | 7.00 us | widgets=3.00 |", self.report)
        self.assertNotIn("| BM_Native |", self.report)  # a baseline is no figure of its own
        self.assertIn("Figures missing their target or bound: 2.", self.report)

    def test_frame_times_and_plot_data(self):
        self.assertIn("| wall | 16.00 | 17.00 | 17.00 | 17.00 |", self.report)
        self.assertIn("| compositor (render thread) | 0.4 | 0.5 | 0.5 | 0.5 |", self.report)
        for name in ("ratios.dat", "ratios.gp", "targets.dat", "frame_times.dat", "frame_times.gp"):
            self.assertTrue(os.path.exists(os.path.join(self.dir, name)), name)
        with open(os.path.join(self.dir, "frame_times.dat")) as f:
            counts = [l.split() for l in f if not l.startswith("#")]
        self.assertEqual(sum(int(c[1]) for c in counts), 3)  # every frame in one bin
        self.assertEqual(sum(int(c[3]) for c in counts), 2)  # two frames composed


if __name__ == "__main__":
    unittest.main()
