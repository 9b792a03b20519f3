# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir>
#       -DGENERATOR=<generator> -DCXX=<c++ compiler> -DPKG_CONFIG=<pkg-config> -DREADELF=<readelf>
#       -DVERSION=<version> -DARCH=<dpkg arch> -DMULTIARCH=<triplet> -DPLATFORM_PACKAGE=<name>
#       -P CheckSimPackage.cmake
#
# libauxctrl-sim as a desktop host's developer gets it: the packages made by
# CPack, libauxctrl-sim read back (its stand-ins in a folder of their own,
# never under the platform's names in the library directory; its Conflicts),
# then installed with libauxctrl and libauxctrl-dev by dpkg, as a user that
# is not root, into a scratch root with an admin folder of its own, which
# first refuses it beside a package named PLATFORM_PACKAGE. sim-host
# (tests/interface/sim-host) is built against that root alone, through
# CMake (auxCtrl::sim) and through pkg-config (auxctrl-sim), and each
# program runs the installed plugin over the installed stand-ins: the
# plugin's records, the start of app-common, the registration, and QML
# hearing and reading the status the host sets. Then the packages are
# purged, leaving nothing.
cmake_minimum_required(VERSION 3.21)

foreach(var CPACK CONFIG SOURCE_DIR WORK_DIR GENERATOR CXX PKG_CONFIG READELF VERSION ARCH MULTIARCH PLATFORM_PACKAGE)
    if(NOT ${var})
        message(FATAL_ERROR "CheckSimPackage.cmake: ${var} is not set")
    endif()
endforeach()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 1797984000)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(packages ${WORK_DIR}/packages)
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${packages}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
foreach(package libauxctrl libauxctrl-dev libauxctrl-sim)
    set(${package} ${packages}/${package}_${VERSION}_${ARCH}.deb)
    if(NOT EXISTS ${${package}})
        message(FATAL_ERROR "cpack made no ${package}_${VERSION}_${ARCH}.deb:\n${output}")
    endif()
endforeach()

# --- The package as dpkg-deb reads it ------------------------------------
set(failures "")
execute_process(COMMAND dpkg-deb --field ${libauxctrl-sim} Conflicts Depends Description
    OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
if(NOT fields MATCHES "(^|\n)Conflicts: ${PLATFORM_PACKAGE}\n")
    list(APPEND failures "no Conflicts: ${PLATFORM_PACKAGE}: ${fields}")
endif()
string(REGEX REPLACE "([.+])" "\\\\\\1" version_regex "${VERSION}")
if(NOT fields MATCHES "(^|\n)Depends: libauxctrl-dev \\(= ${version_regex}\\)")
    list(APPEND failures "no Depends on libauxctrl-dev (= ${VERSION}): ${fields}")
endif()
if(NOT fields MATCHES "(^|\n)Description: [^\n]*not for the target\n")
    list(APPEND failures "the description's first line does not say it is not for the target: ${fields}")
endif()
execute_process(COMMAND dpkg-deb --contents ${libauxctrl-sim} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "[^\n]* \\./" "./" listing "${listing}")
string(REGEX REPLACE "/\n" "\n" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "^(\\.|\\./usr|\\./usr/(include|lib|lib/${MULTIARCH}|share|share/doc)|)$")
set(simdir usr/lib/${MULTIARCH}/auxCtrl-sim)
set(expected
    ./usr/include/auxCtrl ./usr/include/auxCtrl/sim
    ./usr/include/auxCtrl/sim/app_common_sim.h ./usr/include/auxCtrl/sim/platform_sim.h
    ./${simdir} "./${simdir}/libapp-common.so.0 -> libapp-common.so.0.0.0" ./${simdir}/libapp-common.so.0.0.0
    ./${simdir}/libplatform-sim.so
    ./usr/lib/${MULTIARCH}/cmake ./usr/lib/${MULTIARCH}/cmake/auxCtrl ./usr/lib/${MULTIARCH}/cmake/auxCtrl/auxCtrlSim.cmake
    ./usr/lib/${MULTIARCH}/pkgconfig ./usr/lib/${MULTIARCH}/pkgconfig/auxctrl-sim.pc
    ./usr/share/doc/libauxctrl-sim ./usr/share/doc/libauxctrl-sim/changelog.gz ./usr/share/doc/libauxctrl-sim/copyright)
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
    list(APPEND failures "libauxctrl-sim holds [${entries}], not [${expected}]")
endif()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "libauxctrl-sim_${VERSION}_${ARCH}.deb:\n  ${text}")
endif()

# --- A scratch root knowing of the machine's packages ours depend on ------
set(root ${WORK_DIR}/root)
include(${CMAKE_CURRENT_LIST_DIR}/ScratchRoot.cmake)
scratch_root(${root} ${libauxctrl} ${libauxctrl-dev} ${libauxctrl-sim})

