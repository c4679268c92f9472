# `tilegame --bot`: the table has its header and one line per level, the
# chart is a PNG, and the table does not depend on how many processes
# played it (every run depends only on its level and seed).
# Variables: TILEGAME, WORKDIR.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TILEGAME} --bot 1,2 --runs 2 --plot ${WORKDIR}/bot.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE one ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--bot exited with ${rc}\n${err}")
endif()
if(NOT one MATCHES "^level runs win% moves_left score stars unfinished\n1 2 [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ [0-9]+\n2 2 [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ [0-9]+\n$")
  message(FATAL_ERROR "unexpected table:\n${one}")
endif()
if(NOT err MATCHES "bot: level 2 run 2/2: ")
  message(FATAL_ERROR "no progress lines on standard error:\n${err}")
endif()
file(READ ${WORKDIR}/bot.png magic LIMIT 4 HEX)
if(NOT magic STREQUAL "89504e47")
  message(FATAL_ERROR "bot.png is not a PNG file")
endif()
# The workers are forks of the launched game, each with a copy of its
# writable directory in the scratch place (TMPDIR here): when the table is
# done nothing of theirs, or of the game's own directory, is left there.
file(MAKE_DIRECTORY ${WORKDIR}/scratch)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORKDIR}/scratch ${TILEGAME} --bot 1,2 --runs 2 --jobs 3
  RESULT_VARIABLE rc OUTPUT_VARIABLE three ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT one STREQUAL three)
  message(FATAL_ERROR "three processes gave a different table (exit ${rc}):\n${three}\none process:\n${one}")
endif()
if(NOT err MATCHES "bot: 3 workers forked [0-9.]+ s after the start; ready [0-9.]+ s after the fork")
  message(FATAL_ERROR "no line on the workers:\n${err}")
endif()
file(GLOB left ${WORKDIR}/scratch/*)
if(left)
  message(FATAL_ERROR "left behind in the scratch directory: ${left}")
endif()
