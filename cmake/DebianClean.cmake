# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# CPack pre-build script (CPACK_PRE_BUILD_SCRIPTS): removes the packages an
# earlier version left in the output folder. Each commit has a version of its
# own, so that the folder would otherwise gather one set per commit, and what
# reads it (the board, a copy to the target) take one of them at random.
cmake_minimum_required(VERSION 3.21)

file(GLOB old ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-*_*.deb)
if(old)
    file(REMOVE ${old})
endif()
