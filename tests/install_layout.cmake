# Installs the build into a scratch prefix, checks the desktop files landed
# where desktops look for them, and runs the installed game from there: it
# must find its assets beside itself, not in the source tree.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()

set(expected bin/wardmatch share/wardmatch/content/game.json share/wardmatch/art/logo.svg
    share/wardmatch/sounds/sounds.json share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml share/doc/wardmatch/README.md share/doc/wardmatch/copyright)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{WARDMATCH_ASSETS} "")
execute_process(COMMAND ${PREFIX}/bin/wardmatch --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "Assets are read from: ${PREFIX}/share/wardmatch\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "installed game does not use its own assets (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${PREFIX}/bin/wardmatch --headless --frames 5 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed game exited with ${rc}\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
