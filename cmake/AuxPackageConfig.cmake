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

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/auxCtrlConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/auxCtrlConfig.cmake
    INSTALL_DESTINATION ${AUX_INSTALL_CMAKEDIR}
    PATH_VARS AUX_INSTALL_PLUGINDIR AUX_INSTALL_DATADIR AUX_INSTALL_INCLUDEDIR CMAKE_INSTALL_INCLUDEDIR)
# Any 1.x host builds against any later 1.y; the package is the same for
# every architecture but lies in each one's library directory.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/auxCtrlConfigVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/cmake/auxCtrlConfig.cmake ${PROJECT_BINARY_DIR}/cmake/auxCtrlConfigVersion.cmake
    DESTINATION ${AUX_INSTALL_CMAKEDIR} COMPONENT development)

# auxctrl.pc, relocatable as the CMake package is: the prefix from where the
# file lies.
file(RELATIVE_PATH aux_pc_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" aux_pc_prefix "${aux_pc_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/auxctrl.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/auxctrl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/auxctrl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
