# Runs the game headless for a few frames and checks that it exits cleanly.
execute_process(COMMAND ${WARDMATCH} --headless --frames 5 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wardmatch exited with ${rc}\n${out}\n${err}")
endif()

# A recorded level replays to the same report and board; a recording from
# another version is refused with one line and a failing exit code.
set(rec ${CMAKE_CURRENT_BINARY_DIR}/cli_smoke_replay.wmr)
execute_process(COMMAND ${WARDMATCH} --headless --hospital 0 --patient 0 --autoplay --seed 3 --report --dump-board
                        --record ${rec}
                RESULT_VARIABLE rc OUTPUT_VARIABLE live ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording exited with ${rc}\n${err}")
endif()
execute_process(COMMAND ${WARDMATCH} --replay ${rec} --report --dump-board
                RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT live STREQUAL replayed)
  message(FATAL_ERROR "replay exited with ${rc} or differs\nlive: ${live}\nreplay: ${replayed}\n${err}")
endif()
file(READ ${rec} text)
string(REPLACE "\"version\":\"" "\"version\":\"0.0.0-other+" text "${text}")
file(WRITE ${rec} "${text}")
execute_process(COMMAND ${WARDMATCH} --replay ${rec} --report RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "^wardmatch: cannot replay: [^\n]*:1: recorded by version 0.0.0-other[^\n]*refusing to replay\n$")
  message(FATAL_ERROR "a replay from another version was not refused with one line (rc ${rc}):\n${err}${out}")
endif()
file(REMOVE ${rec})
