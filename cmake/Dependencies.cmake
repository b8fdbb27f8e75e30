# Every outside library comes from the system (Debian packages); nothing is vendored.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(Threads REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
# Float parsing of the data tables (header only, libfast-float-dev): the same on every standard library.
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)

# The system's C++ libraries are built against libstdc++. With libc++ (clang's -stdlib=libc++, as on the
# phone) the C libraries and Bullet (no standard types in its API) still link, but the others do not:
# fmt is taken header only, GoogleTest is built here from its Debian sources, and the benchmarks (Google
# Benchmark has no sources package) are left out.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() { return 0; }" CONTOUR_LIBCXX)
if(CONTOUR_LIBCXX)
  set(CONTOUR_FMT_TARGET fmt::fmt-header-only)
  if(CONTOUR_BENCH)
    message(STATUS "libc++: the benchmarks are left out (the system's Google Benchmark is built for libstdc++)")
    set(CONTOUR_BENCH OFF)
  endif()
else()
  set(CONTOUR_FMT_TARGET fmt::fmt)
endif()

if(CONTOUR_TESTS)
  if(CONTOUR_LIBCXX)
    set(CONTOUR_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
      "GoogleTest's sources (the googletest package), built here when the standard library is libc++")
    if(NOT EXISTS "${CONTOUR_GTEST_SOURCE_DIR}/CMakeLists.txt")
      message(FATAL_ERROR "${CONTOUR_GTEST_SOURCE_DIR} has no GoogleTest sources: install googletest")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory("${CONTOUR_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
    # GoogleTest is not ours to batch: its sources are not written to share one.
    foreach(target gtest gtest_main gmock gmock_main)
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endforeach()
  else()
    find_package(GTest REQUIRED)
  endif()
endif()
if(CONTOUR_BENCH)
  find_package(benchmark REQUIRED)
endif()
