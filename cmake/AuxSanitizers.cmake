# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# The sanitizers a build compiles with, and what follows from them:
#
# - AUX_SANITIZERS: the sanitizers of the build, read from the flags it
#   compiles and links with (-fsanitize=... less -fno-sanitize=..., as the
#   compiler reads them), e.g. "address;undefined" in the asan preset,
#   "thread" in the tsan preset, empty in a build without them. The flags
#   are the one place that says so: a build made with
#   -DCMAKE_CXX_FLAGS=-fsanitize=thread is a ThreadSanitizer build too.
#
# - The sanitizers' run-time options and suppressions for the tests
#   (AUX_SANITIZER_TEST_ENVIRONMENT), set on every test as its ENVIRONMENT
#   property by aux_sanitize_tests(): `ctest --test-dir build/<preset>`,
#   `ctest --preset <preset>` and an IDE's test runner all run the tests
#   with them. They are written here only.
#
# - aux_build_tools_tree(): what the build runs is never built with a
#   sanitizer. A program the build runs from a sanitizer build comes from a
#   tree of its own, configured with the same compiler and flags less the
#   sanitizers', beside the libraries of ours it links and loads. Under
#   ThreadSanitizer a run reported races inside Debian's Qt, which is not
#   instrumented, and failed the build at random (exit 66).

# The sanitizers that FLAGS, one string of compiler options, turns on.
function(aux_sanitizers_of flags out)
    set(sanitizers "")
    string(REGEX MATCHALL "(^| )-f(no-)?sanitize=[^ ]+" options " ${flags}")
    foreach(option IN LISTS options)
        string(REGEX MATCH "-f(no-)?sanitize=(.*)" option "${option}")
        set(off "${CMAKE_MATCH_1}")
        string(REPLACE "," ";" kinds "${CMAKE_MATCH_2}")
        foreach(kind IN LISTS kinds)
            if(NOT off)
                list(APPEND sanitizers ${kind})
            elseif(kind STREQUAL "all")
                set(sanitizers "")
            else()
                list(REMOVE_ITEM sanitizers ${kind})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES sanitizers)
    set(${out} "${sanitizers}" PARENT_SCOPE)
endfunction()

# FLAGS without any of the sanitizers' options (-fsanitize=...,
# -fno-sanitize-recover=..., -fsanitize-address-use-after-scope, ...).
function(aux_strip_sanitizers flags out)
    string(REGEX REPLACE "(^| )-f(no-)?sanitize[-=][^ ]*" "" flags " ${flags}")
    string(STRIP "${flags}" flags)
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" _aux_build_type)
set(_aux_flag_variables CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
    CMAKE_MODULE_LINKER_FLAGS)
set(_aux_flags "")
foreach(_aux_variable IN LISTS _aux_flag_variables)
    string(APPEND _aux_flags " ${${_aux_variable}}")
    if(_aux_build_type)
        string(APPEND _aux_flags " ${${_aux_variable}_${_aux_build_type}}")
    endif()
endforeach()
aux_sanitizers_of("${_aux_flags}" AUX_SANITIZERS)
if(AUX_SANITIZERS)
    message(STATUS "Sanitizers: ${AUX_SANITIZERS}")
endif()

