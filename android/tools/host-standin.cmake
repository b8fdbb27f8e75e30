# Toolchain file for configuring the phone's CMake tree with the host compiler (scripts/check-android).
# Like the NDK's toolchain it lets find_library, find_path and find_package look only inside a sysroot,
# here an empty one: the phone tree must bring every library itself and find nothing of the build host's
# (a mixer that went looking for an SDL2 of the host fails here as it would under the NDK). Programs are
# still the host's, as they are under the NDK.
set(CMAKE_FIND_ROOT_PATH "${CMAKE_BINARY_DIR}/contour-empty-sysroot")
file(MAKE_DIRECTORY "${CMAKE_FIND_ROOT_PATH}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
