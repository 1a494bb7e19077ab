# Sources are collected per folder of src/, so adding a file or a folder needs no edit here.
# tickwell_sources(out folder…) takes the folders named; tickwell_sources(out ALL EXCEPT folder…)
# every folder but those.
function(tickwell_sources out)
  cmake_parse_arguments(ARG "ALL" "" "EXCEPT" ${ARGN})
  set(root "${PROJECT_SOURCE_DIR}/src")
  set(globs)
  if(ARG_ALL)
    list(APPEND globs "${root}/*.cpp" "${root}/*.h")
  endif()
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(APPEND globs "${root}/${dir}/*.cpp" "${root}/${dir}/*.h")
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  set(files)
  foreach(file IN LISTS found)
    file(RELATIVE_PATH relative "${root}" "${file}")
    set(excluded FALSE)
    foreach(dir IN LISTS ARG_EXCEPT)
      if(relative MATCHES "^${dir}/")
        set(excluded TRUE)
      endif()
    endforeach()
    if(NOT excluded)
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library of the given sources linking LINKS publicly. A layer with no sources yet (the
# widgets before the first window) is an interface library, so what links it needs no change when
# its first file lands.
function(tickwell_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    tickwell_autogen_tracks_sources(${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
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
# XVFB runs each entry on a virtual X server of its own through Qt's X11 platform (key grabs,
# XScreenSaver) instead of the offscreen one, with a screen of 1280x800 or the SCREEN size given.
# SESSION_BUS runs each entry on a D-Bus session bus of its own (dbus-run-session), for what Qt
# itself looks up on the session bus (the tray's watcher).
function(tickwell_test_folder folder)
  cmake_parse_arguments(ARG "XVFB;SESSION_BUS" "SCREEN" "LIBS;LABELS" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x800)
  endif()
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
  set(launcher)
  set(session "QT_QPA_PLATFORM=offscreen")
  if(ARG_XVFB)
    set(launcher xvfb-run -a -s "-screen 0 ${ARG_SCREEN}x24")
    # An X11 session, also when the tests start from a Wayland one.
    set(session "QT_QPA_PLATFORM=xcb;XDG_SESSION_TYPE=x11;WAYLAND_DISPLAY=")
  endif()
  if(ARG_SESSION_BUS)
    set(launcher dbus-run-session -- ${launcher})
  endif()
  foreach(name IN LISTS classes)
    add_test(NAME "${folder}/${name}" COMMAND ${launcher} $<TARGET_FILE:${target}> ${name})
    set_tests_properties("${folder}/${name}" PROPERTIES
      ENVIRONMENT "${session};TICKWELL_TEST_RUNNER=1;QT_LOGGING_RULES=*.debug=false"
      LABELS "${folder};${ARG_LABELS}"
      TIMEOUT 600)
  endforeach()
endfunction()
