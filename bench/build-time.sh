#!/usr/bin/env bash
# The clean build's time: the tree built from an empty folder twice, with LMSDK_FAST_BUILD on and
# off, in the configuration `./dev test` uses, without the compiler cache, on the CPUs given
# (default 0,1: two cores, as a fresh clone on a small machine). Prints a JSON document in Google
# Benchmark's format (one benchmark, BM_CleanBuild, whose counters are the figures) for
# bench/report/report.py; each build's log and ninja's step times stay in WORK_DIR.
#
# usage: bench/build-time.sh SOURCE_DIR WORK_DIR [CPUS]
# (BUILD_BENCH_MODES="ON" or "OFF" builds only that one; the other's figures are then 0.)
set -euo pipefail
src=$(cd "${1:?source dir}" && pwd); work=${2:?work dir}; cpus=${3:-${BUILD_BENCH_CPUS:-0,1}}
mkdir -p "$work"
work=$(cd "$work" && pwd)
jobs=$(taskset -c "$cpus" nproc)

# load_average: the one-minute load of the machine (the builds share it with whatever else runs).
load_average() { cut -d' ' -f1 /proc/loadavg; }

declare -A wall=([ON]=0 [OFF]=0) cpu=([ON]=0 [OFF]=0) steps=([ON]=0 [OFF]=0)
declare -A load_before=([ON]=0 [OFF]=0) load_after=([ON]=0 [OFF]=0)
for mode in ${BUILD_BENCH_MODES:-ON OFF}; do
  dir=$work/build-fast-$mode
  rm -rf "$dir"
  echo "build-time: LMSDK_FAST_BUILD=$mode, $jobs jobs on CPUs $cpus, into $dir" >&2
  CCACHE_DISABLE=1 cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLMSDK_FAST_BUILD=$mode >"$work/configure-$mode.log"
  load_before[$mode]=$(load_average)
  # %e wall seconds, %U and %S the CPU seconds of the build and everything it started.
  CCACHE_DISABLE=1 /usr/bin/time -f '%e %U %S' -o "$work/time-$mode.txt" \
    taskset -c "$cpus" ninja -C "$dir" -j "$jobs" >"$work/build-$mode.log"
  load_after[$mode]=$(load_average)
  read -r w u s <"$work/time-$mode.txt"
  wall[$mode]=$w
  cpu[$mode]=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.1f", u + s }')
  steps[$mode]=$(grep -vc '^#' "$dir/.ninja_log")
  echo "build-time: $mode: ${wall[$mode]} s, ${cpu[$mode]} CPU s, ${steps[$mode]} steps," \
    "load ${load_before[$mode]} -> ${load_after[$mode]}" >&2
  cp "$dir/.ninja_log" "$work/ninja_log-$mode"
done

cat <<JSON
{
  "context": {"cpus": "$cpus", "jobs": $jobs},
  "benchmarks": [
    {
      "name": "BM_CleanBuild", "run_name": "BM_CleanBuild", "run_type": "iteration", "iterations": 1,
      "real_time": ${wall[ON]}, "cpu_time": ${cpu[ON]}, "time_unit": "s",
      "fast_s": ${wall[ON]}, "plain_s": ${wall[OFF]}, "target_s": 300,
      "fast_cpu_s": ${cpu[ON]}, "plain_cpu_s": ${cpu[OFF]},
      "fast_steps": ${steps[ON]}, "plain_steps": ${steps[OFF]},
      "fast_load_before": ${load_before[ON]}, "fast_load_after": ${load_after[ON]},
      "plain_load_before": ${load_before[OFF]}, "plain_load_after": ${load_after[OFF]}
    }
  ]
}
JSON
