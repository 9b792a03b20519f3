# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir> -DGENERATOR=<generator>
#       -DCPACK=<cpack> -DPACKAGES=<folder of this build's packages> -DARCH=<their architecture>
#       -DMULTIARCH=<its multiarch>
#       -DHOST=<its minimal-host> -DEMULATOR=<cmd,arg,...> -P CheckCoinstall.cmake
#
# The native packages (amd64, as ./run package makes them beside the armhf
# ones, built here from the same sources) and this build's, installed side
# by side by dpkg into a scratch root with an admin folder of its own, which
# knows of the machine's packages only those ours depend on. A host runs
# against each installed plugin (this build's through EMULATOR); then all of
# them are purged, and nothing of them may be left in the root.
cmake_minimum_required(VERSION 3.21)

foreach(var SOURCE_DIR WORK_DIR GENERATOR CPACK PACKAGES ARCH MULTIARCH HOST)
    if(NOT ${var})
        message(FATAL_ERROR "CheckCoinstall.cmake: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" emulator "${EMULATOR}")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 1797984000)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(native ${WORK_DIR}/native)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${native} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
        -DAUX_BUILD_TESTS=OFF -DAUX_BUILD_HOST=OFF -DAUX_BUILD_EXAMPLES=ON -DAUX_BUILD_BENCH=OFF
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${native} -j 4
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
endif()
if(result EQUAL 0)
    execute_process(COMMAND ${CPACK} --config ${native}/CPackConfig.cmake -B ${native}/packages
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the native packages could not be made:\n${output}")
endif()
file(GLOB native_debs ${native}/packages/*.deb)
file(GLOB own_debs ${PACKAGES}/*.deb)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
file(STRINGS ${native}/CMakeCache.txt native_multiarch REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE ".*=lib/" "" native_multiarch "${native_multiarch}")

# The scratch root and its admin folder: the architectures, and the status
# of the machine's packages that ours depend on.
set(root ${WORK_DIR}/root)
include(${CMAKE_CURRENT_LIST_DIR}/ScratchRoot.cmake)
scratch_root(${root} ${native_debs} ${own_debs})

set(dpkg dpkg --force-not-root --root=${root} --log=${WORK_DIR}/dpkg.log)
function(dpkg what)
    execute_process(COMMAND ${dpkg} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg ${what} failed:\n${output}")
    endif()
endfunction()

# One architecture after the other, as an integrator adds the second.
dpkg("--install of the ${native_arch} packages" --install ${native_debs})
dpkg("--install of this build's packages beside them" --install ${own_debs})
execute_process(COMMAND ${dpkg} --list libauxctrl* OUTPUT_VARIABLE listing)
foreach(arch ${native_arch} ${ARCH})
    foreach(package libauxctrl libauxctrl-dbgsym libauxctrl-dev)
        if(NOT listing MATCHES "\nii +${package}:${arch} ")
            message(FATAL_ERROR "${package}:${arch} is not installed:\n${listing}")
        endif()
    endforeach()
endforeach()

# host(<what> <plugin> <command...>): loads the installed plugin and uses it.
function(host what plugin)
    if(NOT EXISTS ${plugin})
        message(FATAL_ERROR "${what}: dpkg installed no ${plugin}")
    endif()
    execute_process(COMMAND ${ARGN} --quit-after 1000 ${plugin}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 60)
    foreach(line "minimal-host: the plugin called back with 1" "qml: AUX state: 0")
        string(FIND "${output}" "${line}" at)
        if(at EQUAL -1 OR NOT result EQUAL 0)
            message(FATAL_ERROR "${what}: no \"${line}\" (exit ${result}):\n${output}")
        endif()
    endforeach()
    message(STATUS "${what}: loaded ${plugin}")
endfunction()
host("${native_arch}" ${root}/usr/lib/${native_multiarch}/auxCtrl/libauxCtrl.so ${native}/examples/minimal-host/minimal-host)
host("this build's" ${root}/usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so ${emulator} ${HOST})

# The native build's libauxctrl-sim too, which a cross build does not make.
dpkg("--purge" --purge libauxctrl-sim:${native_arch} libauxctrl-dev:${native_arch} libauxctrl-dbgsym:${native_arch} libauxctrl:${native_arch}
    libauxctrl-dev:${ARCH} libauxctrl-dbgsym:${ARCH} libauxctrl:${ARCH})
file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
list(FILTER after EXCLUDE REGEX "^var/lib/dpkg/")
list(REMOVE_ITEM after ${scratch_root_before})
if(after)
    list(JOIN after "\n  " text)
    message(FATAL_ERROR "left in ${root} after the purge:\n  ${text}")
endif()
message(STATUS "${native_arch} and ${ARCH} packages installed side by side, each loaded, purged without leftovers")
