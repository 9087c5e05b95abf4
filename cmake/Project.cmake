# Shared helpers for the project's CMake lists.

# Adds every folder below ROOT that has a CMakeLists.txt, so a new test or bench
# area joins the build without editing a shared list.
function(lmsdk_add_subdirs_with_lists root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# Sets OUT to the SOURCES that exist. A listed file that does not exist (yet) is left out with a
# warning, so one unfinished area never stops the rest of the tree from configuring.
function(lmsdk_existing_sources out name)
  set(sources "")
  foreach(src ${ARGN})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(EXISTS ${path})
      list(APPEND sources ${path})
    else()
      message(WARNING "${name}: ${src} does not exist; left out")
    endif()
  endforeach()
  if(NOT sources)
    message(WARNING "${name}: no sources; target skipped")
  endif()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# lmsdk_add_test_suite(NAME SOURCES a.cpp ... LIBS lib ... [LABELS ...] [EACH_TEST] [NO_UNITY])
# One GoogleTest binary per area. CTest runs each of its test suites ("SdkErrors.*") in a process of
# its own: most tests take less time than starting a process that loads the engine, the glasses
# library and GL, so a process per test would spend the suite's time on that. Tests that run
# programs or wait on the real clock are each a CTest test (EACH_TEST, and every binary labelled
# e2e), so they run side by side. Its sources compile in unity batches (see cmake/FastBuild.cmake)
# unless NO_UNITY says their file-local names clash.
function(lmsdk_add_test_suite name)
  cmake_parse_arguments(T "EACH_TEST;NO_UNITY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  lmsdk_existing_sources(sources ${name} ${T_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(NOT T_NO_UNITY)
    lmsdk_unity_build(${name})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Shared fixtures: "support/SimWorld.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Tests find the source tree (configs, fixtures) through LMSDK_SOURCE_DIR.
  set(environment "LMSDK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # A sanitizer build appends its suppressions (reports inside third-party libraries) to whatever
  # options are set; the programs a test starts (the player) inherit them.
  set(modification "")
  if(LMSDK_SANITIZE STREQUAL "tsan")
    set(modification "TSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizers/tsan.supp")
  elseif(LMSDK_SANITIZE STREQUAL "asan")
    set(modification "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizers/lsan.supp")
  endif()
  if(T_EACH_TEST OR "e2e" IN_LIST T_LABELS)
    # Longer than most: started first when CTest has no times of an earlier run yet.
    set(properties ENVIRONMENT "${environment}" COST 2)
    if(modification)
      list(APPEND properties ENVIRONMENT_MODIFICATION "${modification}")
    endif()
    if(T_LABELS)
      list(APPEND properties LABELS "${T_LABELS}")
    endif()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    return()
  endif()
  set(properties "ENVIRONMENT [==[${environment}]==]")
  if(modification)
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[${modification}]==]")
  endif()
  if(T_LABELS)
    string(APPEND properties " LABELS [==[${T_LABELS}]==]")
  endif()
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.txt)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(WRITE ${properties_file} "${properties}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${name}> -DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -DCTEST_FILE=${ctest_file} -DPROPERTIES_FILE=${properties_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # Until the program is built there is nothing to list: a test that says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n  include([==[${ctest_file}]==])\nelse()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# lmsdk_add_benchmark(NAME SOURCES a.cpp ... LIBS lib ...)
# Not in sanitizer builds: their timings mean nothing there, and the allocation counter's
# replaced operator new conflicts with the sanitizer's own.
function(lmsdk_add_benchmark name)
  if(LMSDK_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  lmsdk_existing_sources(sources ${name} ${B_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY LMSDK_BENCHMARKS ${name})
endfunction()
