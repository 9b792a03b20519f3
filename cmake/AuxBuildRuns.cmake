# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# What the build runs, listed for `./run stress`, which runs each 100 times,
# 12 at a time, to show that none fails by chance.
#
# aux_build_run(<name> [COMPARE <file> <reference>] COMMAND <arg>...)
#   records one command of the project's add_custom_command calls: the same
#   program and arguments, with @OUT@ where it writes, which the stress
#   replaces by a scratch folder of each run's own. COMPARE: the run's
#   OUT/<file> must equal <reference>, what the build wrote.
#   Generator expressions are allowed.
#
# The list is written to <build>/build-runs.tsv, a line a command: its name,
# the COMPARE file and reference (or - -), then its arguments, separated by
# tabs.
#
# The compiler, moc, rcc and make that CMake itself runs are not listed:
# they are the machine's, built without the sanitizers.

function(aux_build_run name)
    cmake_parse_arguments(ARG "" "" "COMPARE;COMMAND" ${ARGN})
    if(NOT ARG_COMMAND)
        message(FATAL_ERROR "aux_build_run(${name}): no COMMAND")
    endif()
    if(NOT ARG_COMPARE)
        set(ARG_COMPARE - -)
    endif()
    list(JOIN ARG_COMPARE "\t" compare)
    list(JOIN ARG_COMMAND "\t" command)
    set_property(GLOBAL APPEND_STRING PROPERTY AUX_BUILD_RUNS "${name}\t${compare}\t${command}\n")
endfunction()

function(_aux_write_build_runs)
    get_property(runs GLOBAL PROPERTY AUX_BUILD_RUNS)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/build-runs.tsv CONTENT "${runs}")
endfunction()

# Written once every directory has recorded its commands.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _aux_write_build_runs)
