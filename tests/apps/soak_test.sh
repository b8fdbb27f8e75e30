#!/usr/bin/env bash
# Long play: the perfect bot plays LEVELS levels in one session; the resident memory of the game is
# read as each level's result line arrives, and must stay flat: at the last level no more than
# SLACK_MB above what it was at level 10. Prints the RSS at levels 10 and LEVELS.
#   soak_test.sh GAME LEVELS [SLACK_MB]
set -uo pipefail
game=$1
levels=$2
slack=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
mkfifo "$work/out"
"$game" --headless --autoplay --levels "$levels" --data-dir "$work/save" >"$work/out" 2>"$work/err" &
pid=$!
rss_at() { awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null; }
n=0
rss10=""
rss_last=""
while IFS= read -r line; do
  [[ $line == \{* ]] || continue
  n=$((n + 1))
  rss=$(rss_at)
  [ $n -eq 10 ] && rss10=$rss
  # The last line may come as the game exits: keep the last reading there was.
  [ -n "$rss" ] && rss_last=$rss
  if (( n % 25 == 0 )); then echo "level $n: RSS ${rss} MB"; fi
done <"$work/out"
wait "$pid"
status=$?
pid=""
if [ $status -ne 0 ] || [ $n -ne "$levels" ]; then
  echo "FAILED: exit $status after $n of $levels levels"; tail -3 "$work/err"; exit 1
fi
echo "RSS at level 10: ${rss10} MB; at level $levels: ${rss_last} MB"
if [ -z "$rss10" ] || [ -z "$rss_last" ] || (( rss_last > rss10 + slack )); then
  echo "FAILED: memory grew by more than ${slack} MB over the session"; exit 1
fi
echo "memory stayed flat"
