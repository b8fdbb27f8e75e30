#!/usr/bin/env bash
# The stats probe end to end: `contour --headless --autoplay --stats FILE` writes one JSON line per
# second of game time with every phase's median and 99th percentile, the driver's share of render, the
# largest frame's draw calls, triangles and allocations, the objects and the memory; the run's seconds
# are drawn (draw calls and triangles), and a file that cannot be written is refused at start.
#   stats_test.sh GAME
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$game" --headless --autoplay --mute --seed 5 --fixed-dt 0.0166667 --frames 900 --data-dir "$work/data" \
  --stats "$work/stats.jsonl" >"$work/out.txt" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAILED: the game exited with $rc"
  tail -20 "$work/out.txt"
  exit 1
fi

python3 - "$work/stats.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
problems = []
series = ["updateMs", "physicsMs", "animMs", "uiMs", "renderMs", "presentMs", "frameMs", "driverMs"]
counts = ["frames", "drawCalls", "triangles", "allocsPerFrame", "liveObjects"]
memory = ["rssMB", "rssAnonMB", "rssFileMB", "heapMB", "heapFreeMB"]
if len(lines) < 14:
    problems.append(f"{len(lines)} lines for 15 s of game time")
if "startupMs" not in lines[0] or not lines[0]["startupMs"] > 0:
    problems.append(f"the first line has no start-up time: {lines[0]}")
for n, l in enumerate(lines):
    for k in series:
        v = l.get(k)
        if not isinstance(v, dict) or set(v) != {"median", "p99"} or not 0 <= v["median"] <= v["p99"]:
            problems.append(f"line {n}: {k} is {v}")
    for k in counts:
        if not isinstance(l.get(k), int) or l[k] < 0:
            problems.append(f"line {n}: {k} is {l.get(k)}")
    for k in memory:
        if not isinstance(l.get(k), (int, float)) or l[k] < 0:
            problems.append(f"line {n}: {k} is {l.get(k)}")
    if not l.get("rssMB", 0) > 0 or l.get("state") not in ("GAME", "UI"):
        problems.append(f"line {n}: rssMB {l.get('rssMB')}, state {l.get('state')}")
    if n > 0 and abs(l["t"] - lines[n - 1]["t"] - 1.0) > 0.05 and n != len(lines) - 1:
        problems.append(f"line {n} at t={l['t']} follows t={lines[n - 1]['t']}")
run = [l for l in lines if l["state"] == "GAME"]
if not run:
    problems.append("no second of a run")
elif not all(l["drawCalls"] > 0 and l["triangles"] > 0 for l in run):
    problems.append("a second of the run drew nothing: headless frames must be drawn under --stats")
for p in problems[:20]:
    print("FAILED:", p)
sys.exit(1 if problems else 0)
PY
ok=$?

if "$game" --headless --autoplay --frames 10 --data-dir "$work/data" --stats "$work/no/such/dir/s.jsonl" \
  >"$work/bad.txt" 2>&1; then
  echo "FAILED: an unwritable stats file was accepted"
  ok=1
elif ! grep -q "stats file" "$work/bad.txt"; then
  echo "FAILED: no error naming the stats file:"
  cat "$work/bad.txt"
  ok=1
fi
[ $ok -eq 0 ] && echo "stats: $(wc -l <"$work/stats.jsonl") lines checked"
exit $ok
