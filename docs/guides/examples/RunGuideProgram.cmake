# cmake -P: runs one guide program in WORK_DIR, as a reader would run it. It must exit 0 within
# two minutes and write the file WRITES names (if any); otherwise its output is shown and the
# step fails.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY ${WORK_DIR} TIMEOUT 120
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
get_filename_component(name ${PROGRAM} NAME)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} exited with ${rc}:\n${out}\n${err}")
endif()
if(WRITES)
  set(size 0)
  if(EXISTS ${WORK_DIR}/${WRITES})
    file(SIZE ${WORK_DIR}/${WRITES} size)
  endif()
  if(size EQUAL 0)
    message(FATAL_ERROR "${name} exited 0 but wrote no ${WRITES}:\n${out}")
  endif()
endif()
file(TOUCH ${STAMP})
