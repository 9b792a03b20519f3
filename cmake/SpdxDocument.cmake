# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DREUSE=<reuse> -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -DNAME=<name> -DVERSION=<version>
#       -DCREATOR=<"name <mail>"> [-DDATE=<seconds>] -P SpdxDocument.cmake
#
# Writes the SPDX bill of materials of the sources (reuse spdx: every file
# of the checkout with its checksum, licence and copyright) as the packages
# ship it. What reuse fills in from the machine and the moment is made a
# function of the sources: the document is named NAME-VERSION, created by
# CREATOR at DATE, the commit's time (else SOURCE_DATE_EPOCH), and its
# namespace ends in the checksum of the file list, so that the same sources
# give the same bytes and other sources another namespace.
cmake_minimum_required(VERSION 3.21)

foreach(var REUSE SOURCE_DIR OUTPUT NAME VERSION CREATOR)
    if(NOT ${var})
        message(FATAL_ERROR "SpdxDocument.cmake: ${var} is not set")
    endif()
endforeach()

execute_process(COMMAND ${REUSE} --root ${SOURCE_DIR} spdx
    OUTPUT_VARIABLE document ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT document MATCHES "\nFileName: ")
    message(FATAL_ERROR "reuse spdx failed (${result}):\n${errors}")
endif()

# The commit's time before SOURCE_DATE_EPOCH: the document is shared by the
# packages of every architecture (Multi-Arch: same), which dpkg installs
# side by side only when they hold the same bytes, however each was built.
if(DATE)
    set(ENV{SOURCE_DATE_EPOCH} ${DATE})
endif()
string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
if(NOT CREATOR MATCHES "^([^<]+[^< ]) *<([^>]+)>$")
    message(FATAL_ERROR "SpdxDocument.cmake: CREATOR \"${CREATOR}\" is not \"name <mail>\"")
endif()
set(creator "Organization: ${CMAKE_MATCH_1} (${CMAKE_MATCH_2})")

string(REGEX REPLACE "\nCreated: [^\n]*" "\nCreated: ${created}" document "${document}")
string(REGEX REPLACE "\nDocumentName: [^\n]*" "\nDocumentName: ${NAME}-${VERSION}" document "${document}")
string(REGEX REPLACE "\nCreator: (Person|Organization): [^\n]*" "" document "${document}")
string(REGEX REPLACE "\nCreator: Tool: " "\nCreator: ${creator}\nCreator: Tool: " document "${document}")
# reuse's namespace is random: the checksum is taken without it.
string(REGEX REPLACE "\nDocumentNamespace: [^\n]*" "\nDocumentNamespace: NAMESPACE" document "${document}")
string(SHA256 content "${document}")
string(REPLACE "\nDocumentNamespace: NAMESPACE"
    "\nDocumentNamespace: https://spdx.org/spdxdocs/${NAME}-${VERSION}-${content}" document "${document}")
file(WRITE ${OUTPUT} "${document}")
