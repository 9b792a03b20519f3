# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DBUILD_DIR=<build tree> -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir>
#       -DGENERATOR=<generator> -DCXX=<c++ compiler> -DRCC=<rcc> -DPKG_CONFIG=<pkg-config>
#       -DLIBDIR=<lib/multiarch> -DAPP_COMMON=<libapp-common.so.0> -DVERSION=<version>
#       [-DTOOLCHAIN=<toolchain file>] [-DPKG_CONFIG_LIBDIR=<dirs>] [-DEMULATOR=<cmd,arg,...>]
#       -P CheckInstalledHost.cmake
#
# Installs the build into a staging prefix and builds examples/minimal-host
# against what is installed there alone, twice: as a CMake project
# (find_package(auxCtrl CONFIG): auxCtrl::headers, auxCtrl::host,
# auxCtrl_PLUGIN) and by hand from auxctrl.pc (Cflags, Libs, the plugin
# variable). Each host runs (through EMULATOR for another machine's build)
# and must load the staged plugin and use its controller from QML. The
# platform's share of the host is the stand-ins' PlatformSim.cpp and the
# stand-in APP_COMMON, as a platform would ship them; nothing else of the
# build tree or the checkout's headers is used.
cmake_minimum_required(VERSION 3.21)

foreach(var BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX RCC PKG_CONFIG VERSION LIBDIR APP_COMMON)
    if(NOT ${var})
        message(FATAL_ERROR "CheckInstalledHost.cmake: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" emulator "${EMULATOR}")

set(stage ${WORK_DIR}/stage)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(platform_sources ${SOURCE_DIR}/platform-sim/PlatformSim.cpp)
get_filename_component(app_common_dir ${APP_COMMON} DIRECTORY)

# run(<what> <host>): runs the host for a second; fails unless it loaded the
# plugin and QML read the controller's state.
function(run what host)
    execute_process(COMMAND ${emulator} ${host} --quit-after 1000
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
    message(STATUS "${what}: ran")
endfunction()


# 1. CMake, the installed package found through the staging prefix alone.
set(toolchain "")
if(TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
set(tree ${WORK_DIR}/cmake-host)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/minimal-host -B ${tree} -G ${GENERATOR}
        ${toolchain} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${stage}
        -DMINIMAL_HOST_PLATFORM_SOURCES=${platform_sources} -DMINIMAL_HOST_PLATFORM_LIBRARIES=${APP_COMMON}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring minimal-host against ${stage} failed:\n${output}")
endif()
file(STRINGS ${tree}/CMakeCache.txt package_dir REGEX "^auxCtrl_DIR:")
if(NOT package_dir MATCHES "=${stage}/${LIBDIR}/cmake/auxCtrl$")
    message(FATAL_ERROR "find_package(auxCtrl) did not find the staged package: ${package_dir}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} -j 4
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building minimal-host against ${stage} failed:\n${output}")
endif()
run("minimal-host (CMake)" ${tree}/minimal-host)

# 2. pkg-config, with the compiler by hand.
set(ENV{PKG_CONFIG_PATH} ${stage}/${LIBDIR}/pkgconfig)
if(PKG_CONFIG_LIBDIR)
    string(REPLACE "," ":" pc_libdir "${PKG_CONFIG_LIBDIR}")
    set(ENV{PKG_CONFIG_LIBDIR} ${pc_libdir})
endif()
foreach(query cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} auxctrl Qt5Qml
        OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${query} UNIX_COMMAND "${${query}}")
endforeach()
execute_process(COMMAND ${PKG_CONFIG} --variable=plugin auxctrl
    OUTPUT_VARIABLE plugin OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(plugin ${plugin} REALPATH)
if(NOT plugin STREQUAL "${stage}/${LIBDIR}/auxCtrl/libauxCtrl.so" OR NOT EXISTS ${plugin})
    message(FATAL_ERROR "auxctrl.pc names the plugin ${plugin}, not the staged one")
endif()
set(dir ${WORK_DIR}/pkg-config-host)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${RCC} --name minimal-host ${SOURCE_DIR}/examples/minimal-host/minimal-host.qrc -o ${dir}/qrc.cpp
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CXX} -std=c++17 -O2 -fPIC -I${SOURCE_DIR}/platform-sim ${cflags}
        "-DMINIMAL_HOST_PLUGIN=\"${plugin}\""
        ${SOURCE_DIR}/examples/minimal-host/main.cpp ${dir}/qrc.cpp ${platform_sources}
        -o ${dir}/minimal-host ${libs} -pthread
        -Wl,--no-as-needed ${APP_COMMON} -Wl,-rpath,${app_common_dir}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building minimal-host from auxctrl.pc failed:\n${output}")
endif()
run("minimal-host (pkg-config)" ${dir}/minimal-host)
