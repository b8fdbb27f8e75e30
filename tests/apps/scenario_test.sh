#!/usr/bin/env bash
# Scenario runs against the built game, each on a fresh save.
#   scenario_test.sh GAME FILE [OPTION...]
#                                    plays FILE; FILE's NAME.restart.txt, when present, is a second launch
#                                    of the game on the save FILE left behind. A line "# args: ..." in a
#                                    scenario adds options to its launch (e.g. "# args: --host dev"), and
#                                    the OPTIONs are added to every launch (e.g. "--fixed-dt 0.0333333").
#   scenario_test.sh GAME --runner   the runner itself fails a scenario whose expectation does not hold
#                                    or whose screenshot is not written, and refuses a script it cannot
#                                    read or whose line it would carry out wrongly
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

# Lines the runner refuses before the game starts, naming the line: a shot name that leaves the shot
# folder, a value of another kind than its key holds, a key the game does not store. Control bytes of a
# bad line are shown escaped, never sent raw to the terminal.
refuses() {  # refuses NAME LINE_TEXT WORDS
  printf 'wait 0.1\n%s\n' "$2" >"$work/$1.txt"
  "$game" --headless --script "$work/$1.txt" --data-dir "$work/$1" >/dev/null 2>"$work/$1.err"
  local status=$?
  if [ $status -ne 2 ] || ! grep -qF "$1.txt:2: " "$work/$1.err" || ! grep -qF -- "$3" "$work/$1.err"; then
    echo "FAILED: $1 gave exit $status:"; cat "$work/$1.err"; failures=$((failures + 1))
  fi
}
refuses shot-climbs 'screenshot ../../escaped' "not a plain file name"
refuses shot-folder 'screenshot sub/shot' "not a plain file name"
refuses save-kind 'set-save Money lots' "Money holds a whole number"
refuses save-key 'set-save Nonsense 1' "stores nothing under"
refuses save-layout 'set-save LevelData 3|x|7' "whole numbers joined by"
refuses control-bytes $'tap 10 \e[2J' "'\\x1b[2J' is not one"
if grep -q $'\e' "$work/control-bytes.err"; then
  echo "FAILED: a control byte reached the terminal raw"; failures=$((failures + 1))
fi
# A screenshot that cannot be written (a folder is in the way) fails the scenario at its step.
mkdir -p "$work/blocked-shots/blocked.png"
printf 'wait 0.2\nscreenshot blocked\nwait 0.2\n' >"$work/blocked.txt"
"$game" --headless --script "$work/blocked.txt" --data-dir "$work/blocked" --screenshot-dir "$work/blocked-shots" \
  >/dev/null 2>"$work/blocked.err"
status=$?
if [ $status -ne 1 ] || ! grep -qF 'blocked.txt:2: screenshot blocked' "$work/blocked.err"; then
  echo "FAILED: a screenshot not written gave exit $status:"; grep -v '^\[' "$work/blocked.err"
  failures=$((failures + 1))
fi
printf 'wait 0.2\nscreenshot written\nwait 0.2\n' >"$work/written.txt"
"$game" --headless --script "$work/written.txt" --data-dir "$work/written" --screenshot-dir "$work/written-shots" \
  >/dev/null 2>"$work/written.err"
status=$?
if [ $status -ne 0 ] || [ ! -s "$work/written-shots/written.png" ]; then
  echo "FAILED: a written screenshot gave exit $status"; failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "the scenario runner judges and refuses as it should" || { echo "$failures failure(s)"; exit 1; }
