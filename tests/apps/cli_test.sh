#!/usr/bin/env bash
# The game's command line end to end: a headless start-up writes the first-launch progress and logs the
# machine's real memory and processors, a second launch logs no second device event, `progress --set`
# edits only keys the game uses, the content is found beside the binary, in an installed tree or above
# --content-dir and its absence stops start-up with the folders searched, a damaged table stops
# start-up with one message naming the file and line while the save stays as it was, and the
# development key A does nothing outside the editor.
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
# The tier's figures are this machine's own, as its kernel reports them.
mem_mb=$(($(awk '/^MemTotal:/ {print $2}' /proc/meminfo) / 1024))
check "the device's memory and processors are read" \
  grep -qF "device: $mem_mb MB memory, $(getconf _NPROCESSORS_ONLN) processors at" "$work/err1"
check "the tier is logged with its figures" grep -qE "quality: [A-Za-z]+ \($mem_mb MB memory" "$work/err1"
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

# Content that loads but breaks the game's rules: each case damages a copy of the shipped tables and
# start-up stops with one FILE:LINE message and exit 2 (never a crash, a hang or an out-of-memory).
#   edit TABLE LINE FIELD VALUE   field FIELD (from 1) of line LINE of TABLE.csv becomes VALUE
# Each case is NAME|TABLE|LINE|ACTION|WORDS: ACTION (run by eval in the copy $dir) damages it, and the
# message names TABLE.csv:LINE and says WORDS.
edit() {
  python3 - "$dir/$1.csv" "$2" "$3" "$4" <<'PY'
import sys
path, line, field, value = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
lines = open(path, 'rb').read().decode().split('\r\n')
fields = lines[line - 1].split(',')
fields[field - 1] = value
lines[line - 1] = ','.join(fields)
open(path, 'wb').write('\r\n'.join(lines).encode())
PY
}
headers_only() { head -c "$(grep -bo $'\r\n' "$dir/$1.csv" | sed -n 3p | cut -d: -f1)" "$dir/$1.csv" >"$dir/x" &&
  printf '\r\n' >>"$dir/x" && mv "$dir/x" "$dir/$1.csv"; }
rules=(
  'coins-huge|Global|4|edit Global 4 9 60\$80\$100000000|levelCoin'
  'coins-negative|Global|4|edit Global 4 7 -200|giftCoin'
  'video-coins-negative|Global|4|edit Global 4 10 -150|videoCoin'
  'price-negative|Global|4|edit Global 4 6 -500\$800|unlockRandom'
  'speed-zero|Global|4|edit Global 4 2 0|speedStart'
  'speed-negative|Global|4|edit Global 4 3 -15|speedMax'
  'climb-too-steep|Global|4|edit Global 4 12 50|acceleration'
  'slope-chance|Global|4|edit Global 4 13 101|slopePro'
  'role1-no-model|Role|4|edit Role 4 2 NoSuchModel|role 1 has no model'
  'role-no-model|Role|6|edit Role 6 2 Nobody|role 3 has no model'
  'gift-unknown-role|Gift|4|edit Gift 4 2 77|not a Role id'
  'level-unknown-paragraph|Level|4|edit Level 4 2 1\$999|not a Paragraph id'
  'box-flat|Box|4|edit Box 4 2 0|pose box'
  'weight-negative|Probability|4|edit Probability 4 2 -1\$25|probability'
  'element-empty|Element|4|headers_only Element|no records'
  'level-empty|Level|4|headers_only Level|no records'
  'paragraph-empty|Paragraph|4|headers_only Paragraph|no records'
  'level-lf-only|Level|1|tr -d "\r" <"$tables/Level.csv" >"$dir/Level.csv"|line feed alone'
  'role-folder|Role|0|rm $dir/Role.csv && mkdir $dir/Role.csv|is a folder'
  'box-huge|Box|0|truncate -s 40M $dir/Box.csv|more than'
)
for rule in "${rules[@]}"; do
  IFS='|' read -r name table line action says <<<"$rule"
  dir="$work/rules-$name"
  rm -rf "$dir" && cp -r "$tables" "$dir"
  eval "$action"
  timeout 120 "$game" --headless --frames 600 --autoplay --data-dir "$work/rules-data" --content-dir "$dir" \
    >"$work/rule.out" 2>"$work/rule.err"
  status=$?
  check "rule $name: exit 2 (got $status)" test $status -eq 2
  check "rule $name: one message at $table.csv:$line" \
    test "$(grep -cF "$dir/$table.csv:$line: " "$work/rule.err")" -eq 1
  check "rule $name: the message says '$says'" grep -qF -- "$says" "$work/rule.err"
  check "rule $name: nothing played" test ! -s "$work/rule.out"
