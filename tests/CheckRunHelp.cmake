# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DRUN=<checkout>/run -P CheckRunHelp.cmake
#
# ./run help, ./run alone and ./run -h print every command the script takes
# with what it takes, on standard output, and succeed; ./run with a command it
# does not know prints the same list on standard error, nothing on standard
# output, and exits 2. The commands are those of the script's own dispatch
# (its last case statement), so that a new command without a line of help
# fails here. None of these runs builds or installs anything.
cmake_minimum_required(VERSION 3.21)

if(NOT RUN)
    message(FATAL_ERROR "CheckRunHelp.cmake: RUN is not set")
endif()

# The commands: the patterns of the dispatch at the end of the script.
file(STRINGS ${RUN} lines)
set(commands "")
set(in_dispatch OFF)
foreach(line IN LISTS lines)
    if(line MATCHES "^case \"\\$\\{1:-\\}\" in$")
        set(in_dispatch ON)
        set(commands "")
    elseif(line STREQUAL "esac")
        set(in_dispatch OFF)
    elseif(in_dispatch AND line MATCHES "^    ([^ )]+)\\)")
        string(REPLACE "|" ";" patterns "${CMAKE_MATCH_1}")
        foreach(pattern IN LISTS patterns)
            if(pattern MATCHES "^[a-z][a-z-]*$")
                list(APPEND commands ${pattern})
            endif()
        endforeach()
    endif()
endforeach()
list(LENGTH commands count)
if(count LESS 5)
    message(FATAL_ERROR "${RUN}: found only ${count} commands in its dispatch (${commands}): has its case statement changed form?")
endif()
list(REMOVE_DUPLICATES commands)
list(LENGTH commands count)

# TEXT lists every command at the start of one of its lines, as
# "./run COMMAND", followed by what it takes or by what it does.
function(check_lists_commands what text)
    foreach(command IN LISTS commands)
        if(NOT text MATCHES "(^|\n)  \\./run ${command}( |\n)")
            message(SEND_ERROR "${what} does not list ./run ${command}:\n${text}")
        endif()
    endforeach()
endfunction()

foreach(arguments "help" "" "-h" "--help")
    execute_process(COMMAND ${RUN} ${arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(what "./run ${arguments}")
    if(NOT status EQUAL 0)
        message(SEND_ERROR "${what} exited with ${status}, not 0:\n${err}")
    endif()
    if(NOT err STREQUAL "")
        message(SEND_ERROR "${what} wrote to standard error:\n${err}")
    endif()
    check_lists_commands("${what}" "${out}")
endforeach()

execute_process(COMMAND ${RUN} bogus
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
    message(SEND_ERROR "./run bogus exited with ${status}, not 2")
endif()
if(NOT out STREQUAL "")
    message(SEND_ERROR "./run bogus wrote to standard output:\n${out}")
endif()
if(NOT err MATCHES "unknown command 'bogus'")
    message(SEND_ERROR "./run bogus does not say which command it does not know:\n${err}")
endif()
check_lists_commands("./run bogus's standard error" "${err}")

message(STATUS "./run help lists the ${count} commands: ${commands}")
