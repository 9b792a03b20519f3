# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# What a host's build finds the plugin by: auxCtrl/version.h, the CMake
# package (find_package(auxCtrl CONFIG)) and auxctrl.pc, all installed with
# the headers (component development). In this tree, auxCtrl::headers and
# auxCtrl::host are targets of the same names, so that the example host
# builds the same way here and against the installed package.
include(CMakePackageConfigHelpers)

set(aux_generated_include ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${aux_generated_include}/auxCtrl/version.h @ONLY)
install(FILES ${aux_generated_include}/auxCtrl/version.h DESTINATION ${AUX_INSTALL_INCLUDEDIR} COMPONENT development)

add_library(auxCtrlHeaders INTERFACE)
add_library(auxCtrl::headers ALIAS auxCtrlHeaders)
target_include_directories(auxCtrlHeaders INTERFACE ${aux_generated_include}/auxCtrl ${aux_generated_include})
target_link_libraries(auxCtrlHeaders INTERFACE auxCtrl::entry-points platform::headers)

# The path the plugin has in the installed system is known only when it is
# installed: CMAKE_INSTALL_PREFIX as the install sees it, without DESTDIR
# (/usr for the packages, which CPack installs with DESTDIR set; the --prefix
# of cmake --install). The two files that name it are configured twice: here,
# with @AUX_INSTALLED_PREFIX@ left as @CMAKE_INSTALL_PREFIX@, and again by
# the install, which fills that in.
set(AUX_INSTALLED_PREFIX "@CMAKE_INSTALL_PREFIX@")

# aux_install_configured(<file> <destination> <component>): installs <file>,
# its @CMAKE_INSTALL_PREFIX@ made the install's absolute prefix.
function(aux_install_configured file destination component)
    get_filename_component(name ${file} NAME)
    string(CONFIGURE [[
        get_filename_component(aux_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
        set(aux_target "$ENV{DESTDIR}${aux_prefix}/@destination@/@name@")
        message(STATUS "Installing: ${aux_target}")
        set(CMAKE_INSTALL_PREFIX "${aux_prefix}")
        configure_file("@file@" "${aux_target}" @ONLY NO_SOURCE_PERMISSIONS)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${aux_target}")
    ]] code @ONLY)
    install(CODE "${code}" COMPONENT ${component})
endfunction()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/auxCtrlConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/auxCtrlConfig.cmake
    INSTALL_DESTINATION ${AUX_INSTALL_CMAKEDIR}
    PATH_VARS AUX_INSTALL_PLUGINDIR AUX_INSTALL_DATADIR AUX_INSTALL_INCLUDEDIR CMAKE_INSTALL_INCLUDEDIR)
# Any 1.x host builds against any later 1.y; the package is the same for
# every architecture but lies in each one's library directory. Its version
# is the whole one (auxCtrl_VERSION): CMake compares the numbers before the
# "+git...".
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/auxCtrlConfigVersion.cmake
    VERSION ${AUX_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
aux_install_configured(${PROJECT_BINARY_DIR}/cmake/auxCtrlConfig.cmake ${AUX_INSTALL_CMAKEDIR} development)
install(FILES ${PROJECT_BINARY_DIR}/cmake/auxCtrlConfigVersion.cmake
    DESTINATION ${AUX_INSTALL_CMAKEDIR} COMPONENT development)

# auxctrl.pc, with the installed prefix as Debian's .pc files have it:
# pkgconf puts PKG_CONFIG_SYSROOT_DIR before it for a cross build.
configure_file(${CMAKE_CURRENT_LIST_DIR}/auxctrl.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/auxctrl.pc @ONLY)
aux_install_configured(${PROJECT_BINARY_DIR}/pkgconfig/auxctrl.pc ${CMAKE_INSTALL_LIBDIR}/pkgconfig development)

# libauxctrl-sim's share: auxCtrl::sim beside the package's config, and
# auxctrl-sim.pc beside auxctrl.pc.
if(AUX_SIM_PACKAGE)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/auxCtrlSim.cmake.in ${PROJECT_BINARY_DIR}/cmake/auxCtrlSim.cmake @ONLY)
    aux_install_configured(${PROJECT_BINARY_DIR}/cmake/auxCtrlSim.cmake ${AUX_INSTALL_CMAKEDIR} sim)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/auxctrl-sim.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/auxctrl-sim.pc @ONLY)
    aux_install_configured(${PROJECT_BINARY_DIR}/pkgconfig/auxctrl-sim.pc ${CMAKE_INSTALL_LIBDIR}/pkgconfig sim)
endif()
