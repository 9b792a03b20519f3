# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# cmake -DFILE=<ELF file> -P RemoveRunpath.cmake
#
# Drops the file's RUNPATH (or RPATH), as cmake --install does for what it
# installs: the build's programs name the build tree's folders there.
cmake_minimum_required(VERSION 3.21)

if(NOT FILE)
    message(FATAL_ERROR "RemoveRunpath.cmake: FILE is not set")
endif()
file(RPATH_REMOVE FILE "${FILE}")
