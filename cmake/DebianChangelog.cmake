# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DINPUT=<CHANGELOG.md> -DOUTPUT=<changelog> -DSOURCE=<name> -DVERSION=<x.y.z>
#       -DMAINTAINER=<"name <mail>"> [-DDISTRIBUTION=unstable]
#       [-DSNAPSHOT=<x.y.z+git...> -DSNAPSHOT_DATE=<seconds>] -P DebianChangelog.cmake
#
# Writes the Debian changelog of the packages from the project's Keep a
# Changelog file: one entry per released section ("## [x.y.z] - yyyy-mm-dd",
# newest first), each "### Kind" a "  * Kind:" item and each "- text" under
# it a "    - text" line, wrapped at 78 columns. The entry's time is its
# release date at midnight UTC, so that the same file gives the same
# changelog on any machine. Fails unless the newest release is VERSION.
# A SNAPSHOT other than VERSION (a build of a commit after the release) gets
# an entry of its own on top, UNRELEASED, from the [Unreleased] section,
# timed at SNAPSHOT_DATE (the commit's); without one, [Unreleased] is left out.
cmake_minimum_required(VERSION 3.21)

foreach(var INPUT OUTPUT SOURCE VERSION MAINTAINER)
    if(NOT ${var})
        message(FATAL_ERROR "DebianChangelog.cmake: ${var} is not set")
    endif()
endforeach()
if(NOT DISTRIBUTION)
    set(DISTRIBUTION unstable)
endif()

# wrap(<out> <first prefix> <next prefix> <text>): at 78 columns.
function(wrap out first next text)
    string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
    set(result "")
    set(line "${first}")
    set(empty TRUE)
    foreach(word IN LISTS words)
        if(word STREQUAL "")
            continue()
        endif()
        string(LENGTH "${line} ${word}" length)
        if(NOT empty AND length GREATER 78)
            string(APPEND result "${line}\n")
            set(line "${next}${word}")
        elseif(empty)
            string(APPEND line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
        set(empty FALSE)
    endforeach()
    string(APPEND result "${line}\n")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# One list element a line. Semicolons and square brackets, which CMake's
# lists would take as their own, stand in as control characters until the
# changelog is written.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
file(READ ${INPUT} content)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "[" "${open}" content "${content}")
string(REPLACE "]" "${close}" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(text "")
set(entries 0)
set(version "")
set(item "")
set(body "")
set(newest "")

macro(flush_item)
    if(NOT item STREQUAL "")
        wrap(wrapped "    - " "      " "${item}")
        string(APPEND body "${wrapped}")
        set(item "")
    endif()
endmacro()

macro(flush_entry)
    flush_item()
    if(NOT version STREQUAL "")
        execute_process(COMMAND date -u -R -d "${date}"
            OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(entries GREATER 0)
            string(APPEND text "\n")
        endif()
        if(body STREQUAL "")
            set(body "  * No change noted since ${VERSION}.\n")
        endif()
        string(APPEND text "${SOURCE} (${version}) ${distribution}; urgency=medium\n\n${body}\n -- ${MAINTAINER}  ${stamp}\n")
        math(EXPR entries "${entries} + 1")
    endif()
    set(version "")
    set(body "")
endmacro()

set(released FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## ${open}([^${close}]+)${close}( - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]))?")
        flush_entry()
        if(CMAKE_MATCH_1 STREQUAL "Unreleased")
            set(released FALSE)
            if(SNAPSHOT AND NOT SNAPSHOT STREQUAL VERSION)
                set(released TRUE)
                set(version ${SNAPSHOT})
                set(date "@${SNAPSHOT_DATE}")
                set(distribution UNRELEASED)
            endif()
        else()
            if(NOT CMAKE_MATCH_3)
                message(FATAL_ERROR "${INPUT}: release ${CMAKE_MATCH_1} has no date")
            endif()
            set(released TRUE)
            set(version ${CMAKE_MATCH_1})
            set(date "${CMAKE_MATCH_3} 00:00:00 UTC")
            set(distribution ${DISTRIBUTION})
            if(newest STREQUAL "")
                set(newest ${version})
            endif()
        endif()
    elseif(NOT released)
        continue()
    elseif(line MATCHES "^### (.+)$")
        flush_item()
        string(APPEND body "  * ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^[-*] (.+)$")
        flush_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]+(.+)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^${open}")
        # Link references at the end.
        flush_item()
    endif()
endforeach()
flush_entry()

if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${INPUT}: the newest release is \"${newest}\", the project's version ${VERSION}")
endif()
string(REPLACE "${semicolon}" ";" text "${text}")
string(REPLACE "${open}" "[" text "${text}")
string(REPLACE "${close}" "]" text "${text}")
file(WRITE ${OUTPUT} "${text}")
