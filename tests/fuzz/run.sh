#!/usr/bin/env bash
# run.sh: builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build/fuzz and fuzzes one target for a while. Findings land in tests/fuzz/crashes/<target>/.
#
#   tests/fuzz/run.sh TARGET [SECONDS] [-- LIBFUZZER_ARGS...]
#   TARGET: Tables | ParseUtil | IntArray | ScenarioScript | AssetRead | SaveStore (default time: 60 s)
#   FUZZ_BUILD_DIR (default <repo>/build/fuzz), FUZZ_JOBS (build jobs, default 4),
#   FUZZ_WORK_DIR (where the run's corpus grows, default <build>/corpus/<target>)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
targets="Tables ParseUtil IntArray ScenarioScript AssetRead SaveStore"

target="${1:-}"
if [[ -z "$target" || " $targets " != *" $target "* ]]; then
    echo "usage: $0 TARGET [SECONDS] [-- LIBFUZZER_ARGS...]   (TARGET: ${targets// / | })" >&2
    exit 2
fi
shift
seconds=60
if [[ $# -gt 0 && "$1" != "--" ]]; then
    seconds="$1"
    shift
fi
[[ $# -gt 0 && "$1" == "--" ]] && shift

build="${FUZZ_BUILD_DIR:-$repo/build/fuzz}"
jobs="${FUZZ_JOBS:-4}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCONTOUR_FUZZ=ON \
        -DCONTOUR_TESTS=OFF -DCONTOUR_BENCH=OFF -DCONTOUR_SANITIZE=OFF
fi
cmake --build "$build" --target "${target}Fuzz" -j "$jobs"

# The run's own corpus starts from the seeds and grows in the build folder; the seeds stay as shipped.
work="${FUZZ_WORK_DIR:-$build/corpus/$target}"
crashes="$here/crashes/$target"
mkdir -p "$work" "$crashes"

# A hang is any input over 5 s; inputs are capped at 8 KiB (the largest table is about 1 KiB), a save
# folder at 64 KiB (a file of a few pages, its log and its copy).
max_len=8192
[[ $target == SaveStore ]] && max_len=65536
exec "$build/tests/fuzz/${target}Fuzz" "$work" "$here/corpus/$target" \
    -max_total_time="$seconds" -timeout=5 -max_len="$max_len" -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$@"
