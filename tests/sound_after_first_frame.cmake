# The real game in a window (SDL's dummy video) with SDL's disk audio driver:
# the sound library is not loaded with the program (the sound starts after
# the first frame), and the menu's music is still heard.
#
#   cmake -DWARDMATCH=<game> -DWORK=<scratch folder> -P sound_after_first_frame.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data XDG_CACHE_HOME=${WORK}/home/cache
                        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${WORK}/heard.raw
                        LD_DEBUG=files LD_DEBUG_OUTPUT=${WORK}/loader
                        ${WARDMATCH} --prefs ${WORK}/p.db --frames 150
                TIMEOUT 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game did not run (exit ${rc}):\n${err}${out}")
endif()
if(err MATCHES "no audio device|playing silently")
  message(FATAL_ERROR "the game played silently:\n${err}")
endif()

# Heard: some sample of the mixed output is not silence.
if(NOT EXISTS ${WORK}/heard.raw)
  message(FATAL_ERROR "the disk audio driver wrote nothing")
endif()
file(SIZE ${WORK}/heard.raw bytes)
file(READ ${WORK}/heard.raw samples HEX)
if(bytes LESS 16384 OR NOT samples MATCHES "[1-9a-f]")
  message(FATAL_ERROR "the menu's music was not heard (${bytes} bytes of output, all silence)")
endif()

# Not loaded with the program: the loader's log (a file per process) does
# not name the mixer before it hands over to the program's own code.
file(GLOB logs ${WORK}/loader.*)
set(startup "")
foreach(log IN LISTS logs)
  file(READ ${log} text)
  # What the loader maps before it hands over to the program.
  string(FIND "${text}" "transferring control" at)
  if(at GREATER -1)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(APPEND startup "${before}")
  endif()
endforeach()
if(startup STREQUAL "")
  message(FATAL_ERROR "no loader log in ${WORK}")
endif()
if(startup MATCHES "libSDL2_mixer")
  message(FATAL_ERROR "SDL_mixer is loaded with the program, before the first frame")
endif()
