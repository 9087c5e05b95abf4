#!/usr/bin/env bash
# Records the replay sessions of tests/replays/ again, in the player's window on a virtual X
# server, driven by xdotool as a user would: after an intended change of what a scene shows, run
# this, look at the new snapshots, and commit them.
#   tests/replays/record.sh [BUILD_DIR] [SESSION...]     (default build/, every session)
# Each session is a function below: its scene and what the user does. Snapshots are F10.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
BUILD=${1:-build}
shift || true
PLAYER=$ROOT/$BUILD/bin/lmsdk-player
[ -x "$PLAYER" ] || PLAYER=$(find "$ROOT/$BUILD" -name lmsdk-player -type f -perm -u+x | head -1)
STEP=0.0166667

# A display of its own: RECORD_DISPLAY, else the first free one (the server says which).
DFILE=$(mktemp)
if [ -n "${RECORD_DISPLAY:-}" ]; then
  Xvfb "$RECORD_DISPLAY" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  echo "${RECORD_DISPLAY#:}" >"$DFILE"
else
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$DFILE" >/dev/null 2>&1 &
fi
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -f "$DFILE"' EXIT
for _ in $(seq 100); do [ -s "$DFILE" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$DFILE")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# start NAME SCENE [player args...]: the player recording into tests/replays/NAME/.
start() {
  local name=$1 scene=$2; shift 2
  local dir=$ROOT/tests/replays/$name out
  out=$(mktemp -d)
  rm -rf "$dir.new"
  "$PLAYER" --window --scene "$scene" --fixed-dt $STEP --out "$out" --record "$dir.new" "$@" >"$out/stdout.txt" 2>&1 &
  PID=$!
  OUT=$out
  NAME=$name
  for _ in $(seq 100); do
    WIN=$(xdotool search --name '^lmsdk-player$' 2>/dev/null | head -1 || true)
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "record: no window for $name"; cat "$out/stdout.txt"; exit 1; }
  xdotool mousemove --window "$WIN" 320 180
}
key() { xdotool key --window "$WIN" "$@" 2>/dev/null; }
hold() { xdotool keydown --window "$WIN" "$1" 2>/dev/null; sleep "$2"; xdotool keyup --window "$WIN" "$1" 2>/dev/null; }
snap() { key F10; sleep 0.3; }
# compare NAME JSON: the session's own comparison limits (its header's "compare").
compare() {
  python3 - "tests/replays/$1/session.jsonl" "$2" <<'PY'
import json, sys
path, extra = sys.argv[1], json.loads(sys.argv[2])
lines = open(path).read().split("\n")
head = json.loads(lines[0])
head["compare"].update(extra)
lines[0] = json.dumps(head, separators=(",", ":"))
open(path, "w").write("\n".join(lines))
PY
}

# finish [escape|quit]: ends the run and moves the new session in place.
finish() {
  [ "${1:-escape}" = escape ] && key Escape
  for _ in $(seq 200); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  wait $PID || true
  [ -f "tests/replays/$NAME.new/session.jsonl" ] || { echo "record: $NAME wrote no session"; cat "$OUT/stdout.txt"; exit 1; }
  rm -rf "tests/replays/$NAME"
  mv "tests/replays/$NAME.new" "tests/replays/$NAME"
  echo "record: $NAME: $(grep -c "\"snapshot\":" "tests/replays/$NAME/session.jsonl") snapshots, $(du -sh "tests/replays/$NAME" | cut -f1)"
  rm -rf "$OUT"
}

# The hub: a swipe to the next scene and back.
hub_navigation() {
  start hub-navigation HelloMR
  sleep 3; snap
  hold Right 0.3; sleep 3; snap
  hold Left 0.3; sleep 3; snap
  finish
}

# The interaction scene: the laser at rest clicks the button; then, the right button held to aim,
# the laser turns left onto the drag target (10 degrees: 66 pixels), and the trigger held drags
# it 6 degrees further left.
click_drag() {
  start click-drag Input-Interaction
  sleep 2.5; snap
  xdotool click --window "$WIN" 1 2>/dev/null; sleep 1; snap
  xdotool mousedown --window "$WIN" 3 2>/dev/null; sleep 0.2
  for _ in $(seq 11); do xdotool mousemove_relative -- -6 0 2>/dev/null; sleep 0.05; done
  sleep 0.3
  xdotool mousedown --window "$WIN" 1 2>/dev/null; sleep 0.2
  for _ in $(seq 10); do xdotool mousemove_relative -- -4 0 2>/dev/null; sleep 0.05; done
  sleep 0.2
  xdotool mouseup --window "$WIN" 1 2>/dev/null; sleep 0.2
  xdotool mouseup --window "$WIN" 3 2>/dev/null; sleep 1; snap
  finish
}

# The capture scene: APP takes a photo to memory, shown in the view.
photo() {
  start photo RGBCamera-Capture
  sleep 3; snap
  key j; sleep 2.5; snap
  finish
  # The photo is the camera frame of the moment the press reached the camera's thread, which runs
  # on its own clock: its picture may differ by a frame (about 1% of the image).
  compare photo '{"max_differing": 0.02, "min_psnr_db": 25}'
}

# HOME opens the home menu; the glasses' quit ends the app.
home_quit() {
  start home-quit HelloMR
  sleep 3; snap
  key h; sleep 1.5; snap
  key x
  finish quit
}

SESSIONS=("$@")
[ ${#SESSIONS[@]} -gt 0 ] || SESSIONS=(hub_navigation click_drag photo home_quit)
for s in "${SESSIONS[@]}"; do "${s//-/_}"; done
