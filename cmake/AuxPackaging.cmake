# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Debian packages of the plugin, made by CPack (./run package in the armhf
# build): the stripped library, its debug file, and the host's headers.
#
#   libauxctrl        /usr/lib/<multiarch>/auxCtrl/libauxCtrl.so, Depends from dpkg-shlibdeps
#   libauxctrl-dbgsym /usr/lib/debug/.build-id/xx/yyyy.debug
#   libauxctrl-dev    /usr/include/auxCtrl/*.h, /usr/share/auxCtrl/auxCtrl-host.dynlist,
#                     /usr/lib/<multiarch>/cmake/auxCtrl, /usr/lib/<multiarch>/pkgconfig/auxctrl.pc
#
# Each carries /usr/share/doc/<package>/copyright (debian/copyright) and
# changelog.gz, written from CHANGELOG.md. All three are Multi-Arch: same,
# so that the packages of two architectures install side by side. With
# SOURCE_DATE_EPOCH set (./run package sets it), the same build gives the
# same bytes.

set(AUX_PACKAGE_MAINTAINER "auxCtrl developers <auxctrl@example.invalid>"
    CACHE STRING "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libauxctrl)
set(CPACK_PACKAGE_VERSION ${AUX_VERSION})
# CPack's own default: CPackDeb puts any other summary in front of every
# package's description, where each package's own first line belongs.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "${AUX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# As cmake --install --strip: the library stripped, then linked to its debug file.
set(CPACK_STRIP_FILES ON)

# One source for the three, as Debian would build them.
set(CPACK_DEBIAN_PACKAGE_SOURCE auxctrl)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime debug development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The target's Debian architecture; CPack would take the build machine's.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE STREQUAL "arm-linux-gnueabihf")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(NOT CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg --print-architecture
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libauxctrl)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "AUX-input app-control plugin for the Qt 5 / QML HMI
libauxCtrl.so, loaded by the HMI host at run time. It needs the platform's
app-common client (libapp-common.so.0) and a host that exports the platform
symbols listed in /usr/share/auxCtrl/auxCtrl-host.dynlist (libauxctrl-dev).")
# dpkg-shlibdeps reads the target's Debian symbols files (the armhf Qt, libc
# and libstdc++ installed through multiarch). libapp-common.so.0 belongs to
# the platform, not to a Debian package: it is found in the build tree and
# left out of Depends.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
if(AUX_APP_COMMON_LIBRARY)
    get_filename_component(aux_app_common_dir "${AUX_APP_COMMON_LIBRARY}" DIRECTORY)
else()
    set(aux_app_common_dir ${PROJECT_BINARY_DIR}/platform-sim)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${aux_app_common_dir})

set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME libauxctrl-dbgsym)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "libauxctrl (= ${AUX_VERSION})")
set(CPACK_DEBIAN_DEBUG_DESCRIPTION "debug symbols for libauxctrl
The debug information of libauxCtrl.so, found by gdb through the library's
build-id.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libauxctrl-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libauxctrl (= ${AUX_VERSION}), qtbase5-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "host interface of libauxctrl
The entry points' types, the platform declarations the plugin is built
against, and the export list the host executable links with.")

# dpkg-shlibdeps takes the target's architecture from the environment.
if(CMAKE_CROSSCOMPILING AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/AuxCPackOptions.cmake)
    file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
        CONTENT "set(ENV{DEB_HOST_ARCH} @CPACK_DEBIAN_PACKAGE_ARCHITECTURE@)\n" @ONLY)
endif()

# CPack has no field for Multi-Arch, and archives its folders with the
# builder's umask: the packages are built again by dpkg-deb once made, with
# the field and with fixed modes (DebianRebuild.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianRebuild.cmake)
# The folder holds the packages of one version: this one.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianClean.cmake)

# The copyright file and the changelog of each package. The changelog is
# written at configure time (again whenever CHANGELOG.md changes) and
# compressed as Debian does, without a name or time in the gzip header.
set(aux_changelog ${PROJECT_BINARY_DIR}/debian/changelog)
execute_process(COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${aux_changelog}
        -DSOURCE=${CPACK_DEBIAN_PACKAGE_SOURCE} -DVERSION=${AUX_VERSION_BASE} -DSNAPSHOT=${AUX_VERSION} -DSNAPSHOT_DATE=${AUX_VERSION_DATE}
        -DMAINTAINER=${AUX_PACKAGE_MAINTAINER}
        -P ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nf ${aux_changelog} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake)
foreach(component runtime debug development)
    string(TOUPPER ${component} aux_upper)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${aux_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${aux_upper}_PACKAGE_NAME}
        COMPONENT ${component})
endforeach()

include(CPack)
