#!/usr/bin/env bash
# The save on a full disk, end to end, on a 1 MB filesystem (a tmpfs, so it needs root: CI runs as
# root; elsewhere the test says so and is skipped with status 77):
#  1. The game plays LEVELS levels on autoplay; right after it has opened its save the disk is filled
#     to the last byte. The writes it refuses stay in memory, the player is told once ("Progress can't
#     be saved: the device is full"), and the game plays on. A few levels later the space is given
#     back: the next save point writes everything, and at exit the save holds level LEVELS + 1.
#     The write-ahead log stays under 300 KB the whole time.
#  2. The disk full again before the start: the sound save opens (in memory), plays, and says so;
#     the file is left as it was.
#  3. The save damaged on the full disk: the last good copy is played from memory, never a refused
#     start; with space back, the next launch puts the copy in place.
#   full_disk_test.sh GAME [LEVELS]
set -uo pipefail
game=$1
levels=${2:-45}
notice="Progress can't be saved: the device is full"

if [ "$(id -u)" -ne 0 ]; then
  echo "full_disk_test: SKIPPED: mounting a 1 MB tmpfs needs root (CI runs as root);" \
    "FullDiskTest in engine_prefs_tests covers the same through a VFS shim"
  exit 77
fi
work=$(mktemp -d)
fs="$work/fs"
mkdir -p "$fs"
if ! mount -t tmpfs -o size=1m tmpfs "$fs" 2>"$work/mount.err"; then
  echo "full_disk_test: SKIPPED: cannot mount a tmpfs here: $(cat "$work/mount.err")"
  rmdir "$fs"
  rm -rf "$work"
  exit 77
fi
cleanup() {
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  umount "$fs" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
data="$fs/data"
failures=0
fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }

sql() { sqlite3 "$1" "$2" 2>&1; }
if ! command -v sqlite3 >/dev/null; then
  sql() { python3 -c 'import sqlite3,sys; print("\n".join(str(r[0]) for r in sqlite3.connect(sys.argv[1]).execute(sys.argv[2])))' "$1" "$2" 2>&1; }
fi
level_in() { sql "$1" "SELECT value FROM prefs WHERE key = 'Level'"; }
fill() { cat /dev/zero >"$fs/filler" 2>/dev/null; }  # until the device is full (ENOSPC)
wins() { grep -c '"result":"win"' "$work/out" 2>/dev/null || true; }

# 1. The disk fills up during play and empties again.
"$game" --headless --autoplay=perfect --levels "$levels" --data-dir "$data" >"$work/out" 2>"$work/err" &
pid=$!
for ((i = 0; i < 600; i++)); do  # the save is open and has its copy and its log
  [ -e "$data/progress.db.bak" ] && [ -e "$data/progress.db-wal" ] && break
  sleep 0.1
done
fill
echo "full_disk_test: disk filled ($(df -k "$fs" | awk 'NR == 2 { print $4 }') KB free)" \
  "after $(wins) wins"
for ((i = 0; i < 1200; i++)); do
  grep -q "$notice" "$work/err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "$notice" "$work/err" || fail "no notice while the disk was full"
full_from=$(wins)
max_wal=0
for ((i = 0; i < 3000; i++)); do  # three more levels played on the full disk
  (($(wins) >= full_from + 3)) && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
rm -f "$fs/filler"
echo "full_disk_test: space given back after $(wins) wins"
while kill -0 "$pid" 2>/dev/null; do
  size=$(stat -c %s "$data/progress.db-wal" 2>/dev/null || echo 0)
  ((size > max_wal)) && max_wal=$size
  sleep 0.2
done
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(tail -3 "$work/err")"
played=$(wins)
saved=$(level_in "$data/progress.db")
told=$(grep -c "LocalDataManager: $notice" "$work/err")
echo "full_disk_test: $played wins, saved level $saved, notice told $told time(s)," \
  "largest log seen after the space came back ${max_wal} bytes"
[ "$played" -eq "$levels" ] || fail "$played wins of $levels levels"
[ "$saved" = "$((levels + 1))" ] || fail "the save holds level $saved, not $((levels + 1))"
[ "$told" -eq 1 ] || fail "the notice was told $told times, not once"
((max_wal <= 300 * 1024)) || fail "the write-ahead log reached $max_wal bytes"
[ "$(sql "$data/progress.db" 'PRAGMA integrity_check')" = "ok" ] || fail "the save fails its check"
if ls "$data" | grep -q damaged; then fail "files set aside as damaged: $(ls "$data")"; fi

# 2. A sound save on a full disk opens and plays. (Opening it once with room makes its copy level
# LEVELS + 1 too.)
"$game" progress --data-dir "$data" >/dev/null 2>&1 || fail "contour progress cannot read the save"
fill
before=$(md5sum <"$data/progress.db")
"$game" --headless --autoplay=perfect --levels 2 --data-dir "$data" >"$work/out" 2>"$work/err"
status=$?
echo "full_disk_test: on a full disk: status $status, $(wins) wins;" \
  "$(grep -m1 -o "prefs: .*cannot be written[^;]*" "$work/err")"
[ "$status" -eq 0 ] || fail "a sound save on a full disk: status $status: $(tail -3 "$work/err")"
[ "$(wins)" -eq 2 ] || fail "a sound save on a full disk played $(wins) levels of 2"
grep -q "$notice" "$work/err" || fail "a sound save on a full disk: the player was not told"
[ "$(md5sum <"$data/progress.db")" = "$before" ] || fail "the save on the full disk was changed"
if ls "$data" | grep -q damaged; then fail "a sound save on a full disk was taken for damage"; fi

# 3. A damaged save on a full disk plays its copy from memory; with space back the copy comes back.
printf 'this is not a database' | dd of="$data/progress.db" bs=1 seek=0 conv=notrunc status=none
"$game" --headless --autoplay=perfect --levels 1 --data-dir "$data" >"$work/out" 2>"$work/err"
status=$?
echo "full_disk_test: damaged on a full disk: status $status, $(wins) wins"
[ "$status" -eq 0 ] || fail "a damaged save on a full disk: status $status: $(tail -3 "$work/err")"
grep -q "last good copy in memory" "$work/err" || fail "the damaged save's copy was not played"
grep -q "\"level\":$((levels + 1)),\"result\":\"win\"" "$work/out" ||
  fail "the copy in memory did not play level $((levels + 1)): $(head -c 300 "$work/out")"
rm -f "$fs/filler"
"$game" --headless --autoplay=perfect --levels 1 --data-dir "$data" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "with space back: status $status"
grep -q "restored the last good copy" "$work/err" || fail "with space back, the copy was not restored"
[ "$(sql "$data/progress.db" 'PRAGMA integrity_check')" = "ok" ] || fail "the restored save fails its check"

if ((failures > 0)); then
  echo "full_disk_test: $failures failure(s)"
  exit 1
fi
echo "full_disk_test: passed"
