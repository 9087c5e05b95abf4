# Install rules and the CMake package of the SDK, in one place. Included last by the top-level
# CMakeLists.txt, so every target exists (or is known to be missing) by then.
#
#   include/lmsdk/        headers, rooted as in the tree: "core/LMSessionManager.h", "vexo/Transform.h",
#                         "android/Activity.h", "lm_api.h", "media_codec.h"
#   lib/                  the libraries; lib/cmake/LMSDK/ the package; lib/pkgconfig/ the C libraries
#   bin/                  lmsdk-player
#   share/lmsdk/configs/  simulator configurations
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LMSDK_VERSION 0.1.0)
set(LMSDK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/lmsdk)
set(LMSDK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LMSDK)

# Exported under LMSDK:: with these names; a target that does not exist (yet) is left out.
set(lmsdk_export_names
  vexo_core=vexo_core vexo_graphics=vexo_graphics vexo_ui=vexo_ui vexo=vexo
  android_shim=android lm_api=lm_api media_codec=media_codec lmsdk=lmsdk)
set(lmsdk_installed "")
foreach(pair ${lmsdk_export_names})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 name)
  if(NOT TARGET ${target})
    continue()
  endif()
  list(APPEND lmsdk_installed ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  # Include paths of the tree hold only while building; installed, every header sits below one root.
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    set(wrapped "")
    foreach(d ${dirs})
      if(d MATCHES "^\\$<")
        list(APPEND wrapped "${d}")
      else()
        list(APPEND wrapped "$<BUILD_INTERFACE:${d}>")
      endif()
    endforeach()
    list(APPEND wrapped "$<INSTALL_INTERFACE:${LMSDK_INCLUDE_DIR}>")
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${target} PROPERTIES VERSION ${LMSDK_VERSION} SOVERSION 0)
  endif()
endforeach()

install(TARGETS ${lmsdk_installed} EXPORT LMSDKTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${LMSDK_INCLUDE_DIR})

if(TARGET lmsdk-player)
  # The player finds lm_api (and media_codec) beside it, wherever the prefix is.
  set_target_properties(lmsdk-player PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS lmsdk-player RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Headers: every folder of the SDK and of the stand-ins, so a new folder joins without an edit here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/ DESTINATION ${LMSDK_INCLUDE_DIR} FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/vexo DESTINATION ${LMSDK_INCLUDE_DIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "demo" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/android DESTINATION ${LMSDK_INCLUDE_DIR}
        FILES_MATCHING PATTERN "*.h")
foreach(lib lm_api media_codec)
  if(TARGET ${lib})
    file(GLOB headers ${PROJECT_SOURCE_DIR}/native/${lib}/*.h)
    install(FILES ${headers} DESTINATION ${LMSDK_INCLUDE_DIR})
  endif()
endforeach()

# Simulator configurations (the library's examples and the player's).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/native/lm_api/configs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lmsdk/configs
        FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/player/configs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lmsdk/configs/player
        FILES_MATCHING PATTERN "*.json")

# The package: find_package(LMSDK 0.1) gives the LMSDK:: targets with their dependencies.
install(EXPORT LMSDKTargets NAMESPACE LMSDK:: DESTINATION ${LMSDK_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/LMSDKConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/LMSDKConfig.cmake INSTALL_DESTINATION ${LMSDK_CMAKE_DIR})
# 0.x: a minor version may break what the one before offered.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LMSDKConfigVersion.cmake
  VERSION ${LMSDK_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LMSDKConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/LMSDKConfigVersion.cmake
        DESTINATION ${LMSDK_CMAKE_DIR})

# pkg-config files of the C libraries.
foreach(lib lm_api media_codec)
  if(TARGET ${lib})
    set(LMSDK_PC_NAME ${lib})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/lmsdk-lib.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endif()
endforeach()