done
check "rules: no save made by a refused start-up" test ! -e "$work/rules-data/progress.db" -o -z "$("$game" progress --data-dir "$work/rules-data" | grep -v '^{}$')"

# The command line: options mean the same before and after the subcommand, --frames counts from 1 (0
# runs none and touches nothing), numbers are finite and in range with a short message, and options that
# do nothing together are refused.
export XDG_DATA_HOME="$work/xdg"
check "--data-dir before progress names that save" contains "$("$game" --data-dir "$data" progress)" '"IsFirst":1'
check "--data-dir before progress --set writes it" \
  contains "$("$game" --data-dir "$data" progress --set Money=501)" '"Money":501'
check "progress after --data-dir leaves the default save alone" test ! -e "$work/xdg"
"$game" --headless --frames 0 --data-dir "$work/zero" >"$work/zero.out" 2>&1
check "--frames 0: exit 0" test $? -eq 0
check "--frames 0: no save made" test ! -e "$work/zero"
refused() {  # refused NAME WORDS ARGS...: the game exits non-zero, saying WORDS on one short line
  local name=$1 words=$2
  shift 2
  "$game" "$@" --data-dir "$work/refused" >/dev/null 2>"$work/refused.err"
  local status=$?
  check "$name: refused (exit $status)" test $status -ne 0
  check "$name: says '$words'" grep -qF -- "$words" "$work/refused.err"
  check "$name: a short message" test "$(head -n 1 "$work/refused.err" | wc -c)" -lt 160
}
refused "--fixed-dt nan" "finite" --headless --fixed-dt nan --frames 5
refused "--fixed-dt inf" "finite" --headless --fixed-dt inf --frames 5
refused "--fixed-dt out of range" "0.0001 to 0.25" --headless --fixed-dt 1 --frames 5
refused "--frames negative" "0 to 2^40" --headless --frames -1
refused "--levels 0" "1 to 1000000" --headless --autoplay --levels 0
refused "--levels without --autoplay" "requires --autoplay" --headless --levels 3 --frames 5
printf 'wait 1\n' >"$work/key_a.txt"
refused "--script with --autoplay" "excludes" --headless --script "$work/key_a.txt" --autoplay
refused "--script with --monkey" "excludes" --headless --script "$work/key_a.txt" --monkey 5
refused "--screenshot-every without a folder" "requires --screenshot-dir" --headless --screenshot-every 1 --frames 5
refused "progress with a game option" "does nothing here" --headless progress
# A phone's safe area to try: four whole pixel counts that leave at least half the screen each way.
refused "--safe-area of three counts" "TOP,RIGHT,BOTTOM,LEFT" --headless --safe-area 132,0,96 --frames 5
refused "--safe-area negative" "TOP,RIGHT,BOTTOM,LEFT" --headless --safe-area 132,-1,96,0 --frames 5
refused "--safe-area with spaces" "TOP,RIGHT,BOTTOM,LEFT" --headless --safe-area "132, 0, 96, 0" --frames 5
refused "--safe-area deeper than the screen" "less than half of the 450x800 screen" --headless --size 450x800 \
  --safe-area 300,0,150,0 --frames 5
refused "--safe-area wider than the default screen" "less than half of the 720x1280 screen" --headless \
  --safe-area 0,200,0,200 --frames 5
"$game" --headless --size 1080x2400 --safe-area 132,0,96,0 --frames 5 --data-dir "$work/safe" >/dev/null 2>&1
check "a phone's safe area is taken" test $? -eq 0
check "refused options make no save" test ! -e "$work/refused"
unset XDG_DATA_HOME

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
