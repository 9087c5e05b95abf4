# cmake -P script of the install test. Every step that fails removes the work directory first.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE ${WORK_DIR})
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f lib/cmake/LMSDK/LMSDKConfig.cmake lib/cmake/LMSDK/LMSDKConfigVersion.cmake lib/pkgconfig/lm_api.pc
          bin/lmsdk-player include/lmsdk/session/LMSessionManager.h include/lmsdk/vexo/Transform.h
          include/lmsdk/lm_api.h share/lmsdk/configs/default.json)
  if(NOT EXISTS ${prefix}/${f})
    file(REMOVE_RECURSE ${WORK_DIR})
    message(FATAL_ERROR "install: ${f} is missing")
  endif()
endforeach()

# The version file: 0.1 is found, 0.2 is not.
file(WRITE ${WORK_DIR}/version-check/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(version_check LANGUAGES C CXX)\n"
  "find_package(LMSDK 0.2 QUIET)\nif(LMSDK_FOUND)\n  message(FATAL_ERROR \"0.1 was taken for 0.2\")\nendif()\n"
  "find_package(LMSDK 0.1 REQUIRED)\n")
run("package version" ${CMAKE_COMMAND} -S ${WORK_DIR}/version-check -B ${WORK_DIR}/version-check/build
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})

# The app, as its developer would build it.
run("configure external app" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/external -B ${WORK_DIR}/app
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
    -DLMSDK_GUIDE_PROGRAMS=${SOURCE_DIR}/docs/guides/examples)
run("build external app" ${CMAKE_COMMAND} --build ${WORK_DIR}/app)
run("run external app" ${WORK_DIR}/app/external_app)
message(STATUS "${last_output}")
if(NOT last_output MATCHES "button clicked")
  file(REMOVE_RECURSE ${WORK_DIR})
  message(FATAL_ERROR "external app: no click reported:\n${last_output}")
endif()

run("guide programs" ${CMAKE_COMMAND} --build ${WORK_DIR}/app --target run_guide_programs)

# The installed player runs from its prefix (it finds lm_api beside it).
run("installed player" ${prefix}/bin/lmsdk-player --list-scenes)

# Every header on its own.
# (The project's list is copied out: a CMakeLists.txt below tests/ would join the main build.)
configure_file(${SOURCE_DIR}/tests/install/HeaderCheckProject.cmake ${WORK_DIR}/header-check/CMakeLists.txt COPYONLY)
run("configure header check" ${CMAKE_COMMAND} -S ${WORK_DIR}/header-check -B ${WORK_DIR}/headers
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix})
# Every header that fails is listed, not only the first.
run("header check" ${CMAKE_COMMAND} --build ${WORK_DIR}/headers -- -k 0)

# A C program through pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run("pkg-config lm_api" pkg-config --cflags --libs lm_api)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("compile C app" cc ${SOURCE_DIR}/tests/install/c_app.c ${flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/c_app)
run("run C app" ${WORK_DIR}/c_app)
if(EXISTS ${prefix}/include/lmsdk/media_codec.h)
  run("pkg-config media_codec" pkg-config --exists --print-errors media_codec)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
