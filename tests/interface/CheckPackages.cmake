# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DREADELF=<readelf> -DVERSION=<x.y.z>
#       -DARCH=<dpkg arch> -DMULTIARCH=<triplet> -DWORK_DIR=<scratch dir> -DDOC=<docs/integration.md>
#       -DCOPYRIGHT=<debian/copyright> -DSOURCE_DIR=<checkout> -DBINARY_DIR=<build tree>
#       -DMAINTAINER=<"name <mail>"> -P CheckPackages.cmake
#
# Makes the Debian packages with CPack into WORK_DIR and fails unless each
# holds what it should, as dpkg-deb reads it: the stripped library in its
# own folder with its Qt, C and C++ runtime Depends; its debug file, named by
# the library's build-id, in a package marked as Debian marks its automatic
# debug packages; the host's headers, export list, CMake package, pkg-config
# file and the sources' SPDX bill of materials; in each, the copyright file
# and the changelog (in the debug package a link to the library's), the
# Maintainer MAINTAINER, who is the changelog's and copyright's contact too,
# and Multi-Arch: same. No file may name SOURCE_DIR or BINARY_DIR (the
# checkout and the build tree). DOC states the Depends.
cmake_minimum_required(VERSION 3.21)

foreach(var CPACK CONFIG READELF VERSION ARCH MULTIARCH WORK_DIR DOC COPYRIGHT SOURCE_DIR BINARY_DIR MAINTAINER)
    if(NOT ${var})
        message(FATAL_ERROR "CheckPackages.cmake: ${var} is not set")
    endif()
endforeach()

# Made under the strictest umask a builder may have: what it leaves out of
# the modes must not leave the packages.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND sh -c "umask 0077 && exec \"$@\"" sh ${CPACK} --config ${CONFIG} -B ${WORK_DIR}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

set(failures "")

