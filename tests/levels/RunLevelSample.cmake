# A sample of the starter pack's levels played by the bot. Every run must
# play to the level's end: a board that stalls (a refill that runs dry, a
# board that never settles) breaks the run off, and a lost run must have
# spent every move the level gives (a board that runs dry is lost early).
# The levels of LEVELS must be
# won at least once in SEEDS tries; those of PLAY_LEVELS are played with
# PLAY_SEEDS seeds and must only reach their end.
# The energy maximum is set out of reach, so the bot never uses the ultimate
# skill: the levels are checked without the help it gives.
# Variables: TILEGAME, WORKDIR, LEVELS and PLAY_LEVELS (;-lists), SEEDS, PLAY_SEEDS.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

# Plays one run; sets `summary` to the bot's summary line and `transcript`
# to a digest of everything the run printed (its board, its moves).
function(play_level level seed)
  set(script ${WORKDIR}/level${level}-seed${seed}.scenario)
  file(WRITE ${script} "control 9=1000000\nseed ${seed}\nlevel ${level}\nready\nboard\ncounters\nbot 300\n")
  execute_process(COMMAND ${TILEGAME} --script ${script}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REGEX MATCH "error: [^\n]*" why "${err}")
    message(FATAL_ERROR "level ${level} seed ${seed}: the run broke off (exit ${rc}): ${why}")
  endif()
  string(REGEX MATCH "bot moves=[0-9]+ result=[a-z]+" line "${out}")
  if(NOT line MATCHES "result=(won|lost)$")
    message(FATAL_ERROR "level ${level} seed ${seed}: the level did not end: '${line}'")
  endif()
  string(REGEX MATCH "score=[0-9]+ moves=([0-9]+)" start "${out}")
  set(given ${CMAKE_MATCH_1})
  string(REGEX MATCH "bot moves=([0-9]+)" made "${line}")
  set(made ${CMAKE_MATCH_1})
  if(line MATCHES "lost$" AND made LESS given)
    message(FATAL_ERROR "level ${level} seed ${seed}: lost after ${made} of its ${given} moves")
  endif()
  set(summary "${line}" PARENT_SCOPE)
  string(MD5 dealt "${out}")
  set(transcript ${dealt} PARENT_SCOPE)
endfunction()

# Each seed is a game of its own: no two seeds of a level (those in `seen`)
# deal and play the same.
macro(play_other_game level seed)
  play_level(${level} ${seed})
  list(FIND seen ${transcript} earlier)
  if(NOT earlier EQUAL -1)
    message(FATAL_ERROR "level ${level} seed ${seed}: the same game as an earlier seed")
  endif()
  list(APPEND seen ${transcript})
endmacro()

foreach(level ${PLAY_LEVELS})
  set(seen "")
  foreach(seed RANGE 1 ${PLAY_SEEDS})
    play_other_game(${level} ${seed})
  endforeach()
endforeach()

set(failed "")
foreach(level ${LEVELS})
  set(won FALSE)
  set(results "")
  set(seen "")
  foreach(seed RANGE 1 ${SEEDS})
    play_other_game(${level} ${seed})
    list(APPEND results "seed ${seed}: ${summary}")
    if(summary MATCHES "result=won$")
      set(won TRUE)
      break()
    endif()
  endforeach()
  if(NOT won)
    list(APPEND failed "level ${level} never won (${results})")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
