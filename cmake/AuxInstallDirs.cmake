# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# Where the install rules put things: GNUInstallDirs, with the library
# directory the machine's multiarch one (lib/arm-linux-gnueabihf) whatever
# the prefix, so that the packages of two architectures install side by side.
# The plugin lies in a folder of its own there: it is loaded by path, never
# linked against, and has no business in the loader's search path.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

set(AUX_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/auxCtrl)
set(AUX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/auxCtrl)
set(AUX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/auxCtrl)
set(AUX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/auxCtrl)
# The platform stand-ins of libauxctrl-sim, in a folder of their own beside
# the plugin's: never where the platform's libapp-common.so.0 lies, so that
# they can never take its place in the loader's search path.
set(AUX_INSTALL_SIMDIR ${CMAKE_INSTALL_LIBDIR}/auxCtrl-sim)
# Debug files by build-id: Debian's /usr/lib/debug, the same for every architecture.
set(AUX_INSTALL_DEBUGDIR lib/debug)
