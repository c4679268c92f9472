# A script's `seed` decides the deals: the same seed deals the same board,
# another seed another one. The game reseeds its random source from the
# clock when it loads its data and again on a new day; neither may undo the
# script's seed (the clock is the same for every seed here).
# Variables: TILEGAME, WORKDIR.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

# Prints the board of level 13 after `seed`, in `out`; `away` is put between
# the first frames and the level (the time away of a new day, or nothing).
function(deal seed away out)
  set(script ${WORKDIR}/seed${seed}-${out}.scenario)
  file(WRITE ${script} "seed ${seed}\nframes 2\n${away}level 13\nready\nboard\n")
  execute_process(COMMAND ${TILEGAME} --script ${script} WORKING_DIRECTORY ${WORKDIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE board ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR board STREQUAL "")
    message(FATAL_ERROR "seed ${seed} (${out}): exit ${rc}, board '${board}'\n${err}")
  endif()
  set(${out} "${board}" PARENT_SCOPE)
endfunction()

foreach(case start newday)
  set(away "")
  if(case STREQUAL newday)
    set(away "background\nclock +86400\nforeground\nframes 2\n")
  endif()
  deal(1 "${away}" first)
  deal(2 "${away}" second)
  deal(1 "${away}" again)
  if(first STREQUAL second)
    message(FATAL_ERROR "${case}: seeds 1 and 2 deal the same board:\n${first}")
  endif()
  if(NOT first STREQUAL again)
    message(FATAL_ERROR "${case}: seed 1 dealt two boards:\n${first}\n--- and\n${again}")
  endif()
  set(board_${case} "${first}")
endforeach()
# The new day reseeded from the clock: it deals anew for the same seed.
if(board_start STREQUAL board_newday)
  message(FATAL_ERROR "seed 1 deals the same board after a new day:\n${board_start}")
endif()
