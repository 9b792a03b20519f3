# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DVERSION=<x.y.z> [-DSOURCE_DIR=<checkout>] -P cmake/Release.cmake
# (./run release x.y.z)
#
# Makes release x.y.z of a clean checkout in one commit and its tag:
# CHANGELOG.md's [Unreleased] section becomes "## [x.y.z] - <date>" under a
# new, empty [Unreleased], VERSION says x.y.z, both are committed as
# "Release x.y.z", and the commit is tagged vx.y.z (annotated). The date is
# today's in UTC, or SOURCE_DATE_EPOCH's. Nothing is pushed. Refuses a
# version that is not above VERSION's, a tag that exists, uncommitted
# changes, and an [Unreleased] section with nothing in it.
cmake_minimum_required(VERSION 3.21)

if(NOT SOURCE_DIR)
    get_filename_component(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()
find_package(Git REQUIRED)

function(git out)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} ${ARGN}
        OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "release: git ${ARGN} failed: ${error}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "release: \"${VERSION}\" is not a version x.y.z")
endif()
file(STRINGS ${SOURCE_DIR}/VERSION current LIMIT_COUNT 1)
if(NOT VERSION VERSION_GREATER current)
    message(FATAL_ERROR "release: ${VERSION} is not above the current version, ${current}")
endif()
git(tag tag --list v${VERSION})
if(tag)
    message(FATAL_ERROR "release: the tag v${VERSION} exists")
endif()
git(status status --porcelain --untracked-files=no)
if(status)
    message(FATAL_ERROR "release: the checkout has uncommitted changes:\n${status}")
endif()

file(READ ${SOURCE_DIR}/CHANGELOG.md changelog)
string(FIND "${changelog}" "## [Unreleased]\n" start)
if(start EQUAL -1)
    message(FATAL_ERROR "release: CHANGELOG.md has no \"## [Unreleased]\" section")
endif()
string(LENGTH "## [Unreleased]\n" heading)
math(EXPR body_start "${start} + ${heading}")
string(SUBSTRING "${changelog}" ${body_start} -1 rest)
string(FIND "${rest}" "\n## [" end)
if(end EQUAL -1)
    set(body "${rest}")
else()
    string(SUBSTRING "${rest}" 0 ${end} body)
endif()
if(NOT body MATCHES "\n[-*] ")
    message(FATAL_ERROR "release: CHANGELOG.md's [Unreleased] section notes no change")
endif()

string(TIMESTAMP date "%Y-%m-%d" UTC)
string(SUBSTRING "${changelog}" 0 ${start} head)
set(changelog "${head}## [Unreleased]\n\n## [${VERSION}] - ${date}\n${rest}")
file(WRITE ${SOURCE_DIR}/CHANGELOG.md "${changelog}")
file(WRITE ${SOURCE_DIR}/VERSION "${VERSION}\n")

git(ignored add -- VERSION CHANGELOG.md)
git(ignored commit --quiet -m "Release ${VERSION}")
git(ignored tag --annotate -m "auxCtrl ${VERSION}" v${VERSION})
git(commit rev-parse --short HEAD)
message(STATUS "release: ${VERSION} is commit ${commit}, tagged v${VERSION}; nothing pushed")
