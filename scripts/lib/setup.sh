#!/usr/bin/env bash
# Shared set-up for the scripts the README names: installs the Debian packages the build needs (only the
# missing ones), then configures and builds a preset.
set -euo pipefail

CONTOUR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
CONTOUR_PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 ca-certificates
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libglm-dev libbullet-dev libsqlite3-dev libstb-dev fonts-dejavu-core
  nlohmann-json3-dev libcli11-dev libfmt-dev libfast-float-dev
  libx11-dev xvfb xdotool x11-apps openbox
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  default-jdk-headless junit4 sqlite3
  dpkg-dev file appstream desktop-file-utils strace
  tcl  # scripts/check-android: the phone build generates SQLite's amalgamation with tclsh
)
# The clang build (scripts/check-clang) adds the phone's compiler family: clang and libc++.
CONTOUR_CLANG_PACKAGES=(clang-16 libc++-16-dev libc++abi-16-dev)

contour_log() { printf '== %s\n' "$*" >&2; }

# contour_install_packages [EXTRA_PACKAGE...]: the build's packages and the extra ones, those missing.
contour_install_packages() {
  contour_install_missing "${CONTOUR_PACKAGES[@]}" "$@"
}

# Runs a command as root: directly when root, else through sudo.
contour_as_root() {
  if [[ $(id -u) == 0 ]]; then
    "$@"
  else
    command -v sudo >/dev/null || { echo "need root or sudo to run: $*" >&2; exit 1; }
    sudo "$@"
  fi
}

# contour_install_missing PACKAGE...: installs those of the packages (NAME or NAME:ARCH) not yet installed.
contour_install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  contour_log "installing ${missing[*]}"
  contour_as_root apt-get update -qq
  contour_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >/dev/null
}

contour_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# contour_build PRESET [TARGET [CMAKE_ARG...]]
contour_build() {
  local preset=$1 target=${2:-}
  shift $(($# < 2 ? $# : 2))
  cd "$CONTOUR_ROOT"
  contour_log "configuring $preset${*:+ ($*)}"
  cmake --preset "$preset" "$@" >/dev/null
  contour_log "building $preset${target:+ ($target)}"
  cmake --build --preset "$preset" -j "$(contour_jobs)" ${target:+--target "$target"}
}
