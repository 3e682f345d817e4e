# Checks each catalogue against the code: lupdate, run with the build's options on a copy, finds
# exactly the texts the copy holds (a text wrapped in tk7::Tr and missing from the catalogue, or
# one the code no longer uses, changes the copy), and every text has a finished translation.
# After a change of texts: build the target tk7bench_lupdate and translate what it marks unfinished.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(catalogue IN LISTS CATALOGUES)
  get_filename_component(name "${catalogue}" NAME)
  file(COPY "${catalogue}" DESTINATION "${OUT}")
  execute_process(COMMAND "${LUPDATE}" ${OPTIONS} ${FOLDERS} -ts "${OUT}/${name}"
                  WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
  endif()
  file(READ "${catalogue}" committed)
  file(READ "${OUT}/${name}" updated)
  if(NOT committed STREQUAL updated)
    execute_process(COMMAND diff -u "${catalogue}" "${OUT}/${name}" OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${name} is not in step with the texts of the code; build the target "
                        "tk7bench_lupdate and translate what it adds:\n${difference}")
  endif()
  string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<[a-z]*comment>[^<]*</[a-z]*comment>[^<]*)*<translation type=\"unfinished\""
         unfinished "${committed}")
  if(unfinished)
    string(REPLACE ";" "\n" unfinished "${unfinished}")
    message(FATAL_ERROR "${name} has texts without a finished translation:\n${unfinished}")
  endif()
  string(REGEX MATCHALL "<message" messages "${committed}")
  list(LENGTH messages count)
  message(STATUS "${name}: ${count} texts, each translated, in step with the code")
endforeach()