# The tests' run-time options, by sanitizer. Suppressions are files beside
# the tests (tests/sanitizers/), each explaining its entries.
# AddressSanitizer: stop at the first error; leaks checked, with whole
# allocation stacks (Qt has no frame pointers, and lsan.supp matches frames
# deep in them).
set(AUX_SANITIZER_TEST_ENVIRONMENT "")
set(_aux_suppressions ${PROJECT_SOURCE_DIR}/tests/sanitizers)
if("address" IN_LIST AUX_SANITIZERS)
    list(APPEND AUX_SANITIZER_TEST_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:strict_init_order=1")
endif()
if("address" IN_LIST AUX_SANITIZERS OR "leak" IN_LIST AUX_SANITIZERS)
    list(APPEND AUX_SANITIZER_TEST_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${_aux_suppressions}/lsan.supp:print_suppressions=0")
endif()
if("undefined" IN_LIST AUX_SANITIZERS)
    list(APPEND AUX_SANITIZER_TEST_ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()
# ThreadSanitizer: what Qt does inside its own libraries, which are not
# instrumented, is not checked (tsan.supp says why).
if("thread" IN_LIST AUX_SANITIZERS)
    list(APPEND AUX_SANITIZER_TEST_ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:atexit_sleep_ms=0:suppressions=${_aux_suppressions}/tsan.supp")
endif()

# aux_sanitize_tests(): every test of the current directory gets the
# sanitizers' options, appended to its ENVIRONMENT at the end of the
# directory, after whatever ENVIRONMENT the directory sets itself.
# aux_add_test calls it; a directory that calls add_test calls it too (the
# top-level CMakeLists.txt checks that each does).
function(aux_sanitize_tests)
    get_property(done DIRECTORY PROPERTY AUX_SANITIZED_TESTS)
    if(NOT done)
        set_property(DIRECTORY PROPERTY AUX_SANITIZED_TESTS ON)
        cmake_language(DEFER CALL _aux_sanitize_directory_tests)
    endif()
endfunction()

function(_aux_sanitize_directory_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests AND AUX_SANITIZER_TEST_ENVIRONMENT)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT ${AUX_SANITIZER_TEST_ENVIRONMENT})
    endif()
endfunction()

# aux_check_sanitized_tests(<dir>): fails the configuration when a directory
# at or below <dir> has tests but never called aux_sanitize_tests(), whose
# tests would run without the options in a sanitizer build.
function(aux_check_sanitized_tests dir)
    get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
    get_property(done DIRECTORY ${dir} PROPERTY AUX_SANITIZED_TESTS)
    if(tests AND NOT done)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
        message(FATAL_ERROR "${where}/CMakeLists.txt adds tests (${tests}) but does not call aux_sanitize_tests(): "
            "they would run without the sanitizers' options (cmake/AuxSanitizers.cmake)")
    endif()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        aux_check_sanitized_tests(${subdirectory})
    endforeach()
endfunction()

# aux_build_tools_tree(<name> TARGETS <target>... BYPRODUCTS <file>...): in a
# sanitizer build, the target <name> builds TARGETS in <build>/<name>, a tree
# of this project configured as this one less the sanitizers' flags, without
# tests, examples or benchmarks; every build of this tree brings it up to
# date. BYPRODUCTS: what the build needs of it, by path in that tree
# (host/module/aux-host-qmltypes), which is where this tree's would be.
# <name>_FILES: their full paths.
#
# AUX_BUILD_TOOLS_DIR: a native tree of this project built without
# sanitizers from the same sources (`./run test` gives its default
# preset's, which it has just built). <name> then brings TARGETS up to date
# there instead of building a tree of its own: the same tools, one build
# fewer. Nothing else may build that tree at the same time.
set(AUX_BUILD_TOOLS_DIR "" CACHE PATH
    "A native build without sanitizers whose tools a sanitizer build runs (empty: a tree of its own)")
function(aux_build_tools_tree name)
    cmake_parse_arguments(ARG "" "" "TARGETS;BYPRODUCTS" ${ARGN})
    if(AUX_BUILD_TOOLS_DIR)
        get_filename_component(dir ${AUX_BUILD_TOOLS_DIR} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
        list(TRANSFORM ARG_BYPRODUCTS PREPEND ${dir}/)
        list(JOIN ARG_TARGETS " " what)
        add_custom_target(${name}
            COMMAND ${CMAKE_COMMAND} --build ${dir} --target ${ARG_TARGETS}
            BYPRODUCTS ${ARG_BYPRODUCTS}
            COMMENT "Bringing ${what} up to date in ${dir}"
            VERBATIM)
        set(${name}_FILES ${ARG_BYPRODUCTS} PARENT_SCOPE)
        return()
    endif()
    include(ExternalProject)
    set(dir ${PROJECT_BINARY_DIR}/${name})
    list(TRANSFORM ARG_BYPRODUCTS PREPEND ${dir}/)
    set(cache_args "")
    set(flag_variables ${_aux_flag_variables})
    if(_aux_build_type)
        foreach(variable IN LISTS _aux_flag_variables)
            list(APPEND flag_variables ${variable}_${_aux_build_type})
        endforeach()
    endif()
    foreach(variable IN LISTS flag_variables)
        aux_strip_sanitizers("${${variable}}" flags)
        list(APPEND cache_args "-D${variable}:STRING=${flags}")
    endforeach()
    # The same compiler, Qt and platform library as this tree's; what is
    # built for the tests, the packages and the target board left out.
    foreach(variable CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_TOOLCHAIN_FILE CMAKE_PREFIX_PATH
            Qt5_DIR AUX_APP_COMMON_LIBRARY AUX_WARNINGS_AS_ERRORS AUX_HARDENING)
        if(DEFINED ${variable})
            string(REPLACE ";" "|" value "${${variable}}")
            list(APPEND cache_args "-D${variable}:STRING=${value}")
        endif()
    endforeach()
    foreach(option AUX_BUILD_TESTS AUX_BUILD_EXAMPLES AUX_BUILD_BENCH AUX_FUZZ AUX_FORMAT_CHECK AUX_ABI_CHECK
            AUX_PACKAGE_CHECK AUX_TARGET_BOARD)
        list(APPEND cache_args "-D${option}:BOOL=OFF")
    endforeach()
    # Make's own jobs (recursive make) for a Makefile build. Ninja has no
    # jobserver to share: the tree's own ninja runs its jobs beside the
    # outer build's, which only happens in a tree configured by hand or in
    # the quick loop (./run test names the native tree instead).
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(build_command $(MAKE) ${ARG_TARGETS})
    else()
        set(build_command ${CMAKE_COMMAND} --build ${dir} --target ${ARG_TARGETS})
    endif()
    ExternalProject_Add(${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${dir}
        PREFIX ${dir}/ExternalProject
        LIST_SEPARATOR |
        CMAKE_CACHE_ARGS ${cache_args}
        BUILD_COMMAND ${build_command}
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${ARG_BYPRODUCTS}
        INSTALL_COMMAND "")
    set(${name}_FILES ${ARG_BYPRODUCTS} PARENT_SCOPE)
endfunction()
