# Includes point down the layers (docs/architecture.md, section 1): each
# folder may include only itself and the folders below it; only app/ may
# include the SDL backend (platform/sdl/), and only platform/sdl/ SDL's own
# headers. Run: cmake -DSOURCE=<checkout> -P tests/include_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<checkout> -P include_layers.cmake")
endif()

# Bottom first. A folder may include any folder at or below its place.
set(layers platform content state events characters menus board rules ads scenes app)

# Includes that still point up, each until it is moved down a floor.
set(known_up
  "app/lib/windowed.cpp:SDL.h")

set(faults "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(rank RANGE ${last})
  list(GET layers ${rank} folder)
  list(SUBLIST layers 0 ${rank} below)
  list(APPEND below ${folder})
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(in_sdl_backend FALSE)
    if(file MATCHES "^platform/sdl/")
      set(in_sdl_backend TRUE)
    endif()
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/([^\"]*)\"")
        set(target_folder ${CMAKE_MATCH_1})
        set(target "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        if("${file}:${target}" IN_LIST known_up)
          continue()
        endif()
        if(target_folder STREQUAL "tests" OR NOT target_folder IN_LIST layers)
          list(APPEND faults "${file} includes ${target}: not a folder of the game")
        elseif(NOT target_folder IN_LIST below)
          list(APPEND faults "${file} includes ${target}: ${target_folder}/ is above ${folder}/")
        elseif(target MATCHES "^platform/sdl/" AND NOT in_sdl_backend AND NOT folder STREQUAL "app")
          list(APPEND faults "${file} includes ${target}: only app/ uses the SDL backend")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(SDL[^>]*)>")
        if(NOT in_sdl_backend AND NOT "${file}:${CMAKE_MATCH_1}" IN_LIST known_up)
          list(APPEND faults "${file} includes <${CMAKE_MATCH_1}>: only platform/sdl/ knows SDL")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
message(STATUS "includes follow the layers")
