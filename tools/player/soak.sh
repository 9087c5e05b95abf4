#!/usr/bin/env bash
# A long real-time run of the player with the head moving and the controller clicking, sampled
# from outside every 10 s (resident memory, open fds, threads). Fails when, after the warm-up,
# resident memory grows faster than the limit (least-squares slope over the samples), or fds or
# threads grow at all.
#
# usage: tools/player/soak.sh PLAYER OUT_DIR [MINUTES] [WARMUP_MINUTES] [LIMIT_KB_PER_MINUTE]
set -euo pipefail
player=$1
out=$2
minutes=${3:-30}
warmup=${4:-1}
limit=${5:-16}
interval=${SOAK_INTERVAL:-10}
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The head orbits; the controller clicks every 2 s for the whole run.
config=$out/soak-sim.json
{
  echo '{"clock": "realtime",'
  echo ' "head": {"type": "orbit", "center": [0, 0, -2], "radius": 0.3, "height": 0.1, "period_s": 7.0},'
  echo ' "controller": {"count": 1, "script": ['
  sep=""
  for ((t = 2; t < seconds; t += 2)); do
    printf '%s  {"at_s": %d, "touch": [0.0, 0.1], "buttons": ["TRIGGER"]}, {"at_s": %d.1, "touch": null, "buttons": []}' "$sep" "$t" "$t"
    sep=$',\n'
  done
  echo ']}}'
} > "$config"

samples=$out/samples.csv
echo "seconds,rss_kb,fds,threads" > "$samples"
"$player" --seconds "$seconds" --sim "$config" --out "$out/run" > "$out/player.txt" 2>&1 &
pid=$!
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  status=/proc/$pid/status
  rss=$(awk '/^VmRSS:/ { print $2 }' "$status" 2>/dev/null || true)
  threads=$(awk '/^Threads:/ { print $2 }' "$status" 2>/dev/null || true)
  fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l || true)
  # The last seconds write the display image (a large transient buffer): sampled only while running.
  now=$(( $(date +%s) - start ))
  if [ -n "$rss" ] && [ "$now" -lt "$seconds" ]; then echo "$now,$rss,$fds,$threads" >> "$samples"; fi
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
echo "soak: player exited $status after $(( $(date +%s) - start )) s; samples in $samples"
[ "$status" -eq 0 ] || { echo "soak: FAILED: the player exited $status"; tail -5 "$out/player.txt"; exit 1; }

awk -F, -v warm="$(awk -v w="$warmup" 'BEGIN { print w * 60 }')" -v limit="$limit" '
  NR == 1 { next }
  $1 < warm { next }
  {
    n++; x = $1 / 60; y = $2; sx += x; sy += y; sxx += x * x; sxy += x * y
    if (n == 1) { fd0 = $3; th0 = $4 }
    if ($3 > fdmax) fdmax = $3
    if ($4 > thmax) thmax = $4
    last = $2
    if (n == 1) first = $2
  }
  END {
    if (n < 3) { print "soak: FAILED: too few samples after the warm-up (" n ")"; exit 1 }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    printf "soak: %d samples after %s s of warm-up: RSS %d -> %d kB, growth %.1f kB/min (limit %s); fds %d -> max %d; threads %d -> max %d\n", n, warm, first, last, slope, limit, fd0, fdmax, th0, thmax
    bad = 0
    if (slope > limit) { print "soak: FAILED: resident memory grows"; bad = 1 }
    if (fdmax > fd0) { print "soak: FAILED: open fds grow"; bad = 1 }
    if (thmax > th0) { print "soak: FAILED: threads grow"; bad = 1 }
    exit bad
  }' "$samples"
