# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir> -DGENERATOR=<generator> -DCPACK=<cpack>
#       -DBUILD_TYPE=<type> [-DTOOLCHAIN=<file>] [-DC_FLAGS=<flags>] [-DCXX_FLAGS=<flags>]
#       -P CheckReproducible.cmake
#
# Builds the Debian packages twice from the same checkout, in two build trees
# (WORK_DIR/first and WORK_DIR/second, at the same depth: moc's includes are
# relative to its output) with the flags of the build that runs the test and
# the same SOURCE_DATE_EPOCH, and fails unless the .deb files are
# byte-identical; for those that differ, names the files inside that do.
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

file(REMOVE_RECURSE ${WORK_DIR})
foreach(tree first second)
    set(dir ${WORK_DIR}/${tree})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -G ${GENERATOR} ${toolchain}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
            -DAUX_BUILD_TESTS=OFF -DAUX_BUILD_HOST=OFF -DAUX_BUILD_EXAMPLES=OFF -DAUX_BUILD_BENCH=OFF
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(result EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} -j 4
            OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    endif()
    if(result EQUAL 0)
        execute_process(COMMAND ${CPACK} --config ${dir}/CPackConfig.cmake -B ${dir}/packages
            OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${dir}: the packages could not be made:\n${output}")
    endif()
endforeach()

file(GLOB debs RELATIVE ${WORK_DIR}/first/packages ${WORK_DIR}/first/packages/*.deb)
list(LENGTH debs count)
if(count LESS 3)
    message(FATAL_ERROR "${WORK_DIR}/first/packages holds ${count} packages, not the three")
endif()
set(failures "")
foreach(deb IN LISTS debs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/first/packages/${deb} ${WORK_DIR}/second/packages/${deb}
        RESULT_VARIABLE differs)
    if(NOT differs)
        continue()
    endif()
    set(inside "")
    foreach(tree first second)
        file(MAKE_DIRECTORY ${WORK_DIR}/${tree}/unpacked)
        execute_process(COMMAND dpkg-deb -R ${WORK_DIR}/${tree}/packages/${deb} ${WORK_DIR}/${tree}/unpacked/${deb})
    endforeach()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/first/unpacked/${deb} ${WORK_DIR}/first/unpacked/${deb}/*)
    foreach(file IN LISTS files)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
            ${WORK_DIR}/first/unpacked/${deb}/${file} ${WORK_DIR}/second/unpacked/${deb}/${file} RESULT_VARIABLE file_differs)
        if(file_differs)
            list(APPEND inside ${file})
        endif()
    endforeach()
    list(APPEND failures "${deb} differs (inside: ${inside})")
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "two builds of the same sources:\n  ${text}")
endif()
message(STATUS "${count} packages, byte-identical from ${WORK_DIR}/first and ${WORK_DIR}/second")
