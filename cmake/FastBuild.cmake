# A shorter clean build, behind one option: LMSDK_FAST_BUILD (ON by default; OFF compiles every
# source alone with the plain flags, to compare and to check that a source includes what it uses).
#
#   precompiled headers  the standard library, fmt and GoogleTest are parsed once per kind of
#                        target (with or without fmt and GoogleTest, program or library, default
#                        visibility), not once per source: much of a source's
#                        compile time went to them. Only those outside headers: a header of the
#                        SDK or the engine is never precompiled, so an include that climbs a layer
#                        still fails to compile and the installed headers' check (which takes no
#                        precompiled header) still catches a header that does not include what it
#                        uses.
#   unity builds         the sources of a target compiled a few at a time in one translation unit,
#                        for the targets that opt in (lmsdk_unity_build): their headers and the
#                        templates they instantiate are compiled once per batch.
#   linker               lld: the test programs link the whole SDK with debug info.
#
# A target leaves the precompiled headers with the property LMSDK_NO_PCH (the header checks, whose
# point is each header alone).
option(LMSDK_FAST_BUILD "Precompiled headers, unity builds and a fast linker" ON)

# Before the targets are declared: the linker, and ccache told that precompiled headers are safe.
macro(lmsdk_fast_build_setup)
  if(LMSDK_FAST_BUILD)
    include(CheckLinkerFlag)
    # (lld rather than mold: Debian 12's mold 1.10 writes some test programs a RELRO segment the
    # loader refuses.)
    check_linker_flag(CXX -fuse-ld=lld LMSDK_HAVE_LLD)
    if(LMSDK_HAVE_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
    # ccache compiles a source that uses a precompiled header only when told that the header's
    # macros and time stamps are not a risk; through a wrapper, so the launcher stays one program
    # (the install test hands it on to the projects it builds).
    if(CCACHE_PROGRAM)
      set(wrapper ${CMAKE_BINARY_DIR}/ccache-pch)
      file(CONFIGURE OUTPUT ${wrapper} CONTENT
        "#!/bin/sh\nCCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime exec @CCACHE_PROGRAM@ \"$@\"\n"
        @ONLY)
      file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
           WORLD_READ WORLD_EXECUTE)
      set(CMAKE_C_COMPILER_LAUNCHER ${wrapper})
      set(CMAKE_CXX_COMPILER_LAUNCHER ${wrapper})
    endif()
  endif()
endmacro()

# lmsdk_unity_build(TARGET...): compile those targets' sources in batches. A source that cannot
# share a translation unit (its file-local names clash with another's) is marked in its folder's
# CMakeLists.txt with SKIP_UNITY_BUILD_INCLUSION.
function(lmsdk_unity_build)
  if(NOT LMSDK_FAST_BUILD)
    return()
  endif()
  foreach(t ${ARGN})
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch every source is an included file, so g++ takes a test fixture in an anonymous
    # namespace (and the test class the framework derives from it) for a header's mistake.
    target_compile_options(${t} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endforeach()
endfunction()

# Every target of DIR and the folders below it.
function(lmsdk_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    lmsdk_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets OUT to TARGET's libraries, transitively (the targets only: flags and generator expressions
# are not followed).
function(lmsdk_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      set(props INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(p ${props})
      get_target_property(libs ${t} ${p})
      if(libs)
        foreach(l ${libs})
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
          if(TARGET ${l})
            list(APPEND todo ${l})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# After every target is declared: each C++ target takes the precompiled header of its kind. A kind's
# header is compiled once, by a small target of its own with the same flags, and reused.
function(lmsdk_fast_build_apply)
  if(NOT LMSDK_FAST_BUILD)
    return()
  endif()
  set(std_headers <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstdio>
      <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
      <set> <span> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
  set(pch_dir ${CMAKE_BINARY_DIR}/pch)
  set(gnu_pch_quiet -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  lmsdk_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(skip ${t} LMSDK_NO_PCH)
    if(skip)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    lmsdk_link_closure(${t} closure)
    set(kind std)
    if("fmt::fmt" IN_LIST closure)
      set(kind fmt)
    endif()
    if("GTest::gtest" IN_LIST closure OR "GTest::GTest" IN_LIST closure)
      set(kind test_${kind})
    endif()
    # A program's code is position-independent for an executable (-fPIE), a library's for a shared
    # object (-fPIC): the compiler takes a header only with the setting it was compiled with.
    if(type STREQUAL "EXECUTABLE")
      set(kind exe_${kind})
    endif()
    # So is the default visibility (clang refuses a header compiled with another).
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    get_target_property(inlines_hidden ${t} VISIBILITY_INLINES_HIDDEN)
    if(visibility)
      set(kind ${kind}_${visibility})
    endif()
    if(inlines_hidden)
      set(kind ${kind}_inlines_hidden)
    endif()
    if(NOT TARGET lmsdk_pch_${kind})
      set(headers ${std_headers})
      set(libs "")
      if(kind MATCHES "fmt")
        list(APPEND headers <fmt/format.h>)
        list(APPEND libs fmt::fmt)
      endif()
      if(kind MATCHES "test_")
        list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
        list(APPEND libs GTest::gtest GTest::gmock)
      endif()
      if(kind MATCHES "^exe_")
        file(CONFIGURE OUTPUT ${pch_dir}/${kind}.cpp CONTENT "int main() { return 0; }\n")
        add_executable(lmsdk_pch_${kind} ${pch_dir}/${kind}.cpp)
      else()
        file(CONFIGURE OUTPUT ${pch_dir}/${kind}.cpp CONTENT "// The precompiled header's own source.\n")
        add_library(lmsdk_pch_${kind} OBJECT ${pch_dir}/${kind}.cpp)
      endif()
      target_link_libraries(lmsdk_pch_${kind} PRIVATE ${libs})
      if(visibility)
        set_target_properties(lmsdk_pch_${kind} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
      endif()
      if(inlines_hidden)
        set_target_properties(lmsdk_pch_${kind} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
      endif()
      list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE wrapped)
      list(TRANSFORM wrapped APPEND ">")
      target_precompile_headers(lmsdk_pch_${kind} PRIVATE ${wrapped})
    endif()
    target_precompile_headers(${t} REUSE_FROM lmsdk_pch_${kind})
    # g++ 12 warns about the standard library's own code (a string's memcpy out of bounds or
    # overflowing) once it comes from a precompiled header, where the same code included as text is
    # quiet: those checks of the optimiser are left to the build without LMSDK_FAST_BUILD and clang.
    target_compile_options(${t} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:${gnu_pch_quiet}>)
  endforeach()
endfunction()
