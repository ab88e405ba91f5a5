# Installs the build into a scratch prefix, checks the desktop files landed
# where desktops look for them, and runs the installed game from there: it
# must find its assets beside itself, not in the source tree.
# BINDIR is the install's folder for the game (games or bin).

# A copy of the binary taken out of the build folder has no assets beside it
# and must say so, not quietly read the checkout it was built from.
set(moved ${BUILD_DIR}/moved-copy-test/games)
file(REMOVE_RECURSE ${BUILD_DIR}/moved-copy-test)
file(MAKE_DIRECTORY ${moved})
file(COPY ${BUILD_DIR}/wardmatch DESTINATION ${moved})
execute_process(COMMAND ${moved}/wardmatch --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "Assets not found" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a moved copy of the game still finds assets (${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${BUILD_DIR}/moved-copy-test)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()

set(expected ${BINDIR}/wardmatch share/wardmatch/content/game.json share/wardmatch/art/logo.svg
    share/wardmatch/art/icon.svg share/wardmatch/sounds/sounds.json share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml share/man/man6/wardmatch.6.gz share/doc/wardmatch/README.md.gz
    share/doc/wardmatch/copyright share/doc/wardmatch/changelog.gz)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{WARDMATCH_ASSETS} "")
execute_process(COMMAND ${PREFIX}/${BINDIR}/wardmatch --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "Assets are read from: ${PREFIX}/share/wardmatch\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "installed game does not use its own assets (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${PREFIX}/${BINDIR}/wardmatch --headless --frames 5 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed game exited with ${rc}\n${out}\n${err}")
endif()

# A copy of the binary taken out of the build folder has no assets beside it
# and must say so, not quietly read the checkout it was built from.
set(moved ${BUILD_DIR}/moved-copy-test/games)
file(REMOVE_RECURSE ${BUILD_DIR}/moved-copy-test)
file(MAKE_DIRECTORY ${moved})
file(COPY ${BUILD_DIR}/wardmatch DESTINATION ${moved})
execute_process(COMMAND ${moved}/wardmatch --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "Assets not found" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a moved copy of the game still finds assets (${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${BUILD_DIR}/moved-copy-test)
