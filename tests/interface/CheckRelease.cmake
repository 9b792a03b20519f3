# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch dir> -DGENERATOR=<generator>
#       -DGIT=<git> -P CheckRelease.cmake
#
# The version a build carries, and the release step (cmake/Release.cmake,
# ./run release), played in a scratch repository that holds the checkout's
# files as one commit:
# - a commit that is no release is x.y.z+git<date>.<sha> in version.h, the
#   CMake package, auxctrl.pc, CPack's version and the Debian changelog's
#   first entry (UNRELEASED);
# - the release step refuses what it must, then makes one commit with its
#   tag; that commit builds as x.y.z exactly, with its changelog entry;
# - the next commit is x.y.z+git<date>.<sha> again, without reconfiguring
#   by hand; a tarball of the tag (no .git) builds as x.y.z.
cmake_minimum_required(VERSION 3.21)

foreach(var SOURCE_DIR WORK_DIR GENERATOR GIT)
    if(NOT ${var})
        message(FATAL_ERROR "CheckRelease.cmake: ${var} is not set")
    endif()
endforeach()

set(repo ${WORK_DIR}/repo)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${repo})
# git as a CI runner without a configuration of its own has it.
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
set(ENV{GIT_AUTHOR_NAME} "Release Test")
set(ENV{GIT_AUTHOR_EMAIL} "release@test.invalid")
set(ENV{GIT_COMMITTER_NAME} "Release Test")
set(ENV{GIT_COMMITTER_EMAIL} "release@test.invalid")
unset(ENV{SOURCE_DATE_EPOCH})

function(git out)
    execute_process(COMMAND ${GIT} -C ${repo} ${ARGN}
        OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ${ARGN}: ${error}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

# commit(<yyyy-mm-dd> <message>): everything, at noon UTC of that day.
function(commit day message)
    set(ENV{GIT_AUTHOR_DATE} "${day}T12:00:00Z")
    set(ENV{GIT_COMMITTER_DATE} "${day}T12:00:00Z")
    git(ignored add -A)
    git(ignored commit --quiet --allow-empty -m "${message}")
    unset(ENV{GIT_AUTHOR_DATE})
    unset(ENV{GIT_COMMITTER_DATE})
endfunction()

# The checkout's files as they are, committed or not.
execute_process(
    COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -z --cached --others --exclude-standard
    COMMAND tar -C ${SOURCE_DIR} --null --ignore-failed-read -T - -cf -
    COMMAND tar -C ${repo} -xf -
    RESULTS_VARIABLE results ERROR_VARIABLE error)
if(NOT results MATCHES "^0;0;0$")
    message(FATAL_ERROR "copying ${SOURCE_DIR}'s files failed: ${error}")
endif()
git(ignored init --quiet --initial-branch=main)
commit(2027-03-04 "The sources")
file(STRINGS ${repo}/VERSION base LIMIT_COUNT 1)

# expect_version(<tree> <version> <changelog's distribution>): every place a
# build names its version.
function(expect_version tree version distribution)
    set(failures "")
    file(STRINGS ${tree}/include/auxCtrl/version.h line REGEX "^#define AUXCTRL_VERSION_STRING ")
    if(NOT line STREQUAL "#define AUXCTRL_VERSION_STRING \"${version}\"")
        list(APPEND failures "version.h: ${line}")
    endif()
    file(STRINGS ${tree}/cmake/auxCtrlConfigVersion.cmake line REGEX "^set\\(PACKAGE_VERSION ")
    if(NOT line STREQUAL "set(PACKAGE_VERSION \"${version}\")")
        list(APPEND failures "auxCtrlConfigVersion.cmake: ${line}")
    endif()
    file(STRINGS ${tree}/pkgconfig/auxctrl.pc line REGEX "^Version: ")
    if(NOT line STREQUAL "Version: ${version}")
        list(APPEND failures "auxctrl.pc: ${line}")
    endif()
    file(STRINGS ${tree}/CPackConfig.cmake line REGEX "^set\\(CPACK_PACKAGE_VERSION ")
    if(NOT line STREQUAL "set(CPACK_PACKAGE_VERSION \"${version}\")")
        list(APPEND failures "CPackConfig.cmake: ${line}")
    endif()
    execute_process(COMMAND gzip -dc ${tree}/debian/changelog.gz OUTPUT_VARIABLE changelog)
    string(REGEX MATCH "^[^\n]*" line "${changelog}")
    if(NOT line STREQUAL "auxctrl (${version}) ${distribution}; urgency=medium")
        list(APPEND failures "debian/changelog: ${line}")
    endif()
    if(failures)
        list(JOIN failures "\n  " text)
        message(FATAL_ERROR "${tree} is not version ${version}:\n  ${text}")
    endif()
    message(STATUS "${tree}: ${version}")
endfunction()

set(options -DCMAKE_BUILD_TYPE=Release
    -DAUX_BUILD_TESTS=OFF -DAUX_BUILD_HOST=OFF -DAUX_BUILD_EXAMPLES=OFF -DAUX_BUILD_BENCH=OFF)
function(configure source tree)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${tree} -G ${GENERATOR} ${options}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configuring ${source} failed:\n${output}")
    endif()
endfunction()
# A build of a small target, which configures again first when git moved.
function(rebuild tree)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} --target appCommonSim
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "building ${tree} failed:\n${output}")
    endif()
