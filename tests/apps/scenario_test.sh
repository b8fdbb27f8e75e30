#!/usr/bin/env bash
# Scenario runs against the built game, each on a fresh save.
#   scenario_test.sh GAME FILE [OPTION...]
#                                    plays FILE; FILE's NAME.restart.txt, when present, is a second launch
#                                    of the game on the save FILE left behind. A line "# args: ..." in a
#                                    scenario adds options to its launch (e.g. "# args: --host dev"), and
#                                    the OPTIONs are added to every launch (e.g. "--fixed-dt 0.0333333").
#   scenario_test.sh GAME --runner   the runner itself fails a scenario whose expectation does not hold
#                                    and refuses a script it cannot read
set -uo pipefail
game=$1
what=$2
shift 2
extra=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# play FILE: one launch of the game on the save in $work/save.
play() {
  local file=$1 name args
  name=$(basename "$file" .txt)
  read -r -a args <<<"$(sed -n 's/^# args: *//p' "$file" | head -n 1)"
  "$game" --headless --script "$file" --data-dir "$work/save" --screenshot-dir "$work/$name-shots" \
    --frames 20000 "${args[@]}" "${extra[@]}" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  if [ $status -eq 0 ]; then
    echo "passed: $name"
  else
    echo "FAILED: $name (exit $status)"; grep -v '^\[' "$work/$name.err" | tail -8; failures=$((failures + 1))
  fi
}

if [ "$what" != --runner ]; then
  play "$what"
  restart="${what%.txt}.restart.txt"
  if [ $failures -eq 0 ] && [ -f "$restart" ]; then
    play "$restart"
  fi
  exit $((failures > 0))
fi

# A scenario whose expectation is false fails with the step named.
printf 'wait 0.5\nexpect state GAME\n' >"$work/false.txt"
"$game" --headless --script "$work/false.txt" --data-dir "$work/false" >/dev/null 2>"$work/false.err"
status=$?
if [ $status -ne 1 ] || ! grep -q 'false.txt:2: expect state GAME' "$work/false.err"; then
  echo "FAILED: a false expectation gave exit $status"; failures=$((failures + 1))
fi
# A script with a bad line is refused before the game starts, naming the line.
printf 'wait 1\ntap 10\n' >"$work/bad.txt"
"$game" --headless --script "$work/bad.txt" --data-dir "$work/bad" >/dev/null 2>"$work/bad.err"
status=$?
if [ $status -ne 2 ] || ! grep -q 'bad.txt:2:' "$work/bad.err"; then
  echo "FAILED: a bad script gave exit $status"; failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "the scenario runner judges and refuses as it should" || { echo "$failures failure(s)"; exit 1; }
