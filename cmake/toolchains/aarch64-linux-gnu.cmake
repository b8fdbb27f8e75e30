# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) against Debian's
# arm64 packages (the libraries' :arm64 -dev packages, installed beside the host's; scripts/check-arm64
# installs them). What the build runs of its own binaries (test discovery) and ctest's tests run under
# qemu's user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# find_package and find_library look in /usr/lib/aarch64-linux-gnu, the arm64 packages' folder.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The arm64 .pc files, not the host's.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 packages")

find_program(CONTOUR_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
# The binaries load the arm64 packages' own C library (libc6:arm64, under /lib/aarch64-linux-gnu) with its
# own loader (/lib/ld-linux-aarch64.so.1), so the prefix is the root. The cross compiler's copy under
# /usr/aarch64-linux-gnu is another build of glibc: its loader with the packages' libc.so.6 hangs in the
# first pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CONTOUR_QEMU_AARCH64};-L;/")
