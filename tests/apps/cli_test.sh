#!/usr/bin/env bash
# The game's command line end to end: a headless start-up writes the first-launch progress, a second
# launch logs no second device event, `progress --set` edits only keys the game uses, the content is
# found beside the binary, in an installed tree or above --content-dir and its absence stops start-up
# with the folders searched, a damaged table stops start-up with one message naming the file and line
# while the save stays as it was, and the development key A does nothing outside the editor.
set -uo pipefail
game=$1
tables=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
contains() { grep -qF -- "$2" <<<"$1"; }

data="$work/data"
"$game" --headless --frames 40 --data-dir "$data" --seed 3 >"$work/out1" 2>"$work/err1"
check "first launch exits 0" test $? -eq 0
progress=$("$game" progress --data-dir "$data")
check "progress after first launch" contains "$progress" '"IsFirst":1'
check "role 1 selected" contains "$progress" '"RoleId":1'
check "role 1 owned" contains "$progress" '"RoleFlag1":1'
check "device event on first launch" grep -q "analytics: Device device" "$work/err1"
"$game" --headless --frames 40 --data-dir "$data" >"$work/out2" 2>"$work/err2"
check "second launch exits 0" test $? -eq 0
check "no second device event" bash -c "! grep -q 'analytics: Device' '$work/err2'"

"$game" progress --data-dir "$data" --set Money=500 --set RoleFlag3=1 >"$work/set" 2>&1
check "set ints" contains "$(cat "$work/set")" '"Money":500'
"$game" progress --data-dir "$data" --set Exp=1 >"$work/bad1" 2>&1
check "unused key refused" test $? -ne 0
"$game" progress --data-dir "$data" --set Money=lots >"$work/bad2" 2>&1
check "non-number refused" test $? -ne 0
check "refused edits change nothing" contains "$("$game" progress --data-dir "$data")" '"Money":500'

# Content lookup, with copies of the game away from the build tree.
lone="$work/lone/bin"
mkdir -p "$lone" && cp "$game" "$lone/contour"
"$lone/contour" --headless --frames 5 --data-dir "$work/lone-data" >/dev/null 2>"$work/lone.err"
check "no content: exit 2" test $? -eq 2
check "no content: the folders searched are named" \
  grep -qF "$work/lone/bin/content $work/lone/share/contour" "$work/lone.err"
check "no content: no save made" test ! -e "$work/lone-data"
"$lone/contour" --headless --frames 5 --data-dir "$work/lone-data" --content-dir "$tables" >/dev/null \
  2>"$work/lone2.err"
check "content above --content-dir: exit 0" test $? -eq 0
check "content above --content-dir: its layouts" \
  grep -qF "layouts $(cd "$tables/.." && pwd)/paragraphs" "$work/lone2.err"
installed="$work/prefix"
mkdir -p "$installed/bin" "$installed/share/contour"
cp "$game" "$installed/bin/contour"
cp -r "$tables" "$installed/share/contour/tables"
cp -r "$tables/../paragraphs" "$installed/share/contour/paragraphs"
"$installed/bin/contour" --headless --frames 5 --data-dir "$work/installed-data" >/dev/null 2>"$work/inst.err"
check "installed tree: exit 0" test $? -eq 0
check "installed tree: its own tables" grep -qF "content: tables $installed/share/contour/tables," "$work/inst.err"

# Damaged tables: each case breaks one table in a copy of the shipped ones.
damage() {  # damage CASE TABLE LINE_TEXT
  local dir="$work/tables-$1"
  rm -rf "$dir" && cp -r "$tables" "$dir"
  printf '%s\r\n' "$3" >>"$dir/$2.csv"
  echo "$dir"
}
before=$(sha256sum "$data/progress.db" | cut -d' ' -f1)
for spec in "fields|Role|40,Role40" "number|Box|12,tall,1.0" "repeat|Card|1,2"; do
  IFS='|' read -r name table line <<<"$spec"
  dir=$(damage "$name" "$table" "$line")
  "$game" --headless --frames 5 --data-dir "$data" --content-dir "$dir" >"$work/dmg.out" 2>"$work/dmg.err"
  status=$?
  check "damaged $name: exit non-zero" test $status -ne 0
  check "damaged $name: one message naming $table.csv and its line" \
    test "$(grep -cE "$table\.csv:[0-9]+:" "$work/dmg.err")" -eq 1
done
after=$(sha256sum "$data/progress.db" | cut -d' ' -f1)
check "save untouched by a damaged start-up" test "$before" = "$after"

# Screenshots: one at the start and one per second of game time, at the headless design size.
shots="$work/shots"
"$game" --headless --fixed-dt 0.016667 --frames 130 --data-dir "$data" --screenshot-dir "$shots" \
  --screenshot-every 1 >/dev/null 2>&1
check "screenshots run exits 0" test $? -eq 0
check "three numbered frames" test "$(ls "$shots" | tr '\n' ' ')" = "frame_00001.png frame_00002.png frame_00003.png "
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
  "$shots/frame_00001.png" 2>/dev/null)
check "portrait 720x1280 frames" test "$size" = "720x1280"
"$game" --headless --size 12x --frames 1 --data-dir "$data" >/dev/null 2>&1
check "a bad --size is refused" test $? -ne 0

# The development key A (the result dialog) is the editor's: in a player's game it leaves the screens and
# the save as they were; with --editor the same keys open the result, whose first showing writes the save.
printf 'wait 1\nkey A\nwait 2\nexpect dialog none\n' >"$work/key_a.txt"
printf 'wait 1\nkey A\nwait 2\nexpect dialog DialogLikeGame\n' >"$work/key_a_editor.txt"
keys="$work/keys"
"$game" --headless --frames 40 --data-dir "$keys" >/dev/null 2>&1
progress=$("$game" progress --data-dir "$keys")
"$game" --headless --script "$work/key_a.txt" --data-dir "$keys" >/dev/null 2>"$work/key_a.err"
check "key A in a player's game opens nothing" test $? -eq 0
check "key A in a player's game changes no progress" test "$("$game" progress --data-dir "$keys")" = "$progress"
"$game" --headless --editor --script "$work/key_a_editor.txt" --data-dir "$keys" >/dev/null 2>&1
check "key A in the editor opens the result" test $? -eq 0
check "the editor's result writes the save" test "$("$game" progress --data-dir "$keys")" != "$progress"

echo "cli: $passes passed, $failures failed"
exit $((failures > 0))
