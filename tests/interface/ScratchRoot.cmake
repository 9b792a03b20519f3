# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# include()d by the package checks that install with dpkg into a scratch root.
#
# scratch_root(ROOT DEB...): makes ROOT a root dpkg can install the DEBs into
# as a non-root user, with an admin folder of its own: the machine's
# architectures, and the status of the machine's packages that the DEBs
# depend on (theirs left out), each of the architecture of the package that
# needs it. Sets `scratch_root_before` in the caller to what ROOT holds then,
# for a check that a purge leaves nothing behind.
function(scratch_root root)
    set(admin ${root}/var/lib/dpkg)
    file(MAKE_DIRECTORY ${admin}/info ${admin}/updates ${admin}/triggers)
    file(WRITE ${admin}/available "")
    file(COPY_FILE /var/lib/dpkg/arch ${admin}/arch)
    set(depends "")
    foreach(deb IN LISTS ARGN)
        execute_process(COMMAND dpkg-deb --field ${deb} Depends Architecture OUTPUT_VARIABLE fields)
        string(REGEX MATCH "Architecture: ([^\n]+)" ignored "${fields}")
        set(arch ${CMAKE_MATCH_1})
        string(REGEX MATCH "Depends: ([^\n]+)" ignored "${fields}")
        string(REGEX REPLACE " *\\([^)]*\\)" "" names "${CMAKE_MATCH_1}")
        string(REPLACE ", " ";" names "${names}")
        foreach(name IN LISTS names)
            if(NOT name MATCHES "^libauxctrl")
                list(APPEND depends ${name}:${arch})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES depends)
    execute_process(COMMAND dpkg-query --status ${depends} OUTPUT_VARIABLE status RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the machine lacks packages ours depend on: ${error}")
    endif()
    file(WRITE ${admin}/status "${status}\n")
    file(GLOB_RECURSE before LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    set(scratch_root_before ${before} PARENT_SCOPE)
endfunction()
