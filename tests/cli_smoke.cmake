# Runs the game headless for a few frames and checks that it exits cleanly.
execute_process(COMMAND ${WARDMATCH} --headless --frames 5 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wardmatch exited with ${rc}\n${out}\n${err}")
endif()
