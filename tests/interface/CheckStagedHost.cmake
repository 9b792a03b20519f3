# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DBUILD_DIR=<build tree> -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir>
#       -DGENERATOR=<generator> -DCXX=<c++ compiler> -DRCC=<rcc> -DPKG_CONFIG=<pkg-config>
#       -DSTRINGS=<strings> -DLIBDIR=<lib/multiarch> -DAPP_COMMON=<libapp-common.so.0> -DVERSION=<version>
#       [-DTOOLCHAIN=<toolchain file>] [-DQEMU=<qemu-arm>] -P CheckStagedHost.cmake
#
# An integrator's cross build: the build installed as the packages install it
# (prefix /usr) into a staging folder through DESTDIR, with the platform's
# libapp-common.so.0 beside it in the stage's /usr/lib/<multiarch>, and
# examples/minimal-host built against that folder twice, through CMake
# (CMAKE_FIND_ROOT_PATH, auxCtrl_PLUGIN_INSTALLED) and through pkg-config
# (PKG_CONFIG_SYSROOT_DIR, the plugin variable). Neither host may name the
# staging folder anywhere in its strings, and each must hold the plugin's
# path on the target. With QEMU, each then runs with the stage as its root
# (qemu-arm -L: a path the stage holds is opened there), so that it loads the
# plugin from the path it was built with.
cmake_minimum_required(VERSION 3.21)

foreach(var BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX RCC PKG_CONFIG VERSION STRINGS LIBDIR APP_COMMON)
    if(NOT ${var})
        message(FATAL_ERROR "CheckStagedHost.cmake: ${var} is not set")
    endif()
endforeach()

set(stage ${WORK_DIR}/stage)
set(installed /usr/${LIBDIR}/auxCtrl/libauxCtrl.so)
file(REMOVE_RECURSE ${WORK_DIR})
set(ENV{DESTDIR} ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
unset(ENV{DESTDIR})
if(NOT EXISTS ${stage}${installed})
    message(FATAL_ERROR "the install put no ${installed} into ${stage}")
endif()
# Under its soname, as the platform installs it.
set(app_common ${stage}/usr/${LIBDIR}/libapp-common.so.0)
file(COPY_FILE ${APP_COMMON} ${app_common})
set(platform_sources ${SOURCE_DIR}/platform-sim/PlatformSim.cpp)


# check(<what> <host>): the host names the target's plugin and not the stage;
# with QEMU it runs from the stage as its root and loads the plugin.
function(check what host)
    # As bytes and as UTF-16, the encoding of QStringLiteral (both machines
    # are little-endian).
    execute_process(COMMAND ${STRINGS} -a ${host} OUTPUT_VARIABLE strings COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${STRINGS} -a -el ${host} OUTPUT_VARIABLE strings16 COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND strings "${strings16}")
    string(FIND "${strings}" "${stage}" at)
    if(NOT at EQUAL -1)
        string(SUBSTRING "${strings}" ${at} 200 context)
        message(FATAL_ERROR "${what} names the staging folder: ${context}")
    endif()
    string(FIND "\n${strings}" "\n${installed}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what} does not hold the plugin's path on the target, ${installed}")
    endif()
    if(NOT QEMU)
        message(STATUS "${what}: holds ${installed}, nothing of ${stage}")
        return()
    endif()
    execute_process(COMMAND ${QEMU} -L ${stage} ${host} --quit-after 1000
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 60)
    foreach(line "minimal-host: built against auxCtrl ${VERSION}\n" "minimal-host: the plugin called back with 1" "qml: AUX state: 0")
        string(FIND "${output}" "${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${what}: no \"${line}\" (exit ${result}):\n${output}")
        endif()
    endforeach()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what}: exit ${result}:\n${output}")
    endif()
    message(STATUS "${what}: holds ${installed}, nothing of ${stage}; loaded it from there")
endfunction()

# 1. CMake, the package found under the stage as under a sysroot. The
# platform's library is linked from the stage, where the target's loader
# finds it in its default path, so no build RUNPATH.
set(toolchain "")
if(TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
set(tree ${WORK_DIR}/cmake-host)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/minimal-host -B ${tree} -G ${GENERATOR}
        ${toolchain} -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH=${stage} -DCMAKE_SKIP_BUILD_RPATH=ON
        -DMINIMAL_HOST_PLATFORM_SOURCES=${platform_sources} -DMINIMAL_HOST_PLATFORM_LIBRARIES=${app_common}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring minimal-host against ${stage} failed:\n${output}")
endif()
file(STRINGS ${tree}/CMakeCache.txt package_dir REGEX "^auxCtrl_DIR:")
if(NOT package_dir MATCHES "=${stage}/usr/${LIBDIR}/cmake/auxCtrl$")
    message(FATAL_ERROR "find_package(auxCtrl) did not find the staged package: ${package_dir}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} -j 4
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building minimal-host against ${stage} failed:\n${output}")
endif()
check("minimal-host (CMake)" ${tree}/minimal-host)

# 2. pkg-config with the stage as its sysroot: Cflags, Libs and the plugin
# variable. Qt's own flags come from the machine's Qt, outside the stage.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${stage})
set(ENV{PKG_CONFIG_LIBDIR} ${stage}/usr/${LIBDIR}/pkgconfig:/usr/${LIBDIR}/pkgconfig)
foreach(query cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} auxctrl
        OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${query} UNIX_COMMAND "${${query}}")
endforeach()
execute_process(COMMAND ${PKG_CONFIG} --variable=plugin auxctrl
    OUTPUT_VARIABLE plugin OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT plugin STREQUAL installed)
    message(FATAL_ERROR "under PKG_CONFIG_SYSROOT_DIR, auxctrl.pc names the plugin ${plugin}, not ${installed}")
endif()
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
foreach(query cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} Qt5Qml
        OUTPUT_VARIABLE qt_${query} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(qt_${query} UNIX_COMMAND "${qt_${query}}")
endforeach()
set(dir ${WORK_DIR}/pkg-config-host)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${RCC} --name minimal-host ${SOURCE_DIR}/examples/minimal-host/minimal-host.qrc -o ${dir}/qrc.cpp
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CXX} -std=c++17 -O2 -fPIC -I${SOURCE_DIR}/platform-sim ${cflags} ${qt_cflags}
        "-DMINIMAL_HOST_PLUGIN=\"${plugin}\""
        ${SOURCE_DIR}/examples/minimal-host/main.cpp ${dir}/qrc.cpp ${platform_sources}
        -o ${dir}/minimal-host ${libs} ${qt_libs} -pthread -Wl,--no-as-needed ${app_common}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building minimal-host from the staged auxctrl.pc failed:\n${output}")
endif()
check("minimal-host (pkg-config)" ${dir}/minimal-host)
