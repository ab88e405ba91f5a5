# Starting the real game where there is no display. A windowed start must say
# so and stop instead of running unseen on SDL's off-screen driver for ever;
# a driver that shows nothing is used only when SDL_VIDEODRIVER asks for it;
# and a headless run, with or without a screenshot, prints nothing of the
# platform's (no display library's complaints about XDG_RUNTIME_DIR).
#
#   cmake -DWARDMATCH=<game> -DWORK=<scratch folder> -P start_without_display.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/runtime)
# No display of any kind, and a home of its own so nothing lands in the real one.
set(no_display --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
    HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data XDG_CACHE_HOME=${WORK}/home/cache SDL_AUDIODRIVER=dummy)

# A windowed start, with no frame limit: before, this ran until killed.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${no_display} XDG_RUNTIME_DIR=${WORK}/runtime
                        ${WARDMATCH} --prefs ${WORK}/p.db
                TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$" OR NOT err STREQUAL "wardmatch: cannot open a window: no display\n")
  message(FATAL_ERROR "a windowed start without a display did not stop with one line (exit ${rc}):\n${err}${out}")
endif()

# Asked for by name (also in a list), the off-screen and dummy drivers
# run. The off-screen driver loads the GL driver, whose allocations the leak
# checker would report as ours: that one run goes without the leak check.
foreach(driver offscreen dummy "x11,offscreen")
  set(leaks "")
  if(driver MATCHES "offscreen")
    set(leaks "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${no_display} XDG_RUNTIME_DIR=${WORK}/runtime ${leaks}
                          SDL_VIDEODRIVER=${driver} ${WARDMATCH} --prefs ${WORK}/asked.db --frames 5
                  TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "SDL_VIDEODRIVER=${driver} was asked for but the start failed (exit ${rc}):\n${err}${out}")
  endif()
endforeach()

# Headless runs print nothing of the platform's, even where the display
# libraries would complain (no XDG_RUNTIME_DIR).
foreach(args "--headless;--frames;3" "--headless;--frames;3;--screenshot;${WORK}/shot.png")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${no_display} --unset=XDG_RUNTIME_DIR ${WARDMATCH} ${args}
                  TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "headless run '${args}' exited ${rc} or printed on stderr:\n${err}")
  endif()
endforeach()
if(NOT EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "the headless screenshot was not written")
endif()
file(REMOVE_RECURSE ${WORK})
