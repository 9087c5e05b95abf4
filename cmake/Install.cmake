# Install rules and the CMake package of the SDK, in one place. Included last by the top-level
# CMakeLists.txt, so every target exists (or is known to be missing) by then.
#
#   include/lmsdk/        headers, rooted as in the tree: "session/LMSessionManager.h", "vexo/Transform.h",
#                         "android/Activity.h", "lm_api.h", "media_codec.h"
#   lib/                  the libraries; lib/cmake/LMSDK/ the package; lib/pkgconfig/ the C libraries
#   bin/                  lmsdk-player
#   share/lmsdk/configs/  simulator configurations
#   share/lmsdk/scenes/   the example scenes' scripted controllers (--sim of the README's demos)
#   share/lmsdk/lm_api/README.md, share/lmsdk/media_codec/README.md
#                         the simulator's configuration keys, the encoder's functions and keys
#   share/lmsdk/guides/   a guide per layer; share/lmsdk/reference/ the HTML reference (./dev docs)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LMSDK_VERSION 0.1.0)
set(LMSDK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/lmsdk)
set(LMSDK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LMSDK)

# Every library of the layers, found by folder, so a new one (vexo_audio, media_codec, ...) joins
# without an edit here. Exported under LMSDK:: by its target name; the Android stand-in's as
# LMSDK::android.
set(lmsdk_installed "")
set(lmsdk_targets "")
set(lmsdk_c_targets "")  # the native libraries: a C interface, whatever they are written in
file(GLOB lmsdk_native_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/native/*)
foreach(dir ${PROJECT_SOURCE_DIR}/platform/vexo ${PROJECT_SOURCE_DIR}/platform/android ${lmsdk_native_dirs}
            ${PROJECT_SOURCE_DIR}/sdk)
  if(EXISTS ${dir}/CMakeLists.txt)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND lmsdk_targets ${targets})
    if(dir IN_LIST lmsdk_native_dirs)
      list(APPEND lmsdk_c_targets ${targets})
    endif()
  endif()
endforeach()
foreach(target ${lmsdk_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|INTERFACE_LIBRARY)$")
    continue()
  endif()
  set(name ${target})
  if(target STREQUAL "android_shim")
    set(name android)
  endif()
  list(APPEND lmsdk_installed ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  # The C++ headers use C++20 (concepts, requires): an app that links them gets the standard
  # without setting one itself.
  if(NOT target IN_LIST lmsdk_c_targets)
    target_compile_features(${target} INTERFACE cxx_std_20)
  endif()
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
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${target} PROPERTIES VERSION ${LMSDK_VERSION} SOVERSION 0)
  endif()
endforeach()

# The pkg-config modules the exported static libraries link (privately too, as static libraries
# do): the package makes the same PkgConfig:: targets, with the modules they were made from here.
set(LMSDK_PKGCONFIG_DEPS "")
set(seen "")
foreach(target ${lmsdk_installed})
  get_target_property(type ${target} TYPE)
  set(libs "")
  if(type STREQUAL "STATIC_LIBRARY")
    get_target_property(libs ${target} LINK_LIBRARIES)
  endif()
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib ${libs} ${ilibs})
    if(lib MATCHES "^PkgConfig::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST seen)
      set(prefix ${CMAKE_MATCH_1})
      list(APPEND seen ${prefix})
      set(args "$CACHE{__pkg_config_arguments_${prefix}}")
      list(REMOVE_ITEM args REQUIRED IMPORTED_TARGET QUIET GLOBAL NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
      list(JOIN args " " modules)
      string(APPEND LMSDK_PKGCONFIG_DEPS
        "if(NOT TARGET PkgConfig::${prefix})\n  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${modules})\nendif()\n")
    endif()
  endforeach()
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

# Headers: every folder of the SDK and of the stand-ins (cmake/InstalledHeaders.cmake), so a new
# folder joins without an edit here.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledHeaders.cmake)
lmsdk_installed_headers(lmsdk_header_sources lmsdk_header_names)
foreach(src name IN ZIP_LISTS lmsdk_header_sources lmsdk_header_names)
  get_filename_component(dir ${name} DIRECTORY)
  install(FILES ${src} DESTINATION ${LMSDK_INCLUDE_DIR}/${dir})
endforeach()

# Simulator configurations (the library's examples and the player's).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/native/lm_api/configs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lmsdk/configs
        FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/player/configs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lmsdk/configs/player
        FILES_MATCHING PATTERN "*.json")

# What the README's demos and the guides need beside the programs.
set(LMSDK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lmsdk)
file(GLOB lmsdk_scene_configs ${PROJECT_SOURCE_DIR}/examples/scenes/*.json)
install(FILES ${lmsdk_scene_configs} DESTINATION ${LMSDK_DATA_DIR}/scenes)
foreach(dir ${lmsdk_native_dirs})
  get_filename_component(lib ${dir} NAME)
  if(TARGET ${lib} AND EXISTS ${dir}/README.md)
    install(FILES ${dir}/README.md DESTINATION ${LMSDK_DATA_DIR}/${lib})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guides/ DESTINATION ${LMSDK_DATA_DIR}/guides)
# The reference is there once `./dev docs` has written it into this build folder.
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html/ DESTINATION ${LMSDK_DATA_DIR}/reference OPTIONAL)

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
foreach(dir ${lmsdk_native_dirs})
  get_filename_component(lib ${dir} NAME)
  if(TARGET ${lib})
    set(LMSDK_PC_NAME ${lib})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/lmsdk-lib.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endif()
endforeach()
