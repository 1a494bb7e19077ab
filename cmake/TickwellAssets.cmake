# Fonts and icons, unpacked from pinned npm packages by scripts/install-deps into the asset cache
# (outside the build tree). Only the files the application uses are embedded as Qt resources.
# A missing file is a warning: the application then draws the desktop's font or a plain glyph.
# The WOFF2 fonts are unpacked to TrueType at build time: Qt registers those twice as fast, and
# registration is on the start-up path.

set(TICKWELL_ASSET_CACHE "" CACHE PATH "Where scripts/install-deps unpacked the font and icon packages")
if(TICKWELL_ASSET_CACHE)
  set(tickwell_asset_cache "${TICKWELL_ASSET_CACHE}")
elseif(DEFINED ENV{TICKWELL_ASSET_CACHE})
  set(tickwell_asset_cache "$ENV{TICKWELL_ASSET_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(tickwell_asset_cache "$ENV{XDG_CACHE_HOME}/tickwell-assets")
else()
  set(tickwell_asset_cache "$ENV{HOME}/.cache/tickwell-assets")
endif()

# The pinned versions are those scripts/install-deps lists.
set(tickwell_install_deps "${PROJECT_SOURCE_DIR}/scripts/install-deps")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tickwell_install_deps}")
file(STRINGS "${tickwell_install_deps}" tickwell_asset_specs REGEX "^  (lucide-static|@fontsource/[a-z-]+)@[0-9.]+$")
foreach(spec IN LISTS tickwell_asset_specs)
  string(STRIP "${spec}" spec)
  string(REGEX REPLACE "@[0-9.]+$" "" name "${spec}")
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(tickwell_package_${id} "${tickwell_asset_cache}/${spec}/package")
endforeach()

# Embeds into `target` the font files, their licences and every icon resources/icons/symbols.tsv names.
function(tickwell_embed_assets target)
  set(recursive "${tickwell_package__fontsource_recursive}/files/recursive-latin")
  set(atkinson "${tickwell_package__fontsource_atkinson_hyperlegible_next}/files/atkinson-hyperlegible-next-latin")
  # alias in the resources, then the file in the cache
  set(fonts
    "fonts/Recursive-400" "${recursive}-400-normal.woff2"
    "fonts/Recursive-500" "${recursive}-500-normal.woff2"
    "fonts/Recursive-600" "${recursive}-600-normal.woff2"
    "fonts/Recursive-700" "${recursive}-700-normal.woff2"
    "fonts/AtkinsonHyperlegibleNext-400" "${atkinson}-400-normal.woff2"
    "fonts/AtkinsonHyperlegibleNext-500" "${atkinson}-500-normal.woff2"
    "fonts/AtkinsonHyperlegibleNext-600" "${atkinson}-600-normal.woff2"
    "fonts/AtkinsonHyperlegibleNext-700" "${atkinson}-700-normal.woff2"
    "fonts/AtkinsonHyperlegibleNext-400-italic" "${atkinson}-400-italic.woff2")
  find_program(WOFF2_DECOMPRESS woff2_decompress)
  set(assets)
  while(fonts)
    list(POP_FRONT fonts alias file)
    if(WOFF2_DECOMPRESS AND EXISTS "${file}")
      # woff2_decompress writes the TrueType file beside its input.
      get_filename_component(name "${alias}" NAME)
      set(unpacked "${CMAKE_CURRENT_BINARY_DIR}/fonts/${name}")
      add_custom_command(OUTPUT "${unpacked}.ttf"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/fonts"
        COMMAND "${CMAKE_COMMAND}" -E copy "${file}" "${unpacked}.woff2"
        COMMAND "${WOFF2_DECOMPRESS}" "${unpacked}.woff2"
        DEPENDS "${file}" VERBATIM)
      set_source_files_properties("${unpacked}.ttf" PROPERTIES GENERATED TRUE)
      list(APPEND assets "${alias}" "${unpacked}.ttf")
    else()
      list(APPEND assets "${alias}" "${file}")
    endif()
  endwhile()
  list(APPEND assets
    "licenses/Recursive.txt" "${tickwell_package__fontsource_recursive}/LICENSE"
    "licenses/AtkinsonHyperlegibleNext.txt" "${tickwell_package__fontsource_atkinson_hyperlegible_next}/LICENSE"
    "licenses/Lucide.txt" "${tickwell_package_lucide_static}/LICENSE")

  set(symbols_file "${PROJECT_SOURCE_DIR}/resources/icons/symbols.tsv")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${symbols_file}")
  file(STRINGS "${symbols_file}" symbol_lines REGEX "^[^#]")
  set(icons)
  foreach(line IN LISTS symbol_lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 1 icon)
    list(APPEND icons "${icon}")
  endforeach()
  list(REMOVE_DUPLICATES icons)
  foreach(icon IN LISTS icons)
    list(APPEND assets "icons/lucide/${icon}.svg" "${tickwell_package_lucide_static}/icons/${icon}.svg")
  endforeach()

  set(files)
  set(missing 0)
  while(assets)
    list(POP_FRONT assets alias file)
    get_source_file_property(generated "${file}" GENERATED)
    if(generated OR EXISTS "${file}")
      set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
      list(APPEND files "${file}")
    else()
      math(EXPR missing "${missing} + 1")
      message(VERBOSE "Asset missing: ${file}")
    endif()
  endwhile()
  if(missing GREATER 0)
    message(WARNING "${missing} font or icon file(s) are missing from ${tickwell_asset_cache}: run scripts/install-deps. "
                    "Until then the desktop's font and plain glyphs stand in.")
  endif()
  if(files)
    qt_add_resources(${target} tickwell_assets PREFIX "/" FILES ${files})
  endif()
endfunction()
