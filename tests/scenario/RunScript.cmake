# Runs one scenario script through `tilegame --script` and checks the exit
# code, and the error line for a failing script. A script that must fail
# names the exact error line it must produce in a first line of the form
#   # expect-error: error: 3: unknown command "bogus"
# A script may also name files it must have written (relative to its
# working directory), one per line:
#   # expect-file: shot.png
# Variables: TILEGAME, SCRIPT, WORKDIR.
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
file(STRINGS ${SCRIPT} want_files REGEX "^# expect-file: ")
list(TRANSFORM want_files REPLACE "^# expect-file: " "")
file(REMOVE_RECURSE ${WORKDIR})
set(want_rc 0)
set(want_err "")
if(first MATCHES "^# expect-error: (.*)$")
  set(want_rc 1)
  set(want_err "${CMAKE_MATCH_1}")
endif()
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TILEGAME} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${want_rc}")
  message(FATAL_ERROR "exit code ${rc}, expected ${want_rc}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
if(want_rc EQUAL 1)
  string(REGEX MATCHALL "error: [^\n]*" lines "${err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one error line, got ${n}\n--- stderr\n${err}")
  endif()
  if(NOT lines STREQUAL want_err)
    message(FATAL_ERROR "error line\n  ${lines}\nexpected\n  ${want_err}")
  endif()
endif()
foreach(f ${want_files})
  if(NOT EXISTS ${WORKDIR}/${f})
    message(FATAL_ERROR "the script did not write ${f}")
  endif()
  file(READ ${WORKDIR}/${f} magic LIMIT 4 HEX)
  if(f MATCHES "\\.png$" AND NOT magic STREQUAL "89504e47")
    message(FATAL_ERROR "${f} is not a PNG file")
  endif()
endforeach()
message(STATUS "${out}")
