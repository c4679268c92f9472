# Runs the host in a real window on a virtual X display with the GL ES
# renderer, and checks that the frame it kept is a 720 x 1280 PNG.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1400x24" ${TILEGAME} --renderer gles --level 12 --frames 60
          --screenshot ${OUT} --data ${DATA} --seed 1
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilegame --renderer gles in a window exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ ${OUT} size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "000002d000000500")
  message(FATAL_ERROR "${OUT} is not 720 x 1280 (IHDR size ${size})")
endif()
message(STATUS "GL ES window frame written")
