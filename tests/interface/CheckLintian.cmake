# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DLINTIAN=<lintian> -DPACKAGES=<dir> -DDOC=<docs/integration.md> -P CheckLintian.cmake
#
# Runs lintian --pedantic on the Debian packages in PACKAGES and fails on any
# error or warning, and on any other tag that DOC does not name with its
# reason (as `tag`).
cmake_minimum_required(VERSION 3.21)

foreach(var LINTIAN PACKAGES DOC)
    if(NOT ${var})
        message(FATAL_ERROR "CheckLintian.cmake: ${var} is not set")
    endif()
endforeach()

file(GLOB debs ${PACKAGES}/*.deb)
list(LENGTH debs count)
if(count LESS 3)
    message(FATAL_ERROR "${PACKAGES} holds ${count} packages, not the three")
endif()

execute_process(COMMAND ${LINTIAN} --pedantic --display-info --display-experimental --fail-on none ${debs}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian failed (${result}):\n${errors}${output}")
endif()

file(READ ${DOC} doc)
set(failures "")
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
    if(line MATCHES "^([EWIXPO]): ([^:]+): ([^ ]+)")
        set(kind ${CMAKE_MATCH_1})
        set(tag ${CMAKE_MATCH_3})
        string(FIND "${doc}" "`${tag}`" at)
        if(kind MATCHES "^[EW]$")
            list(APPEND failures "${line}")
        elseif(at EQUAL -1)
            list(APPEND failures "${line} (not named in ${DOC})")
        endif()
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "lintian --pedantic:\n  ${text}")
endif()
message(STATUS "lintian --pedantic on ${count} packages:\n${output}")