set(dpkg dpkg --force-not-root --root=${root} --log=${WORK_DIR}/dpkg.log)
# dpkg(<what> <expect ok: TRUE|FALSE> <output var> args...)
function(dpkg what ok out)
    execute_process(COMMAND ${dpkg} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(ok AND NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg ${what} failed:\n${output}")
    elseif(NOT ok AND result EQUAL 0)
        message(FATAL_ERROR "dpkg ${what} succeeded:\n${output}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The platform's package, as a stand-in of its name: dpkg keeps the two apart.
set(platform ${WORK_DIR}/platform)
file(MAKE_DIRECTORY ${platform}/DEBIAN)
file(WRITE ${platform}/DEBIAN/control "Package: ${PLATFORM_PACKAGE}
Version: 1.0
Architecture: ${ARCH}
Multi-Arch: same
Maintainer: Platform <platform@example.invalid>
Description: the platform's app-common client, by name only
")
execute_process(COMMAND dpkg-deb --root-owner-group --build ${platform} ${WORK_DIR}/platform.deb
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
dpkg("--install of ${PLATFORM_PACKAGE}" TRUE output --install ${WORK_DIR}/platform.deb)
dpkg("--install of libauxctrl-sim beside ${PLATFORM_PACKAGE}" FALSE output
    --install ${libauxctrl} ${libauxctrl-dev} ${libauxctrl-sim})
if(NOT output MATCHES "libauxctrl-sim[^\n]* conflicts with ${PLATFORM_PACKAGE}")
    message(FATAL_ERROR "dpkg refused libauxctrl-sim beside ${PLATFORM_PACKAGE}, but not for the conflict:\n${output}")
endif()
dpkg("--purge" TRUE output --purge libauxctrl libauxctrl-dev libauxctrl-sim ${PLATFORM_PACKAGE})

dpkg("--install" TRUE output --install ${libauxctrl} ${libauxctrl-dev} ${libauxctrl-sim})
set(plugin ${root}/usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so)
set(installed_simdir /${simdir})

# run(<what> <host> [env...]): the host loads the installed plugin over the
# installed stand-ins, and QML hears and reads the status it sets.
function(run what host)
    execute_process(COMMAND ${READELF} -d ${host} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
    if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*[[:]${installed_simdir}[]:]")
        message(FATAL_ERROR "${what}: no run path to ${installed_simdir}:\n${dynamic}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${host} ${plugin}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 120)
    set(at 0)
    foreach(line
            "sim-host: built against auxCtrl ${VERSION}\n"
            "sim-host: app-common from ${root}/${simdir}/libapp-common.so.0\n"
            "sim-host: platform from ${root}/${simdir}/libplatform-sim.so\n"
            "[2003/2] CreateAppControl\n"
            "sim-host: the plugin called back with 1\n"
            "sim-host: registered, app-common started 1 time(s)\n"
            "[2003/2] CAUXLib::notifyAUXCallBack()\n"
            "qml: heard auxConnectStateChanged(1), reads 1\n")
        string(SUBSTRING "${output}" ${at} -1 rest)
        string(FIND "${rest}" "${line}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${what}: no \"${line}\" after what came before (exit ${result}):\n${output}")
        endif()
        math(EXPR at "${at} + ${found}")
    endforeach()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what}: exit ${result}:\n${output}")
    endif()
    message(STATUS "${what}: ran the installed plugin over the installed stand-ins")
endfunction()

# 1. CMake: find_package(auxCtrl CONFIG COMPONENTS sim) in the root alone.
# The build's run path reaches the root's stand-ins.
set(tree ${WORK_DIR}/cmake-host)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/interface/sim-host -B ${tree} -G ${GENERATOR}
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${root}/usr
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring sim-host against ${root} failed:\n${output}")
endif()
file(STRINGS ${tree}/CMakeCache.txt package_dir REGEX "^auxCtrl_DIR:")
if(NOT package_dir MATCHES "=${root}/usr/lib/${MULTIARCH}/cmake/auxCtrl$")
    message(FATAL_ERROR "find_package(auxCtrl) did not find the installed package: ${package_dir}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} -j 4
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building sim-host against ${root} failed:\n${output}")
endif()
run("sim-host (CMake)" ${tree}/sim-host)

# 2. pkg-config with the root as its sysroot, the compiler by hand. Its run
# path is the installed system's, which this machine does not have: the
# loader is pointed at the root's.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${root})
set(ENV{PKG_CONFIG_LIBDIR} ${root}/usr/lib/${MULTIARCH}/pkgconfig:/usr/lib/${MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
foreach(query cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} auxctrl-sim
        OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${query} UNIX_COMMAND "${${query}}")
endforeach()
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
foreach(query cflags libs)
    execute_process(COMMAND ${PKG_CONFIG} --${query} Qt5Qml
        OUTPUT_VARIABLE qt_${query} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(qt_${query} UNIX_COMMAND "${qt_${query}}")
endforeach()
set(dir ${WORK_DIR}/pkg-config-host)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${CXX} -std=c++17 -O2 -fPIC ${cflags} ${qt_cflags}
        "-DSIM_HOST_PLUGIN=\"/usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so\""
        ${SOURCE_DIR}/tests/interface/sim-host/main.cpp -o ${dir}/sim-host ${libs} ${qt_libs} -ldl
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building sim-host from auxctrl-sim.pc failed:\n${output}")
endif()
run("sim-host (pkg-config)" ${dir}/sim-host LD_LIBRARY_PATH=${root}/${simdir})

dpkg("--purge" TRUE output --purge libauxctrl-sim libauxctrl-dev libauxctrl)
file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
list(FILTER after EXCLUDE REGEX "^var/lib/dpkg/")
list(REMOVE_ITEM after ${scratch_root_before})
if(after)
    list(JOIN after "\n  " text)
    message(FATAL_ERROR "left in ${root} after the purge:\n  ${text}")
endif()
message(STATUS "libauxctrl-sim installed beside libauxctrl-dev, refused beside ${PLATFORM_PACKAGE}, purged without leftovers")
