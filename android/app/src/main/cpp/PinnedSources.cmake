# The outside sources the phone build compiles, each pinned to one file of an exact Debian 12 source
# release and that file's SHA-256. The hash of every file is the one its release's .dsc lists under
# Checksums-Sha256 (deb.debian.org/debian/pool/main/<pool>/<package>_<debian version>.dsc); the version is
# the one the desktop build gets as a Debian package. The files are Debian's .orig tarballs, the upstream
# release as Debian took it: Debian's own patches are not applied (docs/android.md says what the repacks
# leave out).
#
# A file comes from the offline folder CONTOUR_DEPS_DIR when one is given (nothing is downloaded then), else
# from the download cache CONTOUR_DEPS_CACHE, which is filled from Debian's pool. Either way it is hashed
# before use, and a file whose hash is not its pin stops the build with a message naming that file.
#
# Usable in script mode too (CheckDeps.cmake): nothing here needs a project.

# Plain HTTP, as apt takes the same pool: what makes a file trusted is its pinned SHA-256, checked before
# it is kept, not the connection (a machine behind an intercepting proxy has no certificate for it).
set(CONTOUR_DEBIAN_POOL "http://deb.debian.org/debian/pool/main" CACHE STRING
  "Where the pinned files are downloaded from when no offline folder is given")

set(CONTOUR_PINS "")
# contour_pin(NAME UPSTREAM_VERSION DEBIAN_VERSION POOL_FOLDER FILE SHA256)
macro(contour_pin name upstream debian pool file sha256)
  list(APPEND CONTOUR_PINS ${name})
  set(CONTOUR_PIN_${name}_UPSTREAM "${upstream}")
  set(CONTOUR_PIN_${name}_DEBIAN "${debian}")
  set(CONTOUR_PIN_${name}_FILE "${file}")
  set(CONTOUR_PIN_${name}_URL "${CONTOUR_DEBIAN_POOL}/${pool}/${file}")
  set(CONTOUR_PIN_${name}_SHA256 "${sha256}")
endmacro()

contour_pin(SDL2 "2.26.5" "2.26.5+dfsg-1" libs/libsdl2 libsdl2_2.26.5+dfsg.orig.tar.gz
  b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3)
contour_pin(SDL2_mixer "2.6.2" "2.6.2+dfsg-2" libs/libsdl2-mixer libsdl2-mixer_2.6.2+dfsg.orig.tar.xz
  648d9545a92a4839b5edecc775d54608516bc8963d609a8d2193df94518ca072)
contour_pin(bullet3 "3.24" "3.24+dfsg-2" b/bullet bullet_3.24+dfsg.orig.tar.xz
  43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7)
contour_pin(sqlite "3.40.1" "3.40.1-2+deb12u2" s/sqlite3 sqlite3_3.40.1.orig.tar.xz
  aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655)
contour_pin(fmt "9.1.0" "9.1.0+ds1-2" f/fmtlib fmtlib_9.1.0+ds1.orig.tar.gz
  84ce1c2d0be3a9863935137969dcec6970125caac032f82474640bfc81463583)
contour_pin(glm "0.9.9.8" "0.9.9.8+ds-6" g/glm glm_0.9.9.8+ds.orig.tar.xz
  0e678af38374a9d49dbd19f206bbc31564ddcd91449fe48ea8967a51ab3ccd69)
contour_pin(json "3.11.2" "3.11.2-2" n/nlohmann-json3 nlohmann-json3_3.11.2.orig.tar.gz
  d69f9deb6a75e2580465c6c4c5111b89c4dc2fa94e3a85fcd2ffcd9a143d9273)
contour_pin(CLI11 "2.1.2" "2.1.2+ds-1" c/cli11 cli11_2.1.2+ds.orig.tar.xz
  8143d20b688e98ccce8e24562d3b68e5f47c12e896c42c7ca8553dbde5bed55d)
