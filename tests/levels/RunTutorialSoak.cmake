# Every tutorial level played from its pending tutorial by the bot, which
# follows the tutorial as a player would (taps a capturing step, presses a
# step's button, makes a step's swap, plays its own move where a step's swap
# no longer matches). Every run must end its tutorial and reach a result page:
# a run that is stuck anywhere counts as unfinished.
# Variables: TILEGAME, WORKDIR, LEVELS, RUNS; the environment variable
# TILEGAME_TUTORIAL_SOAK_RUNS replaces RUNS (1000 for the full soak).
if(DEFINED ENV{TILEGAME_TUTORIAL_SOAK_RUNS})
  set(RUNS $ENV{TILEGAME_TUTORIAL_SOAK_RUNS})
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TILEGAME} --bot ${LEVELS} --runs ${RUNS} --seed 7 --jobs 0 --data ${WORKDIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORKDIR}/bot.txt "${out}")
file(WRITE ${WORKDIR}/progress.txt "${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run failed (exit ${rc}):\n${err}")
endif()
string(REPLACE "\n" ";" rows "${out}")
set(failed "")
set(levels 0)
foreach(row ${rows})
  # level runs win% moves_left score stars unfinished
  if(row MATCHES "^([0-9]+) ([0-9]+) [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ ([0-9]+)$")
    math(EXPR levels "${levels} + 1")
    if(NOT CMAKE_MATCH_2 STREQUAL "${RUNS}")
      list(APPEND failed "level ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2} runs instead of ${RUNS}")
    endif()
    if(NOT CMAKE_MATCH_3 STREQUAL "0")
      list(APPEND failed "level ${CMAKE_MATCH_1}: ${CMAKE_MATCH_3} of ${RUNS} runs stuck in the tutorial or before a result page")
    endif()
  endif()
endforeach()
string(REGEX MATCHALL "tutorial step [0-9]+ relaxed" relaxed "${err}")
list(LENGTH relaxed relaxedRuns)
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}\n(table: ${WORKDIR}/bot.txt, progress: ${WORKDIR}/progress.txt)")
endif()
message(STATUS "${levels} tutorial levels x ${RUNS} runs: every tutorial ended and every run reached a result page; "
               "${relaxedRuns} runs met a step whose swap no longer matched")
