# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DPROGRAM=<test program> [-DEMULATOR=<command>] -DLISTED=<function|...>
#       -P RunOtherFunctions.cmake
#
# Runs the test functions of a QtTest program that LISTED does not name: the
# last ctest entry of a program whose functions run as groups of their own
# (aux_add_test's GROUPS). The program says which functions it has
# (-functions), so that a function added to it runs here until a group
# names it. Succeeds, running nothing, when every function is in a group.
cmake_minimum_required(VERSION 3.21)

if(NOT PROGRAM)
    message(FATAL_ERROR "RunOtherFunctions.cmake: PROGRAM is not set")
endif()

# Lists come with | between their items, as ctest passes no ; in an argument.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" LISTED "${LISTED}")

execute_process(COMMAND ${EMULATOR} ${PROGRAM} -functions
    OUTPUT_VARIABLE output
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed (${status}):\n${output}")
endif()

# One "name()" a line.
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${output}")
list(TRANSFORM functions REPLACE "\\(\\)$" "")
if(NOT functions)
    message(FATAL_ERROR "${PROGRAM} -functions listed no test function:\n${output}")
endif()
list(REMOVE_ITEM functions ${LISTED})
if(NOT functions)
    message(STATUS "every test function of ${PROGRAM} runs in a group of its own")
    return()
endif()

list(JOIN functions " " names)
message(STATUS "test functions in no group: ${names}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${functions} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${status})")
endif()