# field(<out> <package> <field>)
function(field out package name)
    execute_process(COMMAND dpkg-deb --field ${WORK_DIR}/${package}_${VERSION}_${ARCH}.deb ${name}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# contents(<out> <package>): the regular files, as "./path", sorted. Fails
# the check for any entry whose mode or owner is not what dpkg should
# install: root's, folders 0755, files 0644 (programs in a bin folder 0755).
function(contents out package)
    execute_process(COMMAND dpkg-deb --contents ${WORK_DIR}/${package}_${VERSION}_${ARCH}.deb
        OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" rows "${text}")
    set(files "")
    set(bad_modes "")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^([-d][^ ]+) +([^ ]+) +[0-9]+ +[^ ]+ +[^ ]+ +(.+)$")
            continue()
        endif()
        set(mode ${CMAKE_MATCH_1})
        set(owner ${CMAKE_MATCH_2})
        set(path ${CMAKE_MATCH_3})
        if(mode MATCHES "^-")
            list(APPEND files "${path}")
        endif()
        if(path MATCHES "/s?bin/[^/]+$")
            set(want -rwxr-xr-x)
        elseif(mode MATCHES "^d")
            set(want drwxr-xr-x)
        else()
            set(want -rw-r--r--)
        endif()
        if(NOT mode STREQUAL want OR NOT owner STREQUAL "root/root")
            list(APPEND bad_modes "${path} ${mode} ${owner}")
        endif()
    endforeach()
    if(bad_modes)
        list(JOIN bad_modes ", " text)
        set(failures ${failures} "${package}: modes not as dpkg should install them: ${text}" PARENT_SCOPE)
    endif()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

macro(expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        list(APPEND failures "${what}: \"${actual}\", expected \"${expected}\"")
    endif()
endmacro()

string(REGEX REPLACE "([.+])" "\\\\\\1" version_regex "${VERSION}")
# check_documentation(<package>): its copyright file and changelog.
function(check_documentation package)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COPYRIGHT} ${WORK_DIR}/${package}/usr/share/doc/${package}/copyright
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND failures "${package}: no usr/share/doc/${package}/copyright, or not ${COPYRIGHT}")
    endif()
    execute_process(COMMAND gzip -dc ${WORK_DIR}/${package}/usr/share/doc/${package}/changelog.gz
        OUTPUT_VARIABLE changelog RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT changelog MATCHES "^auxctrl \\(${version_regex}\\) ")
        list(APPEND failures "${package}: usr/share/doc/${package}/changelog.gz does not begin with version ${VERSION}")
    endif()
    string(FIND "${changelog}" "\n -- ${MAINTAINER}  " at)
    if(at EQUAL -1)
        list(APPEND failures "${package}: the changelog's entries are not signed by ${MAINTAINER}")
    endif()
    file(STRINGS ${WORK_DIR}/${package}/usr/share/doc/${package}/copyright contact REGEX "^Upstream-Contact: ")
    expect("${package}: copyright" "${contact}" "Upstream-Contact: ${MAINTAINER}")
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(package libauxctrl libauxctrl-dbgsym libauxctrl-dev)
    if(NOT EXISTS ${WORK_DIR}/${package}_${VERSION}_${ARCH}.deb)
        message(FATAL_ERROR "cpack made no ${package}_${VERSION}_${ARCH}.deb:\n${output}")
    endif()
    field(value ${package} Package)
    expect("${package}: Package" "${value}" ${package})
    field(value ${package} Version)
    expect("${package}: Version" "${value}" ${VERSION})
    field(value ${package} Architecture)
    expect("${package}: Architecture" "${value}" ${ARCH})
    field(value ${package} Multi-Arch)
    expect("${package}: Multi-Arch" "${value}" same)
    field(value ${package} Maintainer)
    expect("${package}: Maintainer" "${value}" "${MAINTAINER}")
    execute_process(COMMAND dpkg-deb -x ${WORK_DIR}/${package}_${VERSION}_${ARCH}.deb ${WORK_DIR}/${package} COMMAND_ERROR_IS_FATAL ANY)
    # The copyright file as the sources carry it, with its contact, and a
    # changelog whose newest entry is this version; the debug package has
    # the library's.
    if(NOT package STREQUAL "libauxctrl-dbgsym")
        check_documentation(${package})
    endif()
    # Nothing that names the build machine's folders.
    file(GLOB_RECURSE shipped LIST_DIRECTORIES false ${WORK_DIR}/${package}/*)
    foreach(file IN LISTS shipped)
        if(IS_SYMLINK ${file})
            continue()
        endif()
        foreach(dir ${SOURCE_DIR} ${BINARY_DIR})
            file(STRINGS ${file} hits LIMIT_COUNT 1 REGEX "${dir}")
            if(hits)
                file(RELATIVE_PATH name ${WORK_DIR}/${package} ${file})
                list(APPEND failures "${package}: ${name} names ${dir}: ${hits}")
            endif()
        endforeach()
    endforeach()
endforeach()
set(doc_files ./usr/share/doc/PACKAGE/changelog.gz ./usr/share/doc/PACKAGE/copyright)

# The library: stripped, and depending on the runtimes it links, each with
# the version its symbols need; app-common is the platform's, not a package.
contents(files libauxctrl)
string(REPLACE PACKAGE libauxctrl docs "${doc_files}")
expect("libauxctrl: files" "${files}" "./usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so;${docs}")
field(depends libauxctrl Depends)
foreach(runtime libc6 libstdc\\+\\+6 libqt5core5a libqt5qml5)
    if(NOT depends MATCHES "(^|, )${runtime} \\(>= [0-9.]+\\)(,|$)")
        list(APPEND failures "libauxctrl: Depends \"${depends}\" lacks ${runtime} (>= version)")
    endif()
endforeach()
file(READ ${DOC} doc)
string(FIND "${doc}" "`${depends}`" at)
if(at EQUAL -1)
    list(APPEND failures "${DOC} does not state libauxctrl's Depends as `${depends}`")
endif()
if(depends MATCHES "app-common|libqt5(gui|quick|network)")
    list(APPEND failures "libauxctrl: Depends \"${depends}\" names what the plugin does not need from Debian")
endif()

set(library ${WORK_DIR}/libauxctrl/usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so)
execute_process(COMMAND ${READELF} -W -n -S ${library} OUTPUT_VARIABLE elf COMMAND_ERROR_IS_FATAL ANY)
if(elf MATCHES "\\.debug_")
    list(APPEND failures "libauxctrl: the library keeps debug sections")
endif()
string(REGEX MATCH "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)" id "${elf}")

# Its debug information, where gdb looks for it by that build-id, and
# nothing else: the package is what Debian builds automatically, named so
# and listing the build-id, and its documentation is the library's.
set(build_id ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
contents(files libauxctrl-dbgsym)
expect("libauxctrl-dbgsym: files" "${files}" "./usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
field(depends libauxctrl-dbgsym Depends)
expect("libauxctrl-dbgsym: Depends" "${depends}" "libauxctrl (= ${VERSION})")
field(value libauxctrl-dbgsym Auto-Built-Package)
expect("libauxctrl-dbgsym: Auto-Built-Package" "${value}" debug-symbols)
field(value libauxctrl-dbgsym Build-Ids)
expect("libauxctrl-dbgsym: Build-Ids" "${value}" "${build_id}")
file(READ_SYMLINK ${WORK_DIR}/libauxctrl-dbgsym/usr/share/doc/libauxctrl-dbgsym link)
expect("libauxctrl-dbgsym: usr/share/doc/libauxctrl-dbgsym" "${link}" libauxctrl)

contents(files libauxctrl-dev)
string(REPLACE PACKAGE libauxctrl-dev docs "${doc_files}")
expect("libauxctrl-dev: files" "${files}"
    "./usr/include/auxCtrl/AUXCtrlEntryPoints.h;./usr/include/auxCtrl/app_common.h;./usr/include/auxCtrl/hmi_host.h;./usr/include/auxCtrl/oxa_cas.h;./usr/include/auxCtrl/oxa_debug_log.h;./usr/include/auxCtrl/version.h;./usr/lib/${MULTIARCH}/cmake/auxCtrl/auxCtrlConfig.cmake;./usr/lib/${MULTIARCH}/cmake/auxCtrl/auxCtrlConfigVersion.cmake;./usr/lib/${MULTIARCH}/pkgconfig/auxctrl.pc;./usr/share/auxCtrl/auxCtrl-host.dynlist;./usr/share/auxCtrl/auxctrl.spdx;${docs}")
# The bill of materials lists the sources, each by its checksum: the
# plugin's own among them, as this checkout has it.
file(SHA1 ${SOURCE_DIR}/auxCtrl/AUXCtrl.cpp sha1)
file(READ ${WORK_DIR}/libauxctrl-dev/usr/share/auxCtrl/auxctrl.spdx sbom)
if(NOT sbom MATCHES "^SPDXVersion: SPDX-2\\.[0-9]+\n" OR NOT sbom MATCHES "\nDocumentName: auxctrl-${version_regex}\n"
        OR NOT sbom MATCHES "\nFileName: \\./auxCtrl/AUXCtrl\\.cpp\n[^\n]*\nFileChecksum: SHA1: ${sha1}\n")
    list(APPEND failures "libauxctrl-dev: usr/share/auxCtrl/auxctrl.spdx is no bill of materials of auxctrl ${VERSION} with auxCtrl/AUXCtrl.cpp's checksum")
endif()
# The plugin's path on the target, as the CMake package and auxctrl.pc give
# it to a host's build.
set(dev ${WORK_DIR}/libauxctrl-dev/usr/lib/${MULTIARCH})
set(installed /usr/lib/${MULTIARCH}/auxCtrl/libauxCtrl.so)
file(STRINGS ${dev}/cmake/auxCtrl/auxCtrlConfig.cmake line REGEX "^set\\(auxCtrl_PLUGIN_INSTALLED ")
expect("libauxctrl-dev: auxCtrl_PLUGIN_INSTALLED" "${line}" "set(auxCtrl_PLUGIN_INSTALLED \"${installed}\")")
file(STRINGS ${dev}/pkgconfig/auxctrl.pc line REGEX "^prefix=")
expect("libauxctrl-dev: auxctrl.pc" "${line}" "prefix=/usr")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${WORK_DIR}:\n  ${text}")
endif()
field(depends libauxctrl Depends)
message(STATUS "libauxctrl_${VERSION}_${ARCH}.deb Depends: ${depends}")
