# cmake -P script of the install test. Every step that fails removes the work directory first.
# Works with the generator the build uses (Ninja or Makefiles).
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE ${WORK_DIR})
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
  foreach(part ${ARGN})
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      file(REMOVE_RECURSE ${WORK_DIR})
      message(FATAL_ERROR "${what}: \"${part}\" not in:\n${text}")
    endif()
  endforeach()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

# The projects below compile with the build's compiler cache, when it has one.
set(configure_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix})
if(COMPILER_LAUNCHER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER_LAUNCHER=${COMPILER_LAUNCHER}
       -DCMAKE_C_COMPILER_LAUNCHER=${COMPILER_LAUNCHER})
endif()
# The cores this test may use (nproc follows taskset; the host's count would not).
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE nproc_rc)
if(NOT nproc_rc EQUAL 0 OR NOT cores MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
# Every failure listed, not only the first: each build tool has its own way to say so.
if(GENERATOR MATCHES "Ninja")
  set(keep_going -k 0)
elseif(GENERATOR MATCHES "Makefiles")
  set(keep_going -k)
else()
  set(keep_going "")
endif()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f lib/cmake/LMSDK/LMSDKConfig.cmake lib/cmake/LMSDK/LMSDKConfigVersion.cmake lib/pkgconfig/lm_api.pc
          bin/lmsdk-player include/lmsdk/session/LMSessionManager.h include/lmsdk/vexo/Transform.h
          include/lmsdk/lm_api.h share/lmsdk/configs/default.json
          share/lmsdk/scenes/Input-Interaction.sim.json share/lmsdk/scenes/RGBCameraRecord_clicks.json
          share/lmsdk/lm_api/README.md share/lmsdk/guides/sdk.md)
  if(NOT EXISTS ${prefix}/${f})
    file(REMOVE_RECURSE ${WORK_DIR})
    message(FATAL_ERROR "install: ${f} is missing")
  endif()
endforeach()

# The installed player runs from its prefix (it finds lm_api beside it) and says where the
# configurations and guides are.
run("installed player" ${prefix}/bin/lmsdk-player --list-scenes)
run("installed player --help" ${prefix}/bin/lmsdk-player --help)
expect_in("${last_output}" "installed player --help" "${prefix}/share/lmsdk/configs/" "${prefix}/share/lmsdk/scenes/"
          "${prefix}/share/lmsdk/lm_api/README.md" "${prefix}/share/lmsdk/guides/")
# The header check (and the package's version file), then the app, as its developer would build
# it: neither sets a C++ standard. (The header check's list is copied out: a CMakeLists.txt below
# tests/ would join the main build.)
configure_file(${SOURCE_DIR}/tests/install/HeaderCheckProject.cmake ${WORK_DIR}/header-check/CMakeLists.txt COPYONLY)
run("configure header check" ${CMAKE_COMMAND} -S ${WORK_DIR}/header-check -B ${WORK_DIR}/headers ${configure_args})
run("header check" ${CMAKE_COMMAND} --build ${WORK_DIR}/headers --parallel ${cores} -- ${keep_going})

run("configure external app" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/external -B ${WORK_DIR}/app ${configure_args}
    -DLMSDK_GUIDE_PROGRAMS=${SOURCE_DIR}/docs/guides/examples)
run("build external app" ${CMAKE_COMMAND} --build ${WORK_DIR}/app --parallel ${cores})
run("run external app" ${WORK_DIR}/app/external_app)
message(STATUS "${last_output}")
expect_in("${last_output}" "external app" "button clicked")

run("guide programs" ${CMAKE_COMMAND} --build ${WORK_DIR}/app --target run_guide_programs)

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
