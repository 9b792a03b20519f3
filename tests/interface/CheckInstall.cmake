# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DREADELF=<readelf> -DBUILD_DIR=<build tree> -DPREFIX=<empty dir>
#       -DPLUGINDIR=<dir> -DINCLUDEDIR=<dir> -DDATADIR=<dir> -DLIBDIR=<dir> -P CheckInstall.cmake
#
# Installs the build with --strip into PREFIX and fails unless the tree is
# what goes onto the target and into its debug package: the library, in its
# own folder PLUGINDIR, without debug information and without a run path,
# linked to its debug file, which lies under lib/debug/.build-id by the
# library's own build-id and holds the plugin's functions; and the host's
# headers, version header, export list, CMake package and pkg-config file.
# The directories are relative to PREFIX.
cmake_minimum_required(VERSION 3.21)

foreach(var READELF BUILD_DIR PREFIX PLUGINDIR INCLUDEDIR DATADIR LIBDIR)
    if(NOT ${var})
        message(FATAL_ERROR "CheckInstall.cmake: ${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

function(readelf out file)
    execute_process(COMMAND ${READELF} -W ${ARGN} ${file}
        OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} ${ARGN} ${file} failed: ${errors}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(build_id out file)
    readelf(notes ${file} -n)
    if(NOT notes MATCHES "Build ID: ([0-9a-f]+)")
        message(FATAL_ERROR "${file} has no build-id")
    endif()
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

set(failures "")
set(library ${PREFIX}/${PLUGINDIR}/libauxCtrl.so)
if(NOT EXISTS ${library})
    message(FATAL_ERROR "${PLUGINDIR}/libauxCtrl.so is not installed")
endif()
build_id(id ${library})
string(SUBSTRING ${id} 0 2 dir)
string(SUBSTRING ${id} 2 -1 name)
set(debug_file ${PREFIX}/lib/debug/.build-id/${dir}/${name}.debug)

file(GLOB_RECURSE debug_files LIST_DIRECTORIES false ${PREFIX}/lib/debug/*)
if(NOT debug_files STREQUAL debug_file)
    list(APPEND failures "lib/debug holds [${debug_files}], not the one file ${debug_file}")
else()
    build_id(debug_id ${debug_file})
    if(NOT debug_id STREQUAL id)
        list(APPEND failures "the debug file's build-id is ${debug_id}, the library's ${id}")
    endif()
    # DWARF of the plugin's own code: the controller's state read, by its linkage name.
    readelf(info ${debug_file} --debug-dump=info)
    if(NOT info MATCHES "DW_AT_linkage_name[^\n]*: _ZN8CAUXCtrl18getAUXConnectStateEv\n")
        list(APPEND failures "the debug file has no debug information for CAUXCtrl::getAUXConnectState")
    endif()
endif()

readelf(sections ${library} -S)
if(sections MATCHES "\\.debug_")
    list(APPEND failures "the installed library keeps debug sections")
endif()
readelf(dynamic ${library} --dynamic)
if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)")
    list(APPEND failures "the installed library has a run path")
endif()
readelf(link ${library} --string-dump=.gnu_debuglink)
if(NOT link MATCHES "\\] +${name}\\.debug\n")
    list(APPEND failures "the library's .gnu_debuglink does not name ${name}.debug")
endif()

foreach(file ${INCLUDEDIR}/AUXCtrlEntryPoints.h ${INCLUDEDIR}/app_common.h ${INCLUDEDIR}/hmi_host.h
        ${INCLUDEDIR}/oxa_cas.h ${INCLUDEDIR}/oxa_debug_log.h ${INCLUDEDIR}/version.h ${DATADIR}/auxCtrl-host.dynlist
        ${LIBDIR}/cmake/auxCtrl/auxCtrlConfig.cmake ${LIBDIR}/cmake/auxCtrl/auxCtrlConfigVersion.cmake
        ${LIBDIR}/pkgconfig/auxctrl.pc)
    if(NOT EXISTS ${PREFIX}/${file})
        list(APPEND failures "${file} is not installed")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${PREFIX}:\n  ${text}")
endif()
file(SIZE ${library} size)
message(STATUS "${PLUGINDIR}/libauxCtrl.so: ${size} bytes stripped, debug information in lib/debug/.build-id/${dir}/${name}.debug")
