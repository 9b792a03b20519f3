# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DOBJCOPY=<objcopy> -DREADELF=<readelf> -DLIBRARY=<lib.so> -DOUTPUT_DIR=<dir> -P SplitDebugInfo.cmake
#
# Splits LIBRARY's debug information off as Debian does: objcopy
# --only-keep-debug into OUTPUT_DIR/.build-id/xx/yyyy.debug, where xx is the
# first byte of the library's build-id and yyyy the rest, the name under
# which gdb finds it in /usr/lib/debug. The library itself is left as it is;
# installing it strips it and links it to this file (.gnu_debuglink).
cmake_minimum_required(VERSION 3.21)

foreach(var OBJCOPY READELF LIBRARY OUTPUT_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "SplitDebugInfo.cmake: ${var} is not set")
    endif()
endforeach()

execute_process(COMMAND ${READELF} -n ${LIBRARY} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${LIBRARY} has no build-id: link it with --build-id")
endif()

# One debug file only, the current build's.
file(REMOVE_RECURSE ${OUTPUT_DIR}/.build-id)
file(MAKE_DIRECTORY ${OUTPUT_DIR}/.build-id/${CMAKE_MATCH_1})
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${LIBRARY}
        ${OUTPUT_DIR}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug
    COMMAND_ERROR_IS_FATAL ANY)
