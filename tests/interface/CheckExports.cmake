# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DREADELF=<readelf> -DLIBRARY=<libauxCtrl.so> -DQT_VERSION=<x.y.z>
#       -DDOC=<docs/integration.md> -P CheckExports.cmake
#
# Fails unless the library's dynamic symbols and NEEDED entries are what the
# host and app-common rely on: the entry points under plain C names, the
# app-common callback under its C++ name, the controller's holder as one
# unique symbol, the host's platform functions and g_info left for the host
# process to provide, and no Qt module beyond Core and Qml pulled in. Any
# export beyond those and the framework's CAppControl fails it too. Fails too unless the target floor DOC states (Qt,
# newest symbol versions needed, ARM attributes) is what this library needs,
# for the rows that apply to its machine.
cmake_minimum_required(VERSION 3.21)

foreach(var READELF LIBRARY QT_VERSION DOC)
    if(NOT ${var})
        message(FATAL_ERROR "CheckExports.cmake: ${var} is not set")
    endif()
endforeach()

function(readelf out)
    execute_process(COMMAND ${READELF} -W ${ARGN} ${LIBRARY}
        OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} ${ARGN} ${LIBRARY} failed")
    endif()
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Symbol table rows: "Num: Value Size Type Bind Vis Ndx Name", C++ names
# demangled, so that a C++ function is named by its declaration and its
# mangled name is written only where the plugin's code needs it. A versioned
# name ends in "@VERSION (index)"; the index is dropped. A symbol may be
# listed more than once (.dynsym and .symtab); the dynamic table comes first.
readelf(rows --dyn-syms --demangle)
set(defined "")
set(exported "")
set(undefined "")
foreach(row IN LISTS rows)
    if(row MATCHES "^ *[0-9]+: +[0-9a-fA-F]+ +[0-9]+ +([A-Z_]+) +([A-Z_]+) +([A-Z_]+) +([A-Z0-9_]+) +(.+)$")
        set(type ${CMAKE_MATCH_1})
        set(bind ${CMAKE_MATCH_2})
        set(vis ${CMAKE_MATCH_3})
        set(ndx ${CMAKE_MATCH_4})
        string(REGEX REPLACE " \\([0-9]+\\)$" "" name "${CMAKE_MATCH_5}")
        if(ndx STREQUAL "UND")
            list(APPEND undefined "${name}")
        elseif(bind MATCHES "^(GLOBAL|WEAK|UNIQUE)$" AND vis STREQUAL "DEFAULT")
            list(APPEND defined "${name}:${type}")
            list(APPEND exported "${name}")
            set(bind_${name} ${bind})
        endif()
    endif()
endforeach()

readelf(dynamic --dynamic)
set(needed "")
foreach(row IN LISTS dynamic)
    if(row MATCHES "\\(NEEDED\\) +Shared library: \\[([^]]+)\\]")
        list(APPEND needed "${CMAKE_MATCH_1}")
    endif()
endforeach()

set(failures "")
# Exported functions, by their exact (unversioned) names: the entry points
# under C linkage, the app-common callback under C++ linkage.
foreach(name CreateAppControl DestroyAppControl "hmi_aux_call_back(app_common_aux_sts, void*)")
    if(NOT "${name}:FUNC" IN_LIST defined)
        list(APPEND failures "${name} is not an exported function")
    endif()
endforeach()
# The holder of the controller, one per process: every copy of the plugin
# binds to the one object (docs/integration.md, "One plugin per process").
set(holder "CMultileton<CAUXCtrl>::m_instance1")
if(NOT "${bind_${holder}}" STREQUAL "UNIQUE")
    list(APPEND failures "${holder} is not an exported unique symbol")
endif()
# Nothing else: the entry points, the callback, the holder, and the class a
# host may carry itself, CAppControl, whose members, vtable and type
# information bind to the host's when it exports its own.
list(REMOVE_DUPLICATES exported)
foreach(name IN LISTS exported)
    if(name MATCHES "^(CreateAppControl|DestroyAppControl)$"
            OR name STREQUAL "hmi_aux_call_back(app_common_aux_sts, void*)"
            OR name STREQUAL holder
            OR name MATCHES "^CAppControl::"
            OR name MATCHES "^(vtable|typeinfo|typeinfo name) for CAppControl$")
        continue()
    endif()
    list(APPEND failures "exports ${name}, which neither a host nor a second copy binds to")
endforeach()

