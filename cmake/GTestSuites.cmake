# cmake -P script, run after a test program is built: lists its GoogleTest tests and writes
# CTEST_FILE with one CTest test per test suite ("SdkErrors.*"), each running that suite's tests in
# one process with the properties in PROPERTIES_FILE (text for set_tests_properties).
#   -DEXECUTABLE=... -DWORKING_DIR=... -DCTEST_FILE=... -DPROPERTIES_FILE=...
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIR} TIMEOUT 60
  RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  file(REMOVE ${CTEST_FILE})
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${rc}):\n${listing}\n${errors}")
endif()
file(READ ${PROPERTIES_FILE} properties)

# "Suite.\n  Test\n  Test  # GetParam() = ...\n": suites start in the first column.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([^ ]+)" AND suite AND NOT suite MATCHES "^DISABLED_" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    list(APPEND suites ${suite})
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(script "")
foreach(s IN LISTS suites)
  string(APPEND script "add_test([==[${s}.*]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${s}.*]==])\n"
         "set_tests_properties([==[${s}.*]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] ${properties})\n")
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
