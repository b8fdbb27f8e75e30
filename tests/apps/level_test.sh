#!/usr/bin/env bash
# The level inspector end to end: a composed level is stored and restored on the same save, snow levels
# and the first levels are designed, and the map is drawn.
set -uo pipefail
level=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0
check() {
  local name=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
field() {  # field JSON KEY: the key's value as compact JSON
  python3 -c 'import json,sys; print(json.dumps(json.loads(sys.argv[1])[sys.argv[2]], separators=(",", ":")))' "$1" "$2"
}

data="$work/data"
first=$("$level" --level 7 --data-dir "$data" --seed 11)
second=$("$level" --level 7 --data-dir "$data" --seed 99)
check "level 7 is composed" test "$(field "$first" source)" = '"composed"'
check "level 7 keeps its codes" test "$(field "$first" codes)" = "$(field "$second" codes)"
check "level 7 keeps its gaps" test "$(field "$first" gaps)" = "$(field "$second" gaps)"
check "level 7 keeps its slope" test "$(field "$first" slope)" = "$(field "$second" slope)"
for spec in 8:102 24:101 4:101 1:1 2:2 3:3 5:5 6:6; do
  n=${spec%%:*} row=${spec##*:}
  out=$("$level" --level "$n" --data-dir "$data")
  check "level $n designed" test "$(field "$out" source)" = '"designed"'
  check "level $n row $row" test "$(field "$out" row)" = "$row"
done
"$level" --level 9 --data-dir "$data" --map "$work/map.png" >/dev/null
check "map drawn" test -s "$work/map.png"
progress=$("$game" progress --data-dir "$data")
check "the inspector stored the composed layout" grep -q '"LevelDataNum":' <<<"$progress"
check "the player's level is left alone" bash -c "! grep -q '\"Level\":' <<<'$progress'"
echo "level: $passes passed, $failures failed"
exit $((failures > 0))
