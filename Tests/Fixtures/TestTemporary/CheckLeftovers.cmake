# Runs the leftovers fixture with TMPDIR set to an empty folder of its own
# and fails when the program passes but leaves anything in that folder.
#   cmake -DPROGRAM=... -DFOLDER=... -P CheckLeftovers.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${FOLDER} --unset=VELMO_TEST_TEMPORARY --unset=VELMO_TEST_SHARD
                        "${PROGRAM}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture failed (${result}):\n${output}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true "${FOLDER}/*")
file(REMOVE_RECURSE "${FOLDER}")
if(left)
  message(FATAL_ERROR "the fixture left in its temporary folder:\n${left}")
endif()
