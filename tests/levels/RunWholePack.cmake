# Every level of the pack is played by the bot RUNS times (fixed seeds, so the
# result is repeatable); each level must be won at least once and every run
# must reach the level's end. This is how a level designer learns that a
# change made some level unwinnable or made a board stall.
# Variables: TILEGAME, WORKDIR, LEVELS (e.g. 1-120), RUNS.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TILEGAME} --bot ${LEVELS} --runs ${RUNS} --seed 1 --jobs 0
                        --data ${WORKDIR} --plot ${WORKDIR}/bot.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORKDIR}/bot.txt "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run failed (exit ${rc}):\n${err}")
endif()
string(REPLACE "\n" ";" rows "${out}")
set(failed "")
set(levels 0)
foreach(row ${rows})
  # level runs win% moves_left score stars unfinished
  if(row MATCHES "^([0-9]+) ([0-9]+) ([0-9.]+) [0-9.]+ [0-9.]+ [0-9.]+ ([0-9]+)$")
    math(EXPR levels "${levels} + 1")
    if(CMAKE_MATCH_3 STREQUAL "0.0")
      list(APPEND failed "level ${CMAKE_MATCH_1} was never won in ${CMAKE_MATCH_2} runs")
    endif()
    if(NOT CMAKE_MATCH_4 STREQUAL "0")
      list(APPEND failed "level ${CMAKE_MATCH_1}: ${CMAKE_MATCH_4} runs did not reach the level's end")
    endif()
  endif()
endforeach()
if(levels EQUAL 0)
  message(FATAL_ERROR "the bot printed no table:\n${out}")
endif()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}\n(table: ${WORKDIR}/bot.txt, chart: ${WORKDIR}/bot.png)")
endif()
message(STATUS "${levels} levels, each won at least once")
