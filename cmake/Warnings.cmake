# One place for compiler flags every target of the project shares.
add_library(contour_options INTERFACE)
target_compile_options(contour_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(CONTOUR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source but the first is an included file, and GCC then takes a type of its
  # anonymous namespace used in a class or a coroutine frame for one leaked from a header.
  target_compile_options(contour_options INTERFACE -Wno-subobject-linkage)
endif()
if(CONTOUR_WERROR)
  target_compile_options(contour_options INTERFACE -Werror)
endif()
if(CONTOUR_SANITIZE)
  # -O1 keeps the sanitizer build's stacks readable while making it several times faster than -O0.
  # UndefinedBehaviorSanitizer adds about a third to this build's compile time, so it is an option of
  # its own (off in the presets, which CI runs on small machines).
  set(sanitizers address)
  if(CONTOUR_UBSAN)
    set(sanitizers address,undefined)
  endif()
  target_compile_options(contour_options INTERFACE -fsanitize=${sanitizers} -fno-omit-frame-pointer
    $<$<BOOL:${CONTOUR_UBSAN}>:-fno-sanitize-recover=undefined> -O1)
  target_link_options(contour_options INTERFACE -fsanitize=${sanitizers})
endif()
target_compile_definitions(contour_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
