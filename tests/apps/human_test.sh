#!/usr/bin/env bash
# Fairness as a person meets it: `contour --autoplay=human` plays LEVELS levels on each seed (the seeds
# in parallel) with a person's limits, the default reaction time and aiming error unless HUMAN_REACTION
# and HUMAN_POSE_ERROR say otherwise. The sessions' summaries are added up into the share of walls passed
# clean, overall and per wall kind, with the crashes by edge and the levels lost. The test fails when a
# session fails or its lines do not add up, when less than 95 % of the walls overall or less than 85 %
# of any kind's walls are passed clean.
#   human_test.sh GAME LEVELS SEEDS...
#   human_test.sh --table GAME LEVELS SEEDS...   reaction 0.15/0.25/0.35 s x error 0.02/0.04/0.06: a
#                                                table of the overall share and the worst kind (no bar)
set -uo pipefail
table=0
if [ "${1:-}" = "--table" ]; then
  table=1
  shift
fi
game=$1
levels=$2
shift 2
seeds=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Sessions at once: the seeds of a run, at most HUMAN_JOBS (default 3) for the table.
jobs_max=${HUMAN_JOBS:-3}

# add.py MODE OUT...: checks each session's lines and adds up their summaries. MODE "bar" prints the
# shares and judges them; "row" prints one line: overall share, worst kind and its share, levels lost.
cat >"$work/add.py" <<'PY'
import json, sys
mode, outs = sys.argv[1], sys.argv[2:]
problems, kinds, lost, holes = [], {}, [], {}
total = {"walls": 0, "clean": 0, "hitTop": 0, "hitSide": 0, "sprintWalls": 0}
levels = 0
for out in outs:
    lines = [l for l in open(out)]
    results = [json.loads(l) for l in lines if l.startswith("{")]
    summaries = [json.loads(l[len("summary "):]) for l in lines if l.startswith("summary ")]
    if len(summaries) != 1:
        problems.append(f"{out}: {len(summaries)} summary lines"); continue
    s = summaries[0]
    for r in results:
        if r["passed"] > r["walls"] or r["hitTop"] + r["hitSide"] != r["crashes"]:
            problems.append(f"{out}: level {r['level']} does not add up: {r}")
    if sum(r["walls"] for r in results) != s["walls"] or sum(r["passed"] for r in results) != s["clean"]:
        problems.append(f"{out}: the summary's walls differ from its levels'")
    if s["levels"] != len(results) or [l["level"] for l in s["lost"]] != [r["level"] for r in results if r["result"] == "lose"]:
        problems.append(f"{out}: the summary's levels differ from its result lines")
    levels += s["levels"]
    lost += [(out.rsplit("/", 1)[-1].split(".")[0], l["level"], l["fell"]) for l in s["lost"]]
    for key in total:
        total[key] += s[key]
    for k in s["kinds"]:
        t = kinds.setdefault(k["kind"], {"walls": 0, "clean": 0, "hitTop": 0, "hitSide": 0})
        for key in t:
            t[key] += k[key]
    for h in s["holes"]:
        t = holes.setdefault(h["kind"], {"crossed": 0, "fell": 0})
        for key in t:
            t[key] += h[key]
def share(t): return t["clean"] / t["walls"] if t["walls"] else None
overall = share(total)
worst = min((k for k in kinds if kinds[k]["walls"]), key=lambda k: share(kinds[k]), default=None)
if mode == "row":
    w = f"kind {worst} {100 * share(kinds[worst]):.1f} %" if worst is not None else "no walls"
    o = f"{100 * overall:.1f} %" if overall is not None else "-"
    fell = sum(h["fell"] for h in holes.values())
    crossed = sum(h["crossed"] for h in holes.values())
    print(f"{o} clean ({total['clean']}/{total['walls']}), worst {w}, {len(lost)} of {levels} levels lost"
          + f" ({fell} falls in {crossed} hole crossings"
          + "".join(f", kind {k} {holes[k]['fell']}/{holes[k]['crossed']}" for k in sorted(holes) if holes[k]["fell"])
          + ")"
          + ("; " + "; ".join(problems) if problems else ""))
    sys.exit(1 if problems else 0)
