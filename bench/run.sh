#!/usr/bin/env bash
# Runs every benchmark binary in BIN_DIR (optionally those whose name matches FILTER).
# Each program prints its figures next to the baseline it measured in the same run; with
# BENCH_JSON_DIR set, each also writes them there as NAME.json (for bench/report/report.py).
set -uo pipefail
bin=${1:?bin dir}; filter=${2:-}
status=0
for b in "$bin"/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
  echo "== $name"
  json=()
  [ -n "${BENCH_JSON_DIR:-}" ] && json=(--benchmark_out="$BENCH_JSON_DIR/$name.json" --benchmark_out_format=json)
  "$b" --benchmark_counters_tabular=true "${json[@]}" || status=1
done
exit $status