contour_pin(stb "git 8b5f1f3 (2022-09-08)" "0.0~git20220908.8b5f1f3+ds-1" libs/libstb
  libstb_0.0~git20220908.8b5f1f3+ds.orig.tar.xz
  6949c8ff9f86d982cff1b384f1301a731cbaf3b3fa4d1728c7b48a02386d31d8)
contour_pin(fast_float "3.9.0" "3.9.0-1" f/fast-float fast-float_3.9.0.orig.tar.gz
  a10443e13748291709b422b2da49fc6753a1a43bf24205d4600595dfe3d811bb)

# Stops with a message naming PATH when its SHA-256 is not the pin of NAME.
function(contour_check_pin name path)
  file(SHA256 "${path}" got)
  if(NOT got STREQUAL CONTOUR_PIN_${name}_SHA256)
    message(FATAL_ERROR "contour: ${path} is not the pinned ${name} source: its SHA-256 is ${got}, "
      "the pin (Debian ${CONTOUR_PIN_${name}_DEBIAN}) is ${CONTOUR_PIN_${name}_SHA256}. "
      "Replace it with ${CONTOUR_PIN_${name}_URL}.")
  endif()
endfunction()

# Downloads the pinned file of NAME to PATH; the download is checked before it takes PATH's name, so a
# broken or changed file is never left there. Each download has a part file of its own: the builds of
# several ABIs may fill one cache at once.
function(contour_download_pin name path)
  set(url "${CONTOUR_PIN_${name}_URL}")
  string(SHA1 tree "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${tree}" 0 12 tree)
  string(RANDOM LENGTH 8 part)
  set(part "${path}.${tree}${part}.part")
  message(STATUS "contour: downloading ${url}")
  file(DOWNLOAD "${url}" "${part}" STATUS status TLS_VERIFY ON)
  list(GET status 0 code)
  if(NOT code EQUAL 0)
    list(GET status 1 text)
    file(REMOVE "${part}")
    message(FATAL_ERROR "contour: downloading ${url} failed (${text}). Without the network, give the "
      "pinned files in a folder: -DCONTOUR_DEPS_DIR=DIR (docs/android.md).")
  endif()
  file(SHA256 "${part}" got)
  if(NOT got STREQUAL CONTOUR_PIN_${name}_SHA256)
    file(REMOVE "${part}")
    message(FATAL_ERROR "contour: ${url} is not the pinned ${name} source: its SHA-256 is ${got}, the "
      "pin is ${CONTOUR_PIN_${name}_SHA256}. Nothing was kept.")
  endif()
  file(RENAME "${part}" "${path}")
endfunction()

# Sets OUT to the checked local file of NAME: from CONTOUR_DEPS_DIR when that is set, else from
# CONTOUR_DEPS_CACHE, downloaded there first when it is not there yet.
function(contour_pinned_file name out)
  if(NOT DEFINED CONTOUR_PIN_${name}_FILE)
    message(FATAL_ERROR "contour: no pinned source is named ${name}")
  endif()
  set(file "${CONTOUR_PIN_${name}_FILE}")
  if(CONTOUR_DEPS_DIR)
    set(path "${CONTOUR_DEPS_DIR}/${file}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "contour: ${path} is missing: the pinned ${name} source (Debian "
        "${CONTOUR_PIN_${name}_DEBIAN}), from ${CONTOUR_PIN_${name}_URL}. docs/android.md lists every file "
        "of the offline folder.")
    endif()
  else()
    if(NOT CONTOUR_DEPS_CACHE)
      message(FATAL_ERROR "contour: neither CONTOUR_DEPS_DIR nor CONTOUR_DEPS_CACHE is set")
    endif()
    set(path "${CONTOUR_DEPS_CACHE}/${file}")
    if(NOT EXISTS "${path}")
      file(MAKE_DIRECTORY "${CONTOUR_DEPS_CACHE}")
      contour_download_pin(${name} "${path}")
    endif()
  endif()
  contour_check_pin(${name} "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
