# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Debian packages of the plugin, made by CPack (./run package in the armhf
# build): the stripped library, its debug file, and the host's headers.
#
#   libauxctrl        /usr/lib/<multiarch>/auxCtrl/libauxCtrl.so, Depends from dpkg-shlibdeps
#   libauxctrl-dbgsym /usr/lib/debug/.build-id/xx/yyyy.debug
#   libauxctrl-dev    /usr/include/auxCtrl/*.h, /usr/share/auxCtrl/auxCtrl-host.dynlist,
#                     /usr/share/auxCtrl/auxctrl.spdx (the sources' SPDX bill of materials),
#                     /usr/lib/<multiarch>/cmake/auxCtrl, /usr/lib/<multiarch>/pkgconfig/auxctrl.pc
#   libauxctrl-sim    /usr/lib/<multiarch>/auxCtrl-sim/ (the platform stand-ins),
#                     /usr/include/auxCtrl/sim/, auxCtrlSim.cmake, auxctrl-sim.pc;
#                     native builds only (AUX_SIM_PACKAGE), for desktop hosts
#
# Each carries /usr/share/doc/<package>/copyright (debian/copyright) and
# changelog.gz, written from CHANGELOG.md (the debug package a link to the
# library's, /usr/share/doc/libauxctrl). All are Multi-Arch: same, so
# that the packages of two architectures install side by side. With
# SOURCE_DATE_EPOCH set (./run package sets it), the same build gives the
# same bytes.

# The one place the maintainer is named: the packages' Maintainer, the
# changelog's trailer lines, the copyright file's Upstream-Contact and the
# bill of materials' creator.
set(AUX_PACKAGE_MAINTAINER "auxCtrl developers <auxctrl@example.invalid>"
    CACHE STRING "Maintainer of the Debian packages, as \"Name <mail>\"")
if(NOT AUX_PACKAGE_MAINTAINER MATCHES "^[^<>,]*[^<>, ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "AUX_PACKAGE_MAINTAINER \"${AUX_PACKAGE_MAINTAINER}\" is not \"Name <mail>\"")
endif()
# The platform's own package of libapp-common.so.0: libauxctrl-sim conflicts
# with it, so that an image that holds the platform refuses the stand-ins.
set(AUX_PLATFORM_PACKAGE "libapp-common0"
    CACHE STRING "The target platform's package of libapp-common.so.0, which libauxctrl-sim conflicts with")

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
if(AUX_SIM_PACKAGE)
    list(APPEND CPACK_COMPONENTS_ALL sim)
endif()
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

# The bill of materials: what reuse lint checks, every file of the sources
# with its licence and copyright, written by the install from the sources as
# they are then.
find_program(AUX_REUSE reuse REQUIRED)
string(CONFIGURE [[
    set(aux_target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@AUX_INSTALL_DATADIR@/auxctrl.spdx")
    message(STATUS "Installing: ${aux_target}")
    execute_process(COMMAND "@CMAKE_COMMAND@" "-DREUSE=@AUX_REUSE@" "-DSOURCE_DIR=@PROJECT_SOURCE_DIR@"
            "-DOUTPUT=${aux_target}" -DNAME=@CPACK_DEBIAN_PACKAGE_SOURCE@ "-DVERSION=@AUX_VERSION@"
            "-DCREATOR=@AUX_PACKAGE_MAINTAINER@" "-DDATE=@AUX_VERSION_DATE@"
            -P "@CMAKE_CURRENT_LIST_DIR@/SpdxDocument.cmake"
        COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${aux_target}")
]] aux_spdx_code @ONLY)
install(CODE "${aux_spdx_code}" COMPONENT development)

# The stand-ins for desktop hosts. Only their name and description keep an
# integrator from putting them on the target, and the Conflicts from putting
# them beside the platform; their folder keeps them from taking its place.
set(CPACK_DEBIAN_SIM_PACKAGE_NAME libauxctrl-sim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SIM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_SIM_PACKAGE_DEPENDS "libauxctrl-dev (= ${AUX_VERSION})")
if(AUX_PLATFORM_PACKAGE)
    set(CPACK_DEBIAN_SIM_PACKAGE_CONFLICTS "${AUX_PLATFORM_PACKAGE}")
endif()
set(CPACK_DEBIAN_SIM_DESCRIPTION "desktop stand-ins of the HMI platform for libauxctrl, not for the target
Simulated app-common client (libapp-common.so.0) and the platform's debug
log, process control and g_info (libplatform-sim.so), with C headers that
drive the AUX status and process control, for running libauxCtrl.so in a
host on a desktop. Never install it on the target: its libraries lie in a
folder of their own beside the plugin's, and it conflicts with the
platform's package. A CMake host links auxCtrl::sim (find_package(auxCtrl
CONFIG COMPONENTS sim), others take pkg-config's auxctrl-sim.")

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
# The copyright file names the maintainer as its Upstream-Contact.
set(aux_copyright ${PROJECT_BINARY_DIR}/debian/copyright)
file(READ ${PROJECT_SOURCE_DIR}/debian/copyright aux_text)
string(REGEX REPLACE "\nUpstream-Contact: [^\n]*" "\nUpstream-Contact: ${AUX_PACKAGE_MAINTAINER}" aux_text "${aux_text}")
file(WRITE ${aux_copyright} "${aux_text}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake ${PROJECT_SOURCE_DIR}/debian/copyright)
# The debug package holds debug files only, as Debian's automatic ones do:
# its documentation folder is a link to the library's.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} aux_upper)
    set(aux_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${aux_upper}_PACKAGE_NAME})
    if(component STREQUAL "debug")
        string(CONFIGURE [[
            set(aux_target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@aux_doc@")
            message(STATUS "Installing: ${aux_target}")
            get_filename_component(aux_parent "${aux_target}" DIRECTORY)
            file(MAKE_DIRECTORY "${aux_parent}")
            file(REMOVE_RECURSE "${aux_target}")
            file(CREATE_LINK @CPACK_DEBIAN_RUNTIME_PACKAGE_NAME@ "${aux_target}" SYMBOLIC)
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${aux_target}")
        ]] aux_link_code @ONLY)
        install(CODE "${aux_link_code}" COMPONENT debug)
    else()
        install(FILES ${aux_copyright} ${aux_changelog}.gz DESTINATION ${aux_doc} COMPONENT ${component})
    endif()
endforeach()

include(CPack)
