# Sources are collected per folder, so adding a file needs no edit here.
function(tickwell_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Ninja runs a target's moc step only when a file it already knows changes, so a newly globbed
# source would get no moc output. When the source list changes, drop the step's stamp so it runs again.
function(tickwell_autogen_tracks_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE "${list_file}" "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# One test executable per folder of tests/. Every class registered with TICKWELL_TEST(Name)
# becomes its own CTest entry "<folder>/<Name>", so failures name their class and run in parallel.
function(tickwell_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  # Not recursive: a nested folder (tests/sync/harvest) is a test folder of its own.
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  string(REPLACE "/" "_" target "tests_${folder}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE tickwell_test_support ${ARG_LIBS})
  tickwell_autogen_tracks_sources(${target})
  set(classes)
  foreach(source IN LISTS sources)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(STRINGS "${source}" lines REGEX "^TICKWELL_TEST\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^TICKWELL_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" name "${line}")
      list(APPEND classes ${name})
    endforeach()
  endforeach()
  foreach(name IN LISTS classes)
    add_test(NAME "${folder}/${name}" COMMAND ${target} ${name})
    set_tests_properties("${folder}/${name}" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TICKWELL_TEST_RUNNER=1;QT_LOGGING_RULES=*.debug=false"
      LABELS "${folder};${ARG_LABELS}"
      TIMEOUT 300)
  endforeach()
endfunction()
