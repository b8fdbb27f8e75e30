#!/usr/bin/env bash
# The monkey end to end: `contour --monkey N` feeds N random events through every screen, exits 0 and
# prints one JSON line of what it went through; the same seed replays the same session; a save that
# already breaks a rule the game has not read yet (a card count out of range, written with
# `progress --set`) stops it with status 1 and a line naming the event, the seed and the rule; a balance
# out of range, which the start menu reads at once, is repaired on that read (docs/saves.md) and the
# session plays on.
#   monkey_test.sh GAME EVENTS SEEDS...
set -uo pipefail
game=$1
events=$2
shift 2
seeds=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# check.py OUT SAVE EVENTS SEED: the session's summary line and the save it left.
cat >"$work/check.py" <<'PY'
import json, sys
out, save_file, events, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lines = [l for l in open(out) if l.startswith("{")]
problems = []
if len(lines) != 1:
    problems.append(f"expected one JSON line, got {len(lines)}")
else:
    r = json.loads(lines[0])
    save = json.load(open(save_file))
    if r.get("events") != events:
        problems.append(f"sent {r.get('events')} events, not {events}")
    if r.get("seed") != seed:
        problems.append(f"reports seed {r.get('seed')}, not {seed}")
    for key in ("frames", "levelsStarted", "levelsWon", "levelsLost", "wallCrashes", "quits"):
        if not isinstance(r.get(key), int) or r[key] < 0:
            problems.append(f"{key} missing or negative: {r.get(key)}")
    if r["frames"] <= 0:
        problems.append("no frame ran")
    if r["levelsWon"] > r["levelsStarted"]:
        problems.append(f"more levels won than started: {r}")
    menus = r.get("menus", {})
    if not isinstance(menus, dict) or "StartMenu" not in menus:
        problems.append(f"the start menu was never entered: {menus}")
    if events >= 2000 and ("GameMenu" not in menus or r["levelsStarted"] < 1):
        problems.append(f"no run was started in {events} events: {r}")
    if not isinstance(r.get("dialogs"), dict):
        problems.append("no dialog counts")
    if save.get("Money", 0) < 0 or not 0 <= save.get("CardNum", 0) <= 3:
        problems.append(f"the save is out of range: {save}")
for p in problems:
    print("  " + p)
sys.exit(1 if problems else 0)
PY

# Each seed with no host and with the desktop test host, whose videos and interstitials cover the game
# for real seconds and take the input under them.
for host in none dev; do
  for seed in "${seeds[@]}"; do
    run="$host-$seed"
    data="$work/seed$run"
    "$game" --headless --monkey "$events" --seed "$seed" --host "$host" --data-dir "$data" \
      >"$work/$run.out" 2>"$work/$run.err"
    status=$?
    if [ $status -ne 0 ]; then
      fail "seed $seed (host $host) exited $status"
      grep -v '^\[info\]' "$work/$run.err" | tail -3
      cat "$work/$run.out"
      continue
    fi
    "$game" progress --data-dir "$data" >"$work/$run.save"
    python3 "$work/check.py" "$work/$run.out" "$work/$run.save" "$events" "$seed" ||
      fail "seed $seed (host $host) summary"
  done
done

# A phone's notch and navigation bar: every screen the session reaches keeps its buttons, counters and
# texts inside the safe area (one of the invariants checked after every frame).
"$game" --headless --monkey "$events" --seed "${seeds[0]}" --size 1080x2400 --safe-area 132,0,96,0 \
  --data-dir "$work/phone" >"$work/phone.out" 2>"$work/phone.err"
status=$?
if [ $status -ne 0 ]; then
  fail "seed ${seeds[0]} on a phone's shape exited $status"
  grep -v '^\[info\]' "$work/phone.err" | tail -3
fi

# A fixed seed and the fixed headless clock replay the same session.
replay() {
  "$game" --headless --monkey 1500 --seed 7 --data-dir "$work/replay$1" 2>/dev/null
}
first=$(replay 1)
second=$(replay 2)
[ -n "$first" ] && [ "$first" = "$second" ] || fail "seed 7 did not replay: '$first' vs '$second'"

# A save that breaks a rule before the first event: reported at once, with status 1.
broken() {  # broken NAME KEY=VALUE EXPECTED
  local data="$work/broken-$1"
  "$game" progress --data-dir "$data" --set "$2" >/dev/null || { fail "$1: progress --set $2"; return; }
  "$game" --headless --monkey 1000 --seed 5 --data-dir "$data" >"$work/$1.out" 2>"$work/$1.err"
  local status=$?
  [ $status -eq 1 ] || fail "$1: exited $status, not 1"
  python3 - "$work/$1.out" "$3" <<'PY' || fail "$1: no failure line naming the rule"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
ok = (len(lines) == 1 and lines[0].get("failed") is True and lines[0].get("seed") == 5
      and isinstance(lines[0].get("event"), int) and sys.argv[2] in lines[0].get("invariant", ""))
if not ok:
    print("  got:", lines)
sys.exit(0 if ok else 1)
PY
  grep -q "invariant broken after event" "$work/$1.err" || fail "$1: no message on stderr"
}
broken cards CardNum=5 "CardNum 5"
# The balance is read (and so repaired) before the first event: the session plays on from 0.
repaired="$work/repaired-balance"
"$game" progress --data-dir "$repaired" --set Money=-20 >/dev/null || fail "repaired: progress --set Money=-20"
"$game" --headless --monkey 300 --seed 5 --data-dir "$repaired" >"$work/repaired.out" 2>"$work/repaired.err" ||
  fail "repaired: a balance of -20 stopped the session: $(tail -2 "$work/repaired.err")"
[ "$(grep -c "stored 'Money' holds -20.*repaired to 0" "$work/repaired.err")" -eq 1 ] ||
  fail "repaired: no single warning of the repaired balance"

# Bad counts are refused by the command line.
"$game" --headless --monkey 0 --data-dir "$work/zero" >/dev/null 2>&1 && fail "--monkey 0 accepted"
"$game" --headless --monkey many --data-dir "$work/words" >/dev/null 2>&1 && fail "--monkey many accepted"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "monkey sessions passed"
