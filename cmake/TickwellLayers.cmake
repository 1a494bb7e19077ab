# The layer check (CTest "architecture/layers"): every `#include "folder/…"` in src/ must point to the
# including file's own folder or to one its row allows, and every folder of src/ needs a row.
# Run as: cmake -DSOURCE_DIR=<src> -P TickwellLayers.cmake
cmake_minimum_required(VERSION 3.25)

# Bottom to top. A folder may include its own files, the folders after its colon and everything
# those may include in turn. LOGIC is every folder but ui/ and app/; ui/* is the row of each
# ui/<area> named after a logic folder; * is everything. A new folder gets its row first.
set(layers
  "platform       :"
  "platform/store : platform"
  "text           : platform"
  "time           : platform"
  "calendar       : time text platform"
  "prefs          : calendar"
  "model          : prefs platform/store"
  "net            : prefs"
  "quotes         : prefs"
  "sampledata     : model"
  "theme          : prefs"
  "sync           : model net"
  "sync/harvest   : sync model net"
  "sync/server    : sync model net"
  "core           : sync theme model"
  "backup         : core"
  "shell          : core theme quotes sync"
  "quickentry     : core theme quotes sync"
  "editor         : core theme quotes sync quickentry"
  "day            : core theme quotes sync editor"
  "week           : core theme quotes sync day"
  "month          : core theme quotes sync week"
  "tray           : core theme quotes sync day"
  "settings       : core theme quotes sync"
  "onboarding     : core theme quotes sync"
  "stats          : core theme quotes sync"
  "projects       : core theme quotes sync"
  "services       : core sync sync/harvest sync/server quotes backup"
  "updater        : net prefs text platform"
  "ui/theme       : LOGIC"
  "ui/editor      : LOGIC ui/theme"
  "ui/week        : LOGIC ui/theme ui/editor ui/day"
  "ui/*           : LOGIC ui/theme ui/editor"
  "app            : *"
  "app/updater    : ui/updater updater"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the folder to check: cmake -DSOURCE_DIR=<src> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(folders)
set(logic)
foreach(row IN LISTS layers)
  string(REGEX MATCH "^([^:]+):(.*)$" matched "${row}")
  string(STRIP "${CMAKE_MATCH_1}" folder)
  set(uses "${CMAKE_MATCH_2}")
  separate_arguments(uses)
  list(APPEND folders "${folder}")
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(uses_${id} ${uses})
  if(NOT folder MATCHES "^(ui/|app$)")
    list(APPEND logic "${folder}")
  endif()
endforeach()

# What each row allows: its folders and, transitively, theirs.
foreach(folder IN LISTS folders)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  list(TRANSFORM uses_${id} REPLACE "^LOGIC$" "${logic}" OUTPUT_VARIABLE allowed_${id})
endforeach()
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    foreach(used IN LISTS allowed_${id})
      string(MAKE_C_IDENTIFIER "${used}" usedId)
      foreach(below IN LISTS allowed_${usedId})
        if(NOT below IN_LIST allowed_${id})
          list(APPEND allowed_${id} "${below}")
          set(changed TRUE)
        endif()
      endforeach()
    endforeach()
  endforeach()
endwhile()

# The row of a folder: its own, or for ui/<area> the ui/* row when <area> is a logic folder.
function(layer_row folder out)
  set(row "")
  if(folder IN_LIST folders)
    set(row "${folder}")
  elseif(folder MATCHES "^ui/(.+)$" AND CMAKE_MATCH_1 IN_LIST logic)
    set(row "ui/*")
  endif()
  set(${out} "${row}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h.in")
list(SORT sources)
set(problems)
set(checked 0)
foreach(source IN LISTS sources)
  get_filename_component(folder "${source}" DIRECTORY)
  layer_row("${folder}" row)
  if(row STREQUAL "")
    list(APPEND problems "src/${source}: the folder \"${folder}\" has no row in the layer table")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${row}" id)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
    get_filename_component(target "${path}" DIRECTORY)
    math(EXPR checked "${checked} + 1")
    if(target STREQUAL folder OR "*" IN_LIST allowed_${id} OR target IN_LIST allowed_${id})
      continue()
    endif()
    list(APPEND problems "src/${source}: includes \"${path}\", but ${folder}/ may not include ${target}/")
  endforeach()
endforeach()

if(problems)
  foreach(problem IN LISTS problems)
    message(NOTICE "${problem}")
  endforeach()
  list(LENGTH problems count)
  message(FATAL_ERROR "The layer table (cmake/TickwellLayers.cmake) is broken in ${count} place(s) above")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "No include of another folder found in ${SOURCE_DIR}: wrong folder?")
endif()
message(STATUS "${checked} includes of other folders follow the layer table")
