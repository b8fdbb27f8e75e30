# Checks an offline folder of pinned sources, or fills one on a machine that reaches Debian's pool:
#   cmake -DCONTOUR_DEPS_DIR=DIR -P android/app/src/main/cpp/CheckDeps.cmake
#   cmake -DCONTOUR_DEPS_DIR=DIR -DCONTOUR_DEPS_FETCH=ON -P android/app/src/main/cpp/CheckDeps.cmake
# Every file of PinnedSources.cmake must be in DIR with its pinned SHA-256; with CONTOUR_DEPS_FETCH the
# missing ones are downloaded (and checked) first. The first missing or wrong file stops it, named.
cmake_minimum_required(VERSION 3.25)
if(NOT CONTOUR_DEPS_DIR)
  message(FATAL_ERROR "usage: cmake -DCONTOUR_DEPS_DIR=DIR [-DCONTOUR_DEPS_FETCH=ON] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/PinnedSources.cmake")
foreach(name IN LISTS CONTOUR_PINS)
  set(path "${CONTOUR_DEPS_DIR}/${CONTOUR_PIN_${name}_FILE}")
  if(CONTOUR_DEPS_FETCH AND NOT EXISTS "${path}")
    file(MAKE_DIRECTORY "${CONTOUR_DEPS_DIR}")
    contour_download_pin(${name} "${path}")
  endif()
  contour_pinned_file(${name} checked)
  message(STATUS "${name} ${CONTOUR_PIN_${name}_UPSTREAM} (Debian ${CONTOUR_PIN_${name}_DEBIAN}): ${checked}")
endforeach()
