# Compiler options every Tickwell target shares.
add_library(tickwell_options INTERFACE)
target_compile_options(tickwell_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough)
target_compile_definitions(tickwell_options INTERFACE
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH)
if(TICKWELL_WARNINGS_AS_ERRORS)
  target_compile_options(tickwell_options INTERFACE -Werror)
endif()
if(TICKWELL_SANITIZE)
  target_compile_options(tickwell_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tickwell_options INTERFACE -fsanitize=address,undefined)
endif()
if(TICKWELL_BUILD_FUZZ)
  # Instrument the library code the fuzz targets reach, not only the targets themselves.
  # -fno-sanitize=function: clang 14 cannot compile coroutines with it next to the fuzzer's coverage
  # ("Cannot represent a difference across sections").
  target_compile_options(tickwell_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-omit-frame-pointer)
  target_link_options(tickwell_options INTERFACE -fsanitize=address,undefined)
endif()
