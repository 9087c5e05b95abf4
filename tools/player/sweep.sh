#!/usr/bin/env bash
# The fault sweep: one player run per glasses-library function and failure code, the function
# made to return that code always. Runs go in parallel, each bounded in time. Every run must end
# with a known exit status (0 frames done, 3 the app ended itself) and a whole summary, and a run
# that never composed a frame must say so in "problems".
#
# usage: tools/player/sweep.sh PLAYER OUT_DIR [JOBS] [FILTER]   (FILTER: a grep pattern on names)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
player=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
jobs=${3:-4}
filter=${4:-.}
limit=${SWEEP_TIMEOUT:-90}
# One rendering thread per run: the runs themselves are the parallelism.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
mkdir -p "$out"
out=$(cd "$out" && pwd)

functions=$(sed -n 's/^ *X(\(LM[A-Za-z0-9_]*\)).*/\1/p' "$here/../../native/lm_api/src/FunctionList.h" | grep -E -- "$filter")
codes="1 2 3 4 5 6 7 8 9 10 11 12 14"  # every failure code (13 is unused)
[ -n "$functions" ] || { echo "sweep: no function matches '$filter'"; exit 2; }

run_one() {
  local fn=$1 code=$2 dir=$out/$1-$2
  rm -rf "$dir"
  mkdir -p "$dir"
  # A small display keeps each run short; the paths are the same.
  printf '{"device": {"display": {"width": 320, "height": 180}}, "faults": [{"function": "%s", "result": %s}]}\n' "$fn" "$code" > "$dir/sim.json"
  local status=0
  # A crash leaves its core file beside the run (removed with the run when all went well).
  cd "$dir"
  ulimit -c unlimited 2>/dev/null || true
  timeout -k 5 "$limit" "$player" --fixed-dt 0.0166667 --frames 90 --confirm-after 0.3 \
    --sim "$dir/sim.json" --out "$dir/run" > "$dir/terminal.txt" 2>&1 || status=$?
  local verdict=ok
  local summary=$dir/run/summary.json
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    verdict="timed out after ${limit} s"
  elif [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    verdict="exit status $status"
  elif ! jq -e 'type == "object"' "$summary" > /dev/null 2>&1; then
    verdict="no whole summary"
  elif [ "$(jq '.compositor_frames' "$summary")" = 0 ] &&
       ! jq -e '.problems | any(test("no frame was composed"))' "$summary" > /dev/null; then
    verdict="no frame composed, and problems do not say so"
  elif ls "$dir/run"/*.tmp > /dev/null 2>&1; then
    verdict="temporary file left"
  fi
  local composed reason
  composed=$(jq -r '.compositor_frames // "-"' "$summary" 2>/dev/null || echo -)
  reason=$(jq -r '.exit_reason // "-"' "$summary" 2>/dev/null || echo -)
  echo "$fn $code status=$status composed=$composed exit_reason=$reason: $verdict" > "$dir/verdict.txt"
  # A passing run keeps only its verdict.
  [ "$verdict" = ok ] && rm -rf "$dir/run" "$dir/terminal.txt" "$dir"/core*
  return 0
}
export -f run_one
export out player limit

start=$(date +%s)
for fn in $functions; do for code in $codes; do echo "$fn $code"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"'
cat "$out"/*/verdict.txt > "$out/verdicts.txt"
total=$(wc -l < "$out/verdicts.txt")
failed=$(grep -vc ': ok$' "$out/verdicts.txt" || true)
echo "sweep: $total runs in $(( $(date +%s) - start )) s, $failed failed; verdicts in $out/verdicts.txt"
awk '{ print $3 }' "$out/verdicts.txt" | sort | uniq -c | sed 's/^/sweep: /'
if [ "$failed" -gt 0 ]; then
  grep -v ': ok$' "$out/verdicts.txt" | head -50
  exit 1
fi
