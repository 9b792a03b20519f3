# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# CPack post-build script (CPACK_POST_BUILD_SCRIPTS): builds each Debian
# package CPack has made (CPACK_PACKAGE_FILES) again with dpkg-deb, for what
# CPack has no variable for:
# - "Multi-Arch: same" in the control file;
# - the fields of Debian's automatic debug packages in a package of debug
#   files (usr/lib/debug/.build-id): "Auto-Built-Package: debug-symbols" and
#   "Build-Ids:", the build-ids of the files it holds, which tools such as
#   debuginfod and dak read instead of the file list;
# - modes that do not depend on who built it: CPack archives its staging
#   folders as the builder's umask made them (umask 0077 gives drwx------,
#   and a host not run as root then cannot load the plugin), and extracting
#   here applies the umask once more. Every folder is made 0755, every file
#   0644, or 0755 where the install gave it any execute bit (a program; on
#   Debian, CMake installs shared libraries, the plugin, without one).
# Owners are root's (--root-owner-group); with SOURCE_DATE_EPOCH set,
# dpkg-deb clamps the times to it and the archive is the same for the same
# contents.
cmake_minimum_required(VERSION 3.21)

find_program(AUX_DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${AUX_DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${tree}/DEBIAN/control control)
    if(NOT control MATCHES "(^|\n)Multi-Arch:")
        string(REGEX REPLACE "(^|\n)(Architecture: [^\n]*\n)" "\\1\\2Multi-Arch: same\n" control "${control}")
    endif()
    file(GLOB_RECURSE debug_files RELATIVE ${tree}/usr/lib/debug/.build-id ${tree}/usr/lib/debug/.build-id/*.debug)
    if(debug_files AND NOT control MATCHES "(^|\n)Build-Ids:")
        list(TRANSFORM debug_files REPLACE "^([0-9a-f]+)/([0-9a-f]+)\\.debug$" "\\1\\2")
        list(SORT debug_files)
        list(JOIN debug_files " " ids)
        string(REGEX REPLACE "(^|\n)(Version: [^\n]*\n)" "\\1\\2Auto-Built-Package: debug-symbols\n" control "${control}")
        string(REGEX REPLACE "\n+$" "\n" control "${control}")
        string(APPEND control "Build-Ids: ${ids}\n")
    endif()
    file(WRITE ${tree}/DEBIAN/control "${control}")
    # The control files too: dpkg-deb refuses a DEBIAN folder that is not
    # 0755, and the package has no maintainer scripts to keep executable.
    execute_process(
        COMMAND find ${tree} -type d -exec chmod 0755 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
        COMMAND find ${tree} -type f -perm /0111 -exec chmod 0755 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
        COMMAND find ${tree} -type f ! -perm /0111 -exec chmod 0644 {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${AUX_DPKG_DEB} --root-owner-group --build ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
