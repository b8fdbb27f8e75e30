# One place for compiler flags every target of the project shares.
add_library(contour_options INTERFACE)
target_compile_options(contour_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(CONTOUR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source but the first is an included file, and GCC then takes a type of its
  # anonymous namespace used in a class or a coroutine frame for one leaked from a header.
  target_compile_options(contour_options INTERFACE -Wno-subobject-linkage)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm)")
  # GCC's notes that passing some structs by value changed between its versions 9 and 10 on ARM: nothing
  # here links against code built by a GCC that old.
  target_compile_options(contour_options INTERFACE -Wno-psabi)
endif()
if(CONTOUR_WERROR)
  target_compile_options(contour_options INTERFACE -Werror)
endif()
if(CONTOUR_SANITIZE)
  # -O1 keeps the sanitizer build's stacks readable while making it several times faster than -O0.
  # UndefinedBehaviorSanitizer is an option of its own (on in the debug preset, which CI runs).
  set(sanitizers address)
  if(CONTOUR_UBSAN)
    set(sanitizers address,undefined)
  endif()
  target_compile_options(contour_options INTERFACE -fsanitize=${sanitizers} -fno-omit-frame-pointer -O1)
  if(CONTOUR_UBSAN)
    # Left out: the null and alignment checks, which alone double the build's compile time with GCC; a
    # null dereference still stops the run under AddressSanitizer.
    target_compile_options(contour_options INTERFACE -fno-sanitize-recover=undefined
      -fno-sanitize=alignment,null)
  endif()
  target_link_options(contour_options INTERFACE -fsanitize=${sanitizers})
endif()
target_compile_definitions(contour_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
