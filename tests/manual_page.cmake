# The manual page and the game's --help name the same options, and man
# formats the page without a warning (what lintian's manual checks see).
execute_process(COMMAND ${WARDMATCH} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wardmatch --help exited with ${rc}\n${err}")
endif()
string(REGEX MATCHALL "(^|[ \n])--?[a-z][a-z-]*" from_help "${help}")
list(TRANSFORM from_help STRIP)
# The summary is what --help prints, so it need not list itself.
list(APPEND from_help -h --help)
list(REMOVE_DUPLICATES from_help)

file(READ ${MANPAGE} page)
# Options are set in bold at the start of a request line: .B \-\-name or .BI \-\-name
string(REGEX MATCHALL "\n\\.(B|BI|BR) [^\n]*" requests "${page}")
set(from_page)
foreach(line IN LISTS requests)
  string(REGEX MATCHALL "\\\\-(\\\\-)?[a-z][a-z\\\\-]*" names "${line}")
  foreach(n IN LISTS names)
    string(REPLACE "\\-" "-" n "${n}")
    list(APPEND from_page ${n})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES from_page)

set(missing ${from_help})
list(REMOVE_ITEM missing ${from_page})
set(extra ${from_page})
list(REMOVE_ITEM extra ${from_help})
if(missing OR extra)
  message(FATAL_ERROR "the manual and --help disagree: not in the manual: ${missing}; not in --help: ${extra}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                        ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${MANPAGE}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE warnings)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man warns about ${MANPAGE} (${rc}):\n${warnings}")
endif()
