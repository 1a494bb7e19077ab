# Fails when the updater program carries code of the store, the model, sync or the theme: it is
# copied out and run alone, so it links only what it uses.
# Run as: cmake -DPROGRAM=<tickwell-updater> -P UpdaterLinks.cmake
execute_process(COMMAND nm -C "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
foreach(type IN ITEMS StoreCoordinator StoreContext AppModel SyncModel SyncProvider ThemeManager Preferences)
  if(symbols MATCHES " T ${type}::")
    message(FATAL_ERROR "tickwell-updater links ${type}")
  endif()
endforeach()