# Provided by the host process on the target, never by the plugin.
foreach(name oxa_debug_log oxa_cas_get_proc_state oxa_cas_start_proc_async g_info)
    if(NOT name IN_LIST undefined)
        list(APPEND failures "${name} is not an undefined symbol")
    endif()
    foreach(type FUNC OBJECT NOTYPE)
        if("${name}:${type}" IN_LIST defined)
            list(APPEND failures "${name} is defined in the plugin")
        endif()
    endforeach()
endforeach()
foreach(lib libapp-common.so.0 libQt5Core.so.5 libQt5Qml.so.5)
    if(NOT lib IN_LIST needed)
        list(APPEND failures "NEEDED lacks ${lib}")
    endif()
endforeach()
foreach(lib IN LISTS needed)
    if(lib MATCHES "^libQt5(Gui|Widgets|Quick|QuickWidgets|Network)")
        list(APPEND failures "NEEDED holds ${lib}")
    endif()
endforeach()

# ---- The target floor ----

# The newest version of each versioned dependency, from the version needs.
readelf(versions -V)
set(newest_GLIBC "")
set(newest_GLIBCXX "")
set(newest_CXXABI "")
set(newest_Qt "")
set(newest_GCC "")
foreach(row IN LISTS versions)
    if(row MATCHES "Name: (GLIBC|GLIBCXX|CXXABI|GCC|Qt)_([0-9.]+) ")
        if(CMAKE_MATCH_2 VERSION_GREATER "${newest_${CMAKE_MATCH_1}}")
            set(newest_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        endif()
    endif()
endforeach()

string(REGEX MATCH "^[0-9]+\\.[0-9]+" qt_series "${QT_VERSION}")
# Qt tags its symbols with its minor version on x86 only; elsewhere all are Qt_5.
if(newest_Qt MATCHES "\\." AND NOT newest_Qt STREQUAL qt_series)
    list(APPEND failures "the library needs Qt_${newest_Qt}, built against Qt ${QT_VERSION}")
endif()
# floor_<row>: what the library needs, each row named as in the document
# (as a C identifier: libstdc__, float_ABI).
set(floor_Qt "`${qt_series}`")
set(floor_libstdc__ "`CXXABI_${newest_CXXABI}`;`GLIBCXX_${newest_GLIBCXX}`")
set(checked Qt)
# A sanitizer's runtime takes some of the C++ runtime's symbols.
if(NOT needed MATCHES "lib[at]san")
    list(APPEND checked libstdc__)
endif()

readelf(header -h)
if(header MATCHES "Machine: +ARM(;|$)")
    set(floor_glibc "`GLIBC_${newest_GLIBC}`")
    set(floor_libgcc_s "`GCC_${newest_GCC}`")
    readelf(attributes -A)
    set(floor_CPU "")
    set(floor_float_ABI "")
    foreach(row IN LISTS attributes)
        if(row MATCHES "^ *(Tag_CPU_arch|Tag_CPU_arch_profile|Tag_THUMB_ISA_use): (.+)$")
            list(APPEND floor_CPU "`${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}`")
        elseif(row MATCHES "^ *(Tag_ABI_VFP_args|Tag_FP_arch): (.+)$")
            list(APPEND floor_float_ABI "`${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}`")
        endif()
    endforeach()
    list(APPEND checked glibc libgcc_s CPU float_ABI)
endif()

# The document's rows: "| need | `value`, `value` | what it means |" in the
# section "## The target floor".
file(STRINGS ${DOC} doc_lines)
set(in_floor OFF)
foreach(line IN LISTS doc_lines)
    if(line MATCHES "^## ")
        set(in_floor OFF)
        if(line STREQUAL "## The target floor")
            set(in_floor ON)
        endif()
    elseif(in_floor AND line MATCHES "^\\| ([^|]+) \\| ([^|]*`[^|]*) \\|")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
        string(REGEX MATCHALL "`[^`]+`" doc_${key} "${CMAKE_MATCH_2}")
    endif()
endforeach()
foreach(key IN LISTS checked)
    list(SORT floor_${key})
    list(SORT doc_${key})
    if(NOT "${floor_${key}}" STREQUAL "${doc_${key}}")
        list(JOIN floor_${key} ", " want)
        list(JOIN doc_${key} ", " have)
        list(APPEND failures "${DOC}: the target floor says ${key} ${have} where the library needs ${want}")
    endif()
endforeach()
list(JOIN checked ", " checked_text)
message(STATUS "target floor checked against ${DOC}: ${checked_text}")

list(JOIN needed ", " needed_text)
message(STATUS "NEEDED: ${needed_text}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${LIBRARY}:\n  ${text}")
endif()
message(STATUS "exports and NEEDED entries are as the host expects")
