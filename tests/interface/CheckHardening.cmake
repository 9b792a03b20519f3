# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DHARDENING_CHECK=<hardening-check> -DREADELF=<readelf> -DPLUGIN=<libauxCtrl.so>
#       -DBINARIES=<file,...> -P CheckHardening.cmake
#
# Fails unless every binary, PLUGIN and the others (comma-separated), is
# built as the project hardens it, by hardening-check's account: stack
# protected, read-only relocations, immediate binding, executables position
# independent, and _FORTIFY_SOURCE's checked functions wherever the compiler
# could use them. hardening-check says "no" for fortification when a binary
# calls only memcpy, memmove or memset of sizes the compiler cannot know
# (std::vector's and QString's copies): that is accepted, any other
# unprotected function is not. readelf adds: no executable stack, no text
# relocations, and no run path in the plugin.
cmake_minimum_required(VERSION 3.21)

foreach(var HARDENING_CHECK READELF PLUGIN BINARIES)
    if(NOT ${var})
        message(FATAL_ERROR "CheckHardening.cmake: ${var} is not set")
    endif()
endforeach()

string(REPLACE "," ";" binaries "${BINARIES}")
set(failures "")
set(report "")
foreach(binary ${PLUGIN} ${binaries})
    get_filename_component(name ${binary} NAME)
    execute_process(COMMAND ${HARDENING_CHECK} --verbose ${binary}
        OUTPUT_VARIABLE text ERROR_VARIABLE errors)
    string(APPEND report "${text}")
    foreach(line "Stack protected: yes" "Read-only relocations: yes" "Immediate binding: yes")
        string(FIND "${text}" "${line}" at)
        if(at EQUAL -1)
            list(APPEND failures "${name}: not \"${line}\"")
        endif()
    endforeach()
    if(NOT text MATCHES "Position Independent Executable: (yes|no, regular shared library)")
        list(APPEND failures "${name}: not position independent")
    endif()
    if(text MATCHES "Fortify Source functions: no")
        string(REGEX MATCHALL "unprotected: [^\n]+" unprotected "${text}")
        list(REMOVE_ITEM unprotected "unprotected: memcpy" "unprotected: memmove" "unprotected: memset")
        if(unprotected)
            list(APPEND failures "${name}: not fortified: ${unprotected}")
        endif()
    endif()

    execute_process(COMMAND ${READELF} -W --program-headers --dynamic ${binary}
        OUTPUT_VARIABLE elf COMMAND_ERROR_IS_FATAL ANY)
    if(elf MATCHES "GNU_STACK[^\n]*RWE")
        list(APPEND failures "${name}: executable stack")
    endif()
    if(elf MATCHES "\\(TEXTREL\\)|FLAGS\\)[^\n]*TEXTREL")
        list(APPEND failures "${name}: text relocations")
    endif()
    if(binary STREQUAL PLUGIN AND elf MATCHES "\\((RPATH|RUNPATH)\\)")
        list(APPEND failures "${name}: has a run path")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${text}\n\n${report}")
endif()
message(STATUS "${report}")
