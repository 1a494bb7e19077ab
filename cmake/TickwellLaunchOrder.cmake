# The functions a launch runs, side by side in the program. The kernel maps 64 KB of the program's
# code around each page a launch touches, so the launch's few hundred kilobytes of code spread over
# the whole program made most of it resident. cmake/launch-order.txt names them (written by
# scripts/update-launch-order from a profile of the benchmark's launches); lld places them first.
# A function the list does not name keeps its place, so a stale list costs memory, never
# correctness. Without lld, or in an instrumented build, the program links as before.
set(TICKWELL_LAUNCH_ORDER "${PROJECT_SOURCE_DIR}/cmake/launch-order.txt")

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TICKWELL_LINKER_LLD)
if(TICKWELL_LINKER_LLD AND NOT TICKWELL_SANITIZE AND NOT TICKWELL_BUILD_FUZZ)
  set(TICKWELL_ORDERS_LAUNCH ON)
  # One section per function, so the linker can move each one.
  target_compile_options(tickwell_options INTERFACE -ffunction-sections)
else()
  set(TICKWELL_ORDERS_LAUNCH OFF)
  message(STATUS "The program links without its launch order (needs lld, no sanitizers)")
endif()

# Links `target` with the launch's functions first.
function(tickwell_order_launch target)
  if(NOT TICKWELL_ORDERS_LAUNCH)
    return()
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${TICKWELL_LAUNCH_ORDER}"
    "LINKER:--no-warn-symbol-ordering")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TICKWELL_LAUNCH_ORDER}")
endfunction()
