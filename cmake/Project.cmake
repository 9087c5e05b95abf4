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

# lmsdk_add_test_suite(NAME SOURCES a.cpp ... LIBS lib ... [LABELS ...])
# One GoogleTest binary per area; every test in it is registered with CTest.
function(lmsdk_add_test_suite name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  lmsdk_existing_sources(sources ${name} ${T_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Shared fixtures: "support/SimWorld.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  include(GoogleTest)
  # Tests find the source tree (configs, fixtures) through LMSDK_SOURCE_DIR.
  set(sanitizer_env "")
  # A ThreadSanitizer build appends its suppressions (known races inside system libraries) to
  # whatever TSAN_OPTIONS are set; the programs a test starts inherit them.
  if(LMSDK_SANITIZE STREQUAL "tsan")
    set(sanitizer_env ENVIRONMENT_MODIFICATION
        "TSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizers/tsan.supp")
  endif()
  if(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "LMSDK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS "${T_LABELS}" ${sanitizer_env})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "LMSDK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${sanitizer_env})
  endif()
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