print(f"  {levels} levels, {len(lost)} lost" + (": " + ", ".join(
    f"{seed} level {lv}" + (f" (fell at a kind {fell} hole)" if fell is not None else "") for seed, lv, fell in lost)
    if lost else ""))
print(f"  walls met outside the sprint: {total['walls']}, clean {total['clean']}"
      + (f" ({100 * overall:.1f} %)" if overall is not None else "")
      + f"; crashes: {total['hitTop']} at the top, {total['hitSide']} at the side; {total['sprintWalls']} burst in the sprint")
print("  holes crossed outside the sprint: " + ", ".join(
    f"kind {k} {holes[k]['crossed']} ({holes[k]['fell']} falls)" for k in sorted(holes)))
for k in sorted(kinds):
    t = kinds[k]
    v = share(t)
    print(f"  kind {k}: {t['walls']} walls, {t['clean']} clean" + (f" ({100 * v:.1f} %)" if v is not None else "")
          + f", {t['hitTop']} top and {t['hitSide']} side hits")
    if v is None:
        print(f"  (no wall of kind {k} met: the bar does not judge it)")
    elif v < 0.85:
        problems.append(f"kind {k}: {100 * v:.1f} % of its walls passed clean, below 85 %")
if overall is None:
    problems.append("no wall was met")
elif overall < 0.95:
    problems.append(f"{100 * overall:.1f} % of the walls passed clean, below 95 %")
for p in problems:
    print("  " + p)
sys.exit(1 if problems else 0)
PY

# session NAME SEED REACTION ERROR: one game in the background; its exit status lands in NAME.status.
session() {
  local name=$1 seed=$2 reaction=$3 error=$4
  (
    "$game" --headless --mute --autoplay=human --reaction "$reaction" --pose-error "$error" \
      --levels "$levels" --seed "$seed" --data-dir "$work/$name.data" >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.status"
  ) &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n
  done
}

# judge MODE NAME...: each session exited 0 with LEVELS result lines, then add.py MODE over them.
judge() {
  local mode=$1 bad=0 outs=()
  shift
  for name in "$@"; do
    if [ "$(cat "$work/$name.status")" != 0 ]; then
      echo "  $name exited $(cat "$work/$name.status")"; tail -3 "$work/$name.err"; bad=1
    elif [ "$(grep -c '^{' "$work/$name.out")" -ne "$levels" ]; then
      echo "  $name: expected $levels result lines"; bad=1
    fi
    outs+=("$work/$name.out")
  done
  [ $bad -eq 0 ] && python3 "$work/add.py" "$mode" "${outs[@]}"
}

if [ $table -eq 1 ]; then
  for reaction in 0.15 0.25 0.35; do
    for error in 0.02 0.04 0.06; do
      for seed in "${seeds[@]}"; do
        session "r$reaction-e$error-seed$seed" "$seed" "$reaction" "$error"
      done
    done
  done
  wait
  echo "reaction x error, $levels levels on seeds ${seeds[*]}: share of walls passed clean, worst kind"
  for reaction in 0.15 0.25 0.35; do
    for error in 0.02 0.04 0.06; do
      names=()
      for seed in "${seeds[@]}"; do
        names+=("r$reaction-e$error-seed$seed")
      done
      echo "  ${reaction} s, ±${error}: $(judge row "${names[@]}")"
    done
  done
  exit 0
fi

reaction=${HUMAN_REACTION:-0.25}
error=${HUMAN_POSE_ERROR:-0.04}
names=()
for seed in "${seeds[@]}"; do
  session "seed$seed" "$seed" "$reaction" "$error"
  names+=("seed$seed")
done
wait
echo "human bot, reaction $reaction s, pose error ±$error, $levels levels on seeds ${seeds[*]}:"
if judge bar "${names[@]}"; then
  echo "human bar met"
else
  echo "human bar failed"
  exit 1
fi
