# A level source that does not compile leaves the built pack as it was: the
# compiler names the wrong line, writes nothing (no table replaced, no
# left-over temporary file) and the game still plays the pack.
# -DCONTENTC= -DTILEGAME= -DASSETS= -DSOURCES=content/dbs -DWORKDIR=
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${ASSETS}/ DESTINATION ${WORKDIR}/pack)
set(dbs ${WORKDIR}/pack/dbs)
foreach(t 2000000 3000000)
  file(SHA256 ${dbs}/${t}.dbs before_${t})
endforeach()

# Level 2 with an ice target larger than its floor ice: the error names the
# "ice" line.
file(GLOB levels ${SOURCES}/levels/*.txt)
list(SORT levels)
file(STRINGS ${SOURCES}/levels/002.txt lines)
set(broken "")
set(n 0)
set(ice_line 0)
foreach(l IN LISTS lines)
  math(EXPR n "${n} + 1")
  if(l MATCHES "^ice ")
    set(l "ice 999")
    set(ice_line ${n})
  endif()
  string(APPEND broken "${l}\n")
endforeach()
if(ice_line EQUAL 0)
  message(FATAL_ERROR "level 2 has no ice line to break")
endif()
file(MAKE_DIRECTORY ${WORKDIR}/levels)
foreach(f IN LISTS levels)
  file(COPY ${f} DESTINATION ${WORKDIR}/levels)
endforeach()
file(WRITE ${WORKDIR}/levels/002.txt "${broken}")
file(GLOB work_levels ${WORKDIR}/levels/*.txt)
list(SORT work_levels)
execute_process(COMMAND ${CONTENTC} levels --map ${dbs}/2000000.dbs --settings ${dbs}/3000000.dbs
                        --control ${SOURCES}/gamecontrol.txt ${work_levels}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the broken level compiled")
endif()
if(NOT err MATCHES "002.txt:${ice_line}: ice target")
  message(FATAL_ERROR "the error does not name the ice line ${ice_line}:\n${err}")
endif()
foreach(t 2000000 3000000)
  file(SHA256 ${dbs}/${t}.dbs after)
  if(NOT after STREQUAL before_${t})
    message(FATAL_ERROR "${t}.dbs changed after a failed compile")
  endif()
endforeach()
file(GLOB temps ${dbs}/*.tmp)
if(temps)
  message(FATAL_ERROR "temporary files left: ${temps}")
endif()

# One level more than the game-control table counts: the compiler says
# which line to change and to what.
list(LENGTH levels count)
math(EXPR more "${count} + 1")
file(READ ${SOURCES}/levels/002.txt good)
string(REPLACE "level 2\n" "level ${more}\n" extra "${good}")
file(WRITE ${WORKDIR}/levels/002.txt "${good}")
file(WRITE ${WORKDIR}/levels/extra.txt "${extra}")
file(GLOB work_levels ${WORKDIR}/levels/*.txt)
execute_process(COMMAND ${CONTENTC} levels --map ${dbs}/2000000.dbs --settings ${dbs}/3000000.dbs
                        --control ${SOURCES}/gamecontrol.txt ${work_levels}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "gamecontrol.txt:[0-9]+: .*change this line to \"col 4 ${more}\"")
  message(FATAL_ERROR "an uncounted level was not reported with the line to change (${rc}):\n${err}")
endif()

# The pack still plays: level 2 starts with its target.
file(WRITE ${WORKDIR}/play.txt "seed 1\nlevel 2\nready\ncounters\nstate\n")
execute_process(COMMAND ${TILEGAME} --script ${WORKDIR}/play.txt --assets ${WORKDIR}/pack
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Playable (the gate opens) with its ice target of 20.
if(NOT rc EQUAL 0 OR NOT out MATCHES "ice=20 " OR NOT out MATCHES "gate=1 end=0")
  message(FATAL_ERROR "the pack no longer plays (${rc}):\n${out}\n${err}")
endif()
