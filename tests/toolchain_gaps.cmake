# The web build compiles the game with Emscripten 3.1.6, whose libc++ 13
# lacks some of what g++ 12 takes: <coroutine> (it has only the experimental
# one), floating-point std::to_chars, the range adaptors and <format>. The
# web stage of the test command finds such a use when it compiles; this
# check finds it in every build, where no Emscripten is installed too.
# platform/std_compat.* is the one place that bridges the gaps.
# Run as: cmake -DSOURCE=<checkout> -P tests/toolchain_gaps.cmake
cmake_minimum_required(VERSION 3.25)
set(folders platform content state events board rules menus characters ads scenes app tests bench tools)
set(allowed "platform/std_compat.h" "platform/std_compat.cpp")
# Pairs of a pattern and what to do instead.
set(rules
  "#[ \t]*include[ \t]*<coroutine>" "<coroutine>: include platform/std_compat.h"
  "#[ \t]*include[ \t]*<format>" "<format>: libc++ 13 has none, use std::to_string or a stream"
  "std::format[ \t]*[(]" "std::format: libc++ 13 has none, use std::to_string or a stream"
  "std::to_chars" "std::to_chars: libc++ 13 has no floating-point form, use ShortestDecimal (platform/std_compat.h) or std::to_string"
  "std::(ranges::)?views::" "range adaptors: libc++ 13 has none, write the loop")
list(LENGTH rules count)
math(EXPR last "${count} - 1")
set(faults "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    if(file IN_LIST allowed)
      continue()
    endif()
    # One list entry per line: a semicolon in the code would split a line in
    # two, and an open bracket would keep lines together.
    file(READ ${SOURCE}/${file} content)
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "[" "(" content "${content}")
    string(REPLACE "]" ")" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET rules ${i} pattern)
        list(GET rules ${j} why)
        if(line MATCHES "${pattern}")
          list(APPEND faults "${file}:${n}: ${why}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "what the web build's standard library lacks:\n  ${text}")
endif()
message(STATUS "no use of what the web build's standard library lacks")
