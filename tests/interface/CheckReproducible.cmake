# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir> -DGENERATOR=<generator> -DCPACK=<cpack>
#       -DBUILD_TYPE=<type> [-DTOOLCHAIN=<file>] [-DC_FLAGS=<flags>] [-DCXX_FLAGS=<flags>]
#       -P CheckReproducible.cmake
#
# Builds the Debian packages twice from the same checkout with the flags of
# the build that runs the test and the same SOURCE_DATE_EPOCH, as two
# builders would: the second in a longer path (at the same depth: moc's
# includes are relative to its output), under umask 0077 rather than 0022,
# in another time zone and locale. Fails unless the .deb files are
# byte-identical; for those that differ, names the files inside that do.
# libauxctrl-sim is made too (AUX_SIM_PACKAGE), which a cross build leaves
# out of its own packages folder.
cmake_minimum_required(VERSION 3.21)

foreach(var SOURCE_DIR WORK_DIR GENERATOR CPACK BUILD_TYPE)
    if(NOT ${var})
        message(FATAL_ERROR "CheckReproducible.cmake: ${var} is not set")
    endif()
endforeach()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 1797984000)
endif()
set(toolchain "")
if(TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()

# Each tree's builder: a umask (a shell sets it, then runs the command), a
# time zone (POSIX rules, which need no tzdata) and a locale. The second
# tree's folder name is the longer.
set(first first)
set(first_builder sh -c "umask 0022 && exec \"$@\"" sh
    ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LANGUAGE TZ=UTC0 LANG=C)
set(second second-builder-in-a-longer-path)
set(second_builder sh -c "umask 0077 && exec \"$@\"" sh
    ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LANGUAGE TZ=NPT-5:45 LANG=C.UTF-8)

file(REMOVE_RECURSE ${WORK_DIR})
foreach(tree first second)
    set(dir ${WORK_DIR}/${${tree}})
    set(builder ${${tree}_builder})
    execute_process(COMMAND ${builder} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -G ${GENERATOR} ${toolchain}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
            -DAUX_BUILD_TESTS=OFF -DAUX_BUILD_HOST=OFF -DAUX_BUILD_EXAMPLES=OFF -DAUX_BUILD_BENCH=OFF
            -DAUX_SIM_PACKAGE=ON
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(result EQUAL 0)
        execute_process(COMMAND ${builder} ${CMAKE_COMMAND} --build ${dir} -j 4
            OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    endif()
    if(result EQUAL 0)
        execute_process(COMMAND ${builder} ${CPACK} --config ${dir}/CPackConfig.cmake -B ${dir}/packages
            OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${dir}: the packages could not be made:\n${output}")
    endif()
endforeach()

file(GLOB debs RELATIVE ${WORK_DIR}/${first}/packages ${WORK_DIR}/${first}/packages/*.deb)
list(LENGTH debs count)
if(count LESS 4)
    message(FATAL_ERROR "${WORK_DIR}/${first}/packages holds ${count} packages, not the four")
endif()
set(failures "")
foreach(deb IN LISTS debs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${first}/packages/${deb} ${WORK_DIR}/${second}/packages/${deb}
        RESULT_VARIABLE differs)
    if(NOT differs)
        continue()
    endif()
    set(inside "")
    foreach(tree first second)
        file(MAKE_DIRECTORY ${WORK_DIR}/${${tree}}/unpacked)
        execute_process(COMMAND dpkg-deb -R ${WORK_DIR}/${${tree}}/packages/${deb} ${WORK_DIR}/${${tree}}/unpacked/${deb})
    endforeach()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/${first}/unpacked/${deb} ${WORK_DIR}/${first}/unpacked/${deb}/*)
    foreach(file IN LISTS files)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
            ${WORK_DIR}/${first}/unpacked/${deb}/${file} ${WORK_DIR}/${second}/unpacked/${deb}/${file} RESULT_VARIABLE file_differs)
        if(file_differs)
            list(APPEND inside ${file})
        endif()
    endforeach()
    # The same files may still differ in their modes, owners or times.
    foreach(tree first second)
        execute_process(COMMAND dpkg-deb --contents ${WORK_DIR}/${${tree}}/packages/${deb} OUTPUT_VARIABLE listing_${tree})
    endforeach()
    if(NOT listing_first STREQUAL listing_second)
        string(REPLACE "\n" ";" rows "${listing_second}")
        foreach(row IN LISTS rows)
            string(FIND "${listing_first}" "${row}" at)
            if(at EQUAL -1)
                list(APPEND inside "listed as: ${row}")
            endif()
        endforeach()
    endif()
    list(APPEND failures "${deb} differs (inside: ${inside})")
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "two builds of the same sources:\n  ${text}")
endif()
message(STATUS "${count} packages, byte-identical from ${WORK_DIR}/${first} (umask 0022) and ${WORK_DIR}/${second} (umask 0077)")
