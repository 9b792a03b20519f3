# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# Fails when a C or C++ file of the project is not as .clang-format says.
#   cmake -DCLANG_FORMAT=clang-format-14 -DSOURCE_DIR=<checkout> -P CheckFormat.cmake
# Run by ./run lint and by the ctest `format`. Build trees (build*/) and the
# fuzz corpus are not the project's code.
cmake_minimum_required(VERSION 3.21)

if(NOT CLANG_FORMAT OR NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckFormat.cmake needs -DCLANG_FORMAT=... and -DSOURCE_DIR=...")
endif()

file(GLOB top LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files "")
foreach(entry IN LISTS top)
    if(entry MATCHES "^(build|\\.)")
        continue()
    endif()
    if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
        file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
            ${SOURCE_DIR}/${entry}/*.c ${SOURCE_DIR}/${entry}/*.cpp ${SOURCE_DIR}/${entry}/*.h)
        list(APPEND files ${found})
    elseif(entry MATCHES "\\.(c|cpp|h)$")
        list(APPEND files ${entry})
    endif()
endforeach()
list(FILTER files EXCLUDE REGEX "^fuzz/corpus/")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "no C or C++ files under ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${files}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "format: the files above are not as .clang-format says; "
        "`${CLANG_FORMAT} -i FILE` formats one")
endif()
list(LENGTH files count)
message(STATUS "format: ${count} C and C++ files as .clang-format says")
