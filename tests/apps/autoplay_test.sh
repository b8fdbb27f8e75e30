#!/usr/bin/env bash
# The bots end to end: `contour --autoplay` plays levels through the touch input and prints a result
# line per level. The perfect bot wins every level without a crash or a fall, sprints on every level
# that is not a snow level, and leaves the save at the next level with the pay of each win, the coins of
# the cards it turned and of its gifts, less the roles it bought; the idle
# bot crashes into walls but a crash never ends a run; the random bot falls, and a fall always ends
# the run without advancing the level.
#   autoplay_test.sh GAME TABLES LEVELS SEEDS...
set -uo pipefail
game=$1
tables=$2
levels=$3
shift 3
seeds=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check.py RESULTS SAVE MODE FIRST_LEVEL: judges one session's result lines against the rules.
cat >"$work/check.py" <<'PY'
import csv, json, sys
results_file, save_file, mode, first, tables = sys.argv[1:6]
first = int(first)
rows = list(csv.reader(open(tables + "/Global.csv", newline="")))
level_coin = [int(v) for v in rows[3][rows[0].index("levelCoin")].split("$")]
lines = [json.loads(l) for l in open(results_file) if l.startswith("{")]
save = json.load(open(save_file))
problems = []
def snow(level): return level % 4 == 0
def pay(level): return level_coin[0] if level % 4 == 1 else level_coin[1] if level % 4 == 2 else level_coin[2]
level = first
money = 0
for r in lines:
    if r["level"] != level:
        problems.append(f"played level {r['level']} where level {level} was due")
        level = r["level"]
    if r["result"] == "lose" and r["falls"] < 1:
        problems.append(f"level {level} lost without a fall: {r}")
    if r["falls"] > 1:
        problems.append(f"level {level} went on after a fall: {r}")
    if mode == "perfect":
        if r["result"] != "win" or r["crashes"] or r["falls"]:
            problems.append(f"perfect bot did not win level {level} cleanly: {r}")
        if not snow(level) and r["sprints"] < 1:
            problems.append(f"no sprint on level {level}: {r}")
    if snow(level) and r["sprints"]:
        problems.append(f"sprint on snow level {level}: {r}")
    # The shop's unlocks before the level, the cards and gift after it, as the bot saw them shown.
    money += r["cardCoins"] + r["giftCoins"] - r["spent"]
    if r["result"] == "win":
        money += r["coins"] if snow(level) else pay(level) + r["coins"]
        level += 1
    elif snow(level):
        level += 1  # a lost snow level is skipped when its continue is declined
if save.get("Level", 1) != level:
    problems.append(f"save at level {save.get('Level')} but {level} expected")
if mode != "random" and save.get("Money", 0) != money:
    problems.append(f"save holds {save.get('Money')} coins; wins, cards and gifts less unlocks make {money}")
if mode == "idle":
    crashed = sum(1 for r in lines if r["crashes"] > 0)
    if crashed * 2 <= len(lines):
        problems.append(f"the idle bot crashed on only {crashed} of {len(lines)} levels")
if mode == "random" and not any(r["falls"] for r in lines):
    problems.append("the random bot never fell")
for p in problems:
    print("  " + p)
print(f"  {len(lines)} levels, {sum(r['result'] == 'win' for r in lines)} won")
sys.exit(1 if problems else 0)
PY

session() {  # session NAME MODE SEED LEVELS [START_LEVEL]
  local name=$1 mode=$2 seed=$3 count=$4 start=${5:-1}
  local data="$work/$name"
  if [ "$start" -ne 1 ]; then
    "$game" progress --data-dir "$data" --set "Level=$start" >/dev/null || return 1
  fi
  "$game" --headless --autoplay="$mode" --levels "$count" --seed "$seed" --data-dir "$data" \
    >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  "$game" progress --data-dir "$data" >"$work/$name.save"
  echo "$name:"
  if [ $status -ne 0 ]; then
    echo "  exited $status"; tail -3 "$work/$name.err"; failures=$((failures + 1)); return
  fi
  if [ "$(grep -c '^{' "$work/$name.out")" -ne "$count" ]; then
    echo "  expected $count result lines"; failures=$((failures + 1)); return
  fi
  python3 "$work/check.py" "$work/$name.out" "$work/$name.save" "$mode" "$start" "$tables" ||
    failures=$((failures + 1))
}

for seed in "${seeds[@]}"; do
  session "perfect-seed$seed" perfect "$seed" "$levels"
done
# Level 1 opens only to the right pose (a touched wall stays whole), so the idle bot starts at 2.
session idle idle 1 $((levels < 8 ? levels : 8)) 2
session random random 4 $((levels < 8 ? levels : 8)) 5

if [ $failures -ne 0 ]; then
  echo "$failures session(s) failed"
  exit 1
fi
echo "all sessions passed"
