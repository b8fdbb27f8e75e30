#!/usr/bin/env bash
# Kill safety end to end: the game plays on by itself and is killed (SIGKILL) at random moments, KILLS
# times on one data folder, so kills land during start-up, saves, runs and dialogs. After every kill
# the save must open, pass SQLite's integrity check, need no repair, and hold a state the game could
# have written: level never behind the last one seen, coins within what the levels played could pay,
# never negative, CardNum 0..3.
#   kill_test.sh GAME KILLS [TABLES]
set -uo pipefail
game=$1
kills=$2
tables=${3:-$(cd "$(dirname "$0")/../../content/tables" && pwd)}
work=$(mktemp -d)
data="$work/data"
trap 'rm -rf "$work"' EXIT

if command -v sqlite3 >/dev/null; then
  integrity() { sqlite3 "$1" 'PRAGMA integrity_check' 2>&1; }
else
  # Without the sqlite3 tool (package sqlite3), Python's module asks SQLite the same question.
  integrity() {
    python3 -c 'import sqlite3,sys; print("\n".join(r[0] for r in sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check")))' "$1" 2>&1
  }
fi

# check.py STATE RESULTS SAVE ROUND: judges the save after one kill against the one before it and the
# levels the bot reported, then writes the new state.
cat >"$work/check.py" <<'PY'
import csv, json, sys
state_file, results_file, save_file, round_no, tables = sys.argv[1:6]
rows = list(csv.reader(open(tables + "/Global.csv", newline="")))
def column(name): return [int(v) for v in rows[3][rows[0].index(name)].split("$")]
level_coin, card_coin = column("levelCoin"), column("cardCoin")
gift_coin, video_coin = column("giftCoin")[0], column("videoCoin")[0]
# Generous bounds for what a level no result line was printed for can pay: the win pay and its coins
# tripled by the video, every card of a full card dialog, a gift and a shop video.
COINS_PER_LEVEL = 300
def pay(level): return 0 if level % 4 == 0 else level_coin[(level % 4) - 1]
unfinished = 3 * (max(level_coin) + COINS_PER_LEVEL) + 3 * max(card_coin) + gift_coin + video_coin
state = json.load(open(state_file))
save = json.load(open(save_file))
lines = [json.loads(l) for l in open(results_file, errors="replace") if l.startswith("{") and l.rstrip().endswith("}")]
problems = []
level, money, cards = save.get("Level", 1), save.get("Money", 0), save.get("CardNum", 0)
for key, value in save.items():
    if key == "LevelData":
        if not all(p.lstrip("-").isdigit() for p in str(value).split("|")):
            problems.append(f"LevelData {value!r} is not a list of ints")
    elif not isinstance(value, int):
        problems.append(f"{key} holds {value!r}, not an int")
if not isinstance(level, int) or level < 1:
    problems.append(f"Level {level}")
elif level < state["level"]:
    problems.append(f"Level {level} is behind level {state['level']} of the last check")
won = [r["level"] for r in lines if r.get("result") == "win"]
if won and isinstance(level, int) and level < max(won) + 1:
    problems.append(f"Level {level} but the bot reported winning level {max(won)}")
if not isinstance(cards, int) or not 0 <= cards <= 3:
    problems.append(f"CardNum {cards}")
bound = state["money"] + unfinished + sum(
    3 * (pay(r["level"]) + r["coins"]) + r["cardCoins"] + r["giftCoins"] + video_coin for r in lines)
if not isinstance(money, int) or money < 0:
    problems.append(f"Money {money}")
elif money > bound:
    problems.append(f"Money {money} exceeds {bound}, the most the save's {state['money']} and "
                    f"{len(lines)} levels played could make")
if save.get("UnlockNum", 0) < state["unlocks"]:
    problems.append(f"UnlockNum went back from {state['unlocks']} to {save.get('UnlockNum', 0)}")
for p in problems:
    print(f"  kill {round_no}: impossible state: {p}; save {json.dumps(save)}")
json.dump({"level": max(level if isinstance(level, int) else 1, state["level"]),
           "money": money if isinstance(money, int) and money >= 0 else state["money"],
           "unlocks": max(save.get("UnlockNum", 0), state["unlocks"]), "levels": state["levels"] + len(lines)},
          open(state_file, "w"))
sys.exit(1 if problems else 0)
PY

echo '{"level": 1, "money": 0, "unlocks": 0, "levels": 0}' >"$work/state.json"
unreadable=0
impossible=0
crashed=0
for ((round = 1; round <= kills; round++)); do
  # Delays from a few ms to a few seconds: start-up, the first saves, runs, wins and their dialogs.
  case $((RANDOM % 4)) in
    0) delay_ms=$((5 + RANDOM % 45)) ;;
    1) delay_ms=$((50 + RANDOM % 450)) ;;
    *) delay_ms=$((500 + RANDOM % 3500)) ;;
  esac
  host=()
  if ((round % 3 == 0)); then host=(--host dev); fi  # test ads: videos, gifts and dialogs
  "$game" --headless --autoplay --levels 1000 --seed "$RANDOM" --data-dir "$data" "${host[@]}" \
    >"$work/out" 2>"$work/err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  if [ "$status" -ne 137 ]; then
    echo "  kill $round: the game had already ended with status $status"; tail -3 "$work/err"
    crashed=$((crashed + 1))
  fi
  if grep -q "not a usable store\|restored the last good copy\|started a fresh one" "$work/err"; then
    echo "  kill $round: the game found its save damaged at start-up:"; grep "prefs:" "$work/err" | head -3
    unreadable=$((unreadable + 1))
  fi
  save="$data/progress.db"
  if [ ! -e "$save" ]; then
    continue  # killed before the save was made
  fi
  # Checked before the game opens it again, so nothing repairs it first.
  check=$(integrity "$save")
  if [ "$check" != "ok" ]; then
    echo "  kill $round (after ${delay_ms} ms): integrity check: $check"
    unreadable=$((unreadable + 1))
    continue
  fi
  if ! "$game" progress --data-dir "$data" >"$work/save.json" 2>"$work/progress.err" ||
    grep -q "prefs:" "$work/progress.err"; then
    echo "  kill $round: contour progress: $(head -3 "$work/progress.err")"
    unreadable=$((unreadable + 1))
    continue
  fi
  if ! python3 "$work/check.py" "$work/state.json" "$work/out" "$work/save.json" "$round" "$tables"; then
    impossible=$((impossible + 1))
  fi
done
if ls "$data" | grep -q damaged; then
  echo "  damaged files were set aside: $(ls "$data" | grep damaged | tr '\n' ' ')"
  unreadable=$((unreadable + 1))
fi
levels=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["levels"])' "$work/state.json")
echo "kill_test: $kills kills, $unreadable unreadable saves, $impossible impossible states," \
  "$crashed early exits; the bot reported $levels levels; final save: $(cat "$work/save.json" 2>/dev/null)"
[ $unreadable -eq 0 ] && [ $impossible -eq 0 ] && [ $crashed -eq 0 ]
