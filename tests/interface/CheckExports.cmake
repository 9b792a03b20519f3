# cmake -DREADELF=<readelf> -DLIBRARY=<libauxCtrl.so> -P CheckExports.cmake
#
# Fails unless the library's dynamic symbols and NEEDED entries are what the
# host and app-common rely on: the entry points under plain C names, the
# app-common callback under its C++ name, the host's platform functions and
# g_info left for the host process to provide, and no Qt module beyond Core
# and Qml pulled in.
cmake_minimum_required(VERSION 3.21)

foreach(var READELF LIBRARY)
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

# Symbol table rows: "Num: Value Size Type Bind Vis Ndx Name". A symbol may be
# listed more than once (.dynsym and .symtab); the dynamic table comes first.
readelf(rows --dyn-syms)
set(defined "")
set(undefined "")
foreach(row IN LISTS rows)
    if(row MATCHES "^ *[0-9]+: +[0-9a-fA-F]+ +[0-9]+ +([A-Z_]+) +([A-Z_]+) +([A-Z_]+) +([A-Z0-9_]+) +([^ ]+)")
        set(type ${CMAKE_MATCH_1})
        set(bind ${CMAKE_MATCH_2})
        set(vis ${CMAKE_MATCH_3})
        set(ndx ${CMAKE_MATCH_4})
        set(name ${CMAKE_MATCH_5})
        if(ndx STREQUAL "UND")
            list(APPEND undefined "${name}")
        elseif(bind MATCHES "^(GLOBAL|WEAK|UNIQUE)$" AND vis STREQUAL "DEFAULT")
            list(APPEND defined "${name}:${type}")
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
# Exported functions, by their exact (unversioned) names.
foreach(name CreateAppControl DestroyAppControl _Z17hmi_aux_call_back18app_common_aux_stsPv)
    if(NOT "${name}:FUNC" IN_LIST defined)
        list(APPEND failures "${name} is not an exported function")
    endif()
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

list(JOIN needed ", " needed_text)
message(STATUS "NEEDED: ${needed_text}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${LIBRARY}:\n  ${text}")
endif()
message(STATUS "exports and NEEDED entries are as the host expects")
