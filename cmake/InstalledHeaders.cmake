# The headers the SDK installs, in one place: the install rules and the header checks read the same
# list, so a header cannot be installed without being checked or checked without being installed.

# lmsdk_installed_headers(SOURCES NAMES [C_NAMES]): SOURCES the headers' paths in the tree, NAMES
# their paths below include/lmsdk/ in the same order ("core/LMSessionManager.h", "vexo/Transform.h",
# "lm_api.h"); C_NAMES those that are C headers as well (the native libraries' interfaces).
# Every folder of the SDK and of the stand-ins joins without an edit here; a native library's
# headers only when it is built.
function(lmsdk_installed_headers sources_var names_var)
  set(sources "")
  set(names "")
  set(c_names "")
  set(roots ${PROJECT_SOURCE_DIR}/sdk "" ${PROJECT_SOURCE_DIR}/platform/vexo vexo/
            ${PROJECT_SOURCE_DIR}/platform/android android/)
  list(LENGTH roots n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET roots ${i} root)
    list(GET roots ${j} prefix)
    file(GLOB_RECURSE found RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*.h)
    list(FILTER found EXCLUDE REGEX "^demo/")  # the engine demo is a program, not the engine's API
    list(SORT found)
    foreach(h ${found})
      list(APPEND sources ${root}/${h})
      list(APPEND names ${prefix}${h})
    endforeach()
  endforeach()
  file(GLOB native_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/native/*)
  foreach(dir ${native_dirs})
    get_filename_component(lib ${dir} NAME)
    if(TARGET ${lib})
      file(GLOB found RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.h)
      list(SORT found)
      foreach(h ${found})
        list(APPEND sources ${dir}/${h})
        list(APPEND names ${h})
        list(APPEND c_names ${h})
      endforeach()
    endif()
  endforeach()
  set(${sources_var} "${sources}" PARENT_SCOPE)
  set(${names_var} "${names}" PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${c_names}" PARENT_SCOPE)
  endif()
endfunction()