endfunction()

# release(<version> <expected error or "">)
function(release version error)
    set(ENV{SOURCE_DATE_EPOCH} 1804852800) # 2027-03-12 12:00 UTC
    execute_process(COMMAND ${CMAKE_COMMAND} -DVERSION=${version} -P ${repo}/cmake/Release.cmake
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    unset(ENV{SOURCE_DATE_EPOCH})
    if(error STREQUAL "" AND NOT result EQUAL 0)
        message(FATAL_ERROR "release ${version} failed:\n${output}")
    elseif(NOT error STREQUAL "")
        string(FIND "${output}" "${error}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            message(FATAL_ERROR "release ${version}: expected a refusal \"${error}\", got (exit ${result}):\n${output}")
        endif()
    endif()
endfunction()

# 1. A commit that is no release.
set(tree ${WORK_DIR}/build)
configure(${repo} ${tree})
git(sha log -1 --format=%h)
expect_version(${tree} "${base}+git20270304.${sha}" UNRELEASED)

# 2. The release step: what it refuses, changing nothing, then the release.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" ignored "${base}")
set(major ${CMAKE_MATCH_1})
math(EXPR minor "${CMAKE_MATCH_2} + 1")
set(next ${major}.${minor}.0)
release(1.2 "is not a version x.y.z")
release(${base} "is not above the current version")
file(APPEND ${repo}/README.md "\nchanged\n")
release(${next} "uncommitted changes")
git(ignored checkout -- README.md)
git(ignored tag v${next} HEAD~0)
release(${next} "the tag v${next} exists")
git(ignored tag -d v${next})
git(head_before rev-parse HEAD)
git(status status --porcelain)
if(NOT status STREQUAL "")
    message(FATAL_ERROR "a refused release left changes behind:\n${status}")
endif()

file(READ ${repo}/CHANGELOG.md before)
release(${next} "")
git(parent rev-parse HEAD~1)
git(tags tag --points-at HEAD)
git(subject log -1 --format=%s)
if(NOT parent STREQUAL head_before OR NOT tags STREQUAL "v${next}" OR NOT subject STREQUAL "Release ${next}")
    message(FATAL_ERROR "release ${next}: HEAD is \"${subject}\" tagged \"${tags}\", not one commit \"Release ${next}\" tagged v${next}")
endif()
git(files show --format= --name-only HEAD)
string(REPLACE "\n" ";" files "${files}")
list(SORT files)
file(STRINGS ${repo}/VERSION version)
if(NOT files STREQUAL "CHANGELOG.md;VERSION" OR NOT version STREQUAL next)
    message(FATAL_ERROR "release ${next}: changed ${files}, VERSION says ${version}")
endif()
# The section's notes as they were, under the new heading, below an empty [Unreleased].
file(READ ${repo}/CHANGELOG.md after)
string(REPLACE "## [Unreleased]\n" "## [Unreleased]\n\n## [${next}] - 2027-03-12\n" expected "${before}")
if(NOT after STREQUAL expected)
    message(FATAL_ERROR "release ${next}: CHANGELOG.md is not the old one with [Unreleased] made ${next} of 2027-03-12")
endif()
rebuild(${tree})
expect_version(${tree} ${next} unstable)
release(${major}.${minor}.1 "[Unreleased] section notes no change")

# 3. The commit after it, and a tarball of the release.
file(APPEND ${repo}/README.md "\nchanged\n")
commit(2027-03-15 "A change after the release")
git(sha log -1 --format=%h)
rebuild(${tree})
expect_version(${tree} "${next}+git20270315.${sha}" UNRELEASED)

set(tarball ${WORK_DIR}/auxctrl-${next})
file(MAKE_DIRECTORY ${tarball})
execute_process(COMMAND ${GIT} -C ${repo} archive v${next} COMMAND tar -C ${tarball} -xf - COMMAND_ERROR_IS_FATAL ANY)
configure(${tarball} ${WORK_DIR}/tarball-build)
expect_version(${WORK_DIR}/tarball-build ${next} unstable)
