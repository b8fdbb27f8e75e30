# One place for compiler flags every target of the project shares.
add_library(contour_options INTERFACE)
target_compile_options(contour_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(CONTOUR_WERROR)
  target_compile_options(contour_options INTERFACE -Werror)
endif()
if(CONTOUR_SANITIZE)
  # -O1 keeps the sanitizer build's stacks readable while making it several times faster than -O0.
  target_compile_options(contour_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  target_link_options(contour_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(contour_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
