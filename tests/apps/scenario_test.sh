#!/usr/bin/env bash
# Every scenario in tests/scenarios played against the game on a fresh save must pass (NAME.restart.txt
# relaunches the game on the save NAME.txt left); the runner itself must fail a scenario whose
# expectation does not hold and refuse a script it cannot read.
#   scenario_test.sh GAME SCENARIO_DIR
set -uo pipefail
game=$1
scenarios=$2
work=$(mktemp -d)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
trap 'rm -rf "$work"' EXIT
failures=0

# play FILE DATA_NAME: one launch of the game on the save in $work/DATA_NAME.
play() {
  local file=$1 data=$2 name
  name=$(basename "$file" .txt)
  "$game" --headless --script "$file" --data-dir "$work/$data" --screenshot-dir "$work/$name-shots" \
    --frames 20000 >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  if [ $status -eq 0 ]; then
    echo "passed: $name"
  else
    echo "FAILED: $name (exit $status)"; grep -v '^\[' "$work/$name.err" | tail -5; failures=$((failures + 1))
  fi
}

# NAME.restart.txt, when present, is a second launch on the save NAME.txt left behind.
for file in "$scenarios"/*.txt; do
  case $file in *.restart.txt) continue ;; esac
  name=$(basename "$file" .txt)
  play "$file" "$name"
  if [ -f "$scenarios/$name.restart.txt" ]; then
    play "$scenarios/$name.restart.txt" "$name"
  fi
done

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

[ $failures -eq 0 ] && echo "all scenarios passed" || { echo "$failures failure(s)"; exit 1; }
