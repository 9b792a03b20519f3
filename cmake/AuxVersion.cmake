# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# aux_read_version(<source dir>): the version of the sources, from one place.
#   AUX_VERSION_BASE  the last release, x.y.z, from the file VERSION (which
#                     ./run release writes); project() takes it
#   AUX_VERSION       what the build is: AUX_VERSION_BASE for the commit that
#                     carries the tag v<AUX_VERSION_BASE>, and for sources
#                     without git (a tarball); any other commit says which it
#                     is, <base>+git<yyyymmdd>.<sha>, the commit's date in UTC
#                     and its abbreviated hash, which sorts after the release
#                     for dpkg and before the next one
#   AUX_VERSION_DATE  that commit's time (seconds since 1970), when known
# A commit that carries another v* tag than the file's version fails: the
# two places disagree.
function(aux_read_version source_dir)
    file(STRINGS ${source_dir}/VERSION base LIMIT_COUNT 1)
    if(NOT base MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
        message(FATAL_ERROR "${source_dir}/VERSION: \"${base}\" is not a version x.y.z")
    endif()
    set(version ${base})
    set(date "")
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${source_dir}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log -1 --format=%h/%ct
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
        if(result EQUAL 0 AND commit MATCHES "^([0-9a-f]+)/([0-9]+)$")
            set(sha ${CMAKE_MATCH_1})
            set(date ${CMAKE_MATCH_2})
            execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} tag --points-at HEAD --list "v[0-9]*"
                OUTPUT_VARIABLE tags OUTPUT_STRIP_TRAILING_WHITESPACE)
            string(REPLACE "\n" ";" tags "${tags}")
            if("v${base}" IN_LIST tags)
                set(version ${base})
            elseif(tags)
                message(FATAL_ERROR "HEAD is tagged ${tags}, but ${source_dir}/VERSION says ${base}")
            else()
                # string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when set.
                set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
                set(ENV{SOURCE_DATE_EPOCH} ${date})
                string(TIMESTAMP day "%Y%m%d" UTC)
                if(saved_epoch STREQUAL "")
                    unset(ENV{SOURCE_DATE_EPOCH})
                else()
                    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
                endif()
                set(version "${base}+git${day}.${sha}")
            endif()
            # Configured again after a commit, a checkout or a tag.
            foreach(what logs/HEAD HEAD packed-refs refs/tags)
                execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --git-path ${what}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
                if(path AND NOT IS_ABSOLUTE ${path})
                    set(path ${source_dir}/${path})
                endif()
                if(EXISTS ${path} AND NOT IS_DIRECTORY ${path})
                    set_property(DIRECTORY ${source_dir} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
                endif()
            endforeach()
        endif()
    endif()
    set_property(DIRECTORY ${source_dir} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_dir}/VERSION)
    set(AUX_VERSION_BASE ${base} PARENT_SCOPE)
    set(AUX_VERSION ${version} PARENT_SCOPE)
    set(AUX_VERSION_DATE "${date}" PARENT_SCOPE)
endfunction()
