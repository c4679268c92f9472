# Runs `tilegame --headless --frames 60 --screenshot OUT` and checks that OUT
# is a PNG of 720 x 1280.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${TILEGAME} --headless --frames 60 --screenshot ${OUT} --data ${DATA} --seed 1
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilegame exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ ${OUT} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT} is not a PNG (starts with ${signature})")
endif()
# IHDR: width and height are the big-endian words at bytes 16 and 20.
file(READ ${OUT} size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "000002d000000500")
  message(FATAL_ERROR "${OUT} is not 720 x 1280 (IHDR size ${size})")
endif()
message(STATUS "720 x 1280 PNG written")
