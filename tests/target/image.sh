#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# tests/target/image.sh BOARD_ENV
#
# Assembles what the emulated i.MX6Q SABRE Lite board boots, and prints the
# folder that holds it: vmlinuz and the device tree from Debian's armhf
# kernel package, and initrd, an uncompressed cpio initramfs in two parts:
#
#   base     Debian's armhf packages, each unpacked with dpkg-deb and listed
#            in dpkg's database as installed, so that dpkg inside the guest
#            checks the project's packages' Depends against them; busybox for
#            /init's shell and tools; the kernel's watchdog module, whose
#            restart handler lets /init end the board. Cached by the
#            resolved package list (names and versions) and this script.
#   project  the three packages of this build's packages folder (where
#            ./run package writes them), the very files, for dpkg -i on the
#            board, which prints their sha256 for board.sh to compare; the
#            build's own test programs and aux-host without their RUNPATH
#            into the build tree, the platform stand-ins, the sample's QML;
#            and /init. Cached by the content of all of these.
#
# BOARD_ENV (written by tests/target/CMakeLists.txt) names the build tree and
# the programs. Nothing is installed on this machine: the packages come with
# apt-get download into BUILD/target/debs, where they stay for the next run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=/dev/null
source "$1"
for var in BUILD_DIR SOURCE_DIR CPACK_CONFIG PACKAGES_DIR STRIP READELF BUILT_PLUGIN MINIMAL_HOST AUX_HOST TST_AUXCTRL TST_THREADS PLATFORM_SIM_DIR; do
    [[ -n ${!var:-} ]] || { echo "image.sh: $var is not set in $1" >&2; exit 2; }
done

work=$BUILD_DIR/target
debs=$work/debs
mkdir -p "$debs"

# What the board runs besides the project's packages: dpkg and ldconfig for
# the installation, bash for ldd, busybox for everything else /init does, and
# the Qt and QML modules that aux-host, its Qt Quick Test and the QtTest
# suites load. libauxctrl's own Depends are added from the package itself.
ROOT_PACKAGES=(dpkg libc-bin bash busybox-static fonts-dejavu-core
    libqt5core5a libqt5gui5 libqt5network5 libqt5qml5 libqt5quick5
    libqt5test5 libqt5quicktest5 libedit2
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qttest
    qml-module-qtquick-controls2 qml-module-qtquick-templates2
    qml-module-qtquick-layouts qml-module-qtgraphicaleffects)
# BOARD_MODE=bench: the benchmarks in place of the tests, after the install.
BOARD_MODE=${BOARD_MODE:-test}
if [[ $BOARD_MODE == bench ]]; then
    [[ -n ${BENCH:-} ]] || { echo "image.sh: BOARD_MODE=bench needs a build with the benchmarks" >&2; exit 2; }
    ROOT_PACKAGES+=(libbenchmark1debian)
fi
KERNEL_PACKAGE=linux-image-armmp
BOARD_DTB=imx6q-sabrelite.dtb

note() { echo "image.sh: $*" >&2; }

# --- The project's packages, made from this build ------------------------
# The packages folder of the build, as ./run package leaves it. CPack runs
# again, into that folder and as ./run package runs it (SOURCE_DATE_EPOCH
# the last commit's time unless set), only when what its components install
# has changed or the packages there are not the ones made last: each
# component installed (and stripped, as CPack does) into a scratch folder
# and hashed with CPack's configuration and the time.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$SOURCE_DIR" log -1 --format=%ct 2>/dev/null || echo 0)}
packages=$PACKAGES_DIR
staged=$work/staged
rm -rf "$staged"
components=$(sed -nE 's/^set\(CPACK_COMPONENTS_ALL "([^"]*)"\)$/\1/p' "$CPACK_CONFIG" | tr ';' ' ')
for component in $components; do
    cmake --install "$BUILD_DIR" --component "$component" --prefix "$staged/$component" --strip > /dev/null
done
packages_key=$( {
    echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
    cat "$CPACK_CONFIG" "$BUILD_DIR"/AuxCPackOptions.cmake 2>/dev/null
    (cd "$staged" && find . -print | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 cat)
} | sha256sum | cut -c1-16)
rm -rf "$staged"
# The key, then the sums of the packages made with it.
packages_made() { echo "$packages_key"; (cd "$packages" 2>/dev/null && sha256sum -- *.deb 2>/dev/null); }
if [[ $(cat "$work/packages.made" 2>/dev/null) != "$(packages_made)" ]]; then
    rm -f "$packages"/*.deb
    cpack --config "$CPACK_CONFIG" > "$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; note "cpack failed"; exit 1; }
    packages_made > "$work/packages.made"
fi
own_debs=()
for name in libauxctrl libauxctrl-dbgsym libauxctrl-dev; do
    deb=$(find "$packages" -maxdepth 1 -name "${name}_*.deb" | head -n 1)
    [[ -n $deb ]] || { note "cpack made no $name package in $packages"; exit 1; }
    own_debs+=("$deb")
done

# libauxctrl's Depends, names only: the board has to hold them before
# dpkg -i, as apt would have installed them.
mapfile -t depends < <(dpkg-deb --field "${own_debs[0]}" Depends | tr ',' '\n' \
    | sed -E 's/\|.*//; s/\(.*\)//; s/:any//; s/^ +//; s/ +$//' | grep -v '^$')

# --- Debian's packages: resolved as for an empty armhf system -------------
# Again only when the request or apt's package lists have changed.
resolve_key=$( {
    printf '%s\n' "${ROOT_PACKAGES[@]}" -- "${depends[@]}" -- "$KERNEL_PACKAGE"
    stat -c '%n %s %Y' /var/lib/apt/lists/*_Packages* 2>/dev/null || true
} | sha256sum | cut -c1-16)
if [[ $(cat "$work/resolve.key" 2>/dev/null) != "$resolve_key" || ! -s $work/rootfs.list || ! -s $work/kernel ]]; then
    rm -f "$work/resolve.key"
    : > "$work/empty-status"
    apt_armhf=(-o "Dir::State::status=$work/empty-status" -o APT::Architecture=armhf
        -o APT::Architectures::=armhf -o APT::Install-Recommends=false)
    # "Inst NAME (VERSION RELEASE [ARCH])", one a package: NAME VERSION ARCH.
    apt-get -s "${apt_armhf[@]}" install "${ROOT_PACKAGES[@]}" "${depends[@]}" > "$work/resolve.log" 2>&1 \
        || { cat "$work/resolve.log" >&2; note "apt-get could not resolve the board's packages"; exit 1; }
    sed -nE 's/^Inst ([^ ]+) \(([^ ]+) .*\[([^]]+)\]\).*$/\1 \2 \3/p' "$work/resolve.log" | LC_ALL=C sort > "$work/rootfs.list"
    [[ -s $work/rootfs.list ]] || { note "apt-get resolved no packages"; exit 1; }

    # The kernel package the meta-package stands for: NAME VERSION.
    name=$(apt-cache depends "$KERNEL_PACKAGE:armhf" | awk '$1 == "Depends:" { sub(/:armhf$/, "", $2); print $2; exit }')
    version=$(apt-cache policy "$name:armhf" | awk '$1 == "Candidate:" { print $2 }')
    [[ -n $name && -n $version && $version != "(none)" ]] \
        || { note "no candidate for $KERNEL_PACKAGE:armhf; has apt-get update run since armhf was added?"; exit 1; }
    echo "$name $version" > "$work/kernel"
    echo "$resolve_key" > "$work/resolve.key"
fi
read -r kernel kernel_version < "$work/kernel"

# deb_file NAME VERSION ARCH: where apt-get download puts it.
deb_file() { echo "$debs/${1}_${2//:/%3a}_${3}.deb"; }

fetch=()
while read -r name version arch; do
    [[ -f $(deb_file "$name" "$version" "$arch") ]] || fetch+=("$name:$arch=$version")
done < <(cat "$work/rootfs.list"; echo "$kernel $kernel_version armhf")
if ((${#fetch[@]})); then
    note "downloading ${#fetch[@]} armhf packages into $debs"
    (cd "$debs" && apt-get download -q -o APT::Sandbox::User=root "${fetch[@]}") > "$work/download.log" 2>&1 \
        || { tail -n 20 "$work/download.log" >&2; note "apt-get download failed; apt-get update may bring the lists up to date"; exit 1; }
fi

# --- Base: Debian's root filesystem, the kernel ----------------------------
base_key=$( { cat "$work/rootfs.list"; echo "$kernel $kernel_version"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
base=$work/base-$base_key
if [[ ! -f $base/done ]]; then
    note "unpacking $(wc -l < "$work/rootfs.list") packages into the board's root filesystem"
    rm -rf "$base" "$work"/base-*
    root=$base/root
    info=$root/var/lib/dpkg/info
    mkdir -p "$info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$base/control"
    : > "$root/var/lib/dpkg/available"
    status=$root/var/lib/dpkg/status
    : > "$status"
    while read -r name version arch; do
        deb=$(deb_file "$name" "$version" "$arch")
        dpkg-deb --extract "$deb" "$root"
        # dpkg's database: the control fields with an installed status, the
        # files list and the control files (md5sums, shlibs, scripts) under
        # the name dpkg gives them (NAME:ARCH for Multi-Arch: same).
        entry=$name
        [[ $(dpkg-deb --field "$deb" Multi-Arch) != same ]] || entry=$name:$arch
        { dpkg-deb --field "$deb"; echo "Status: install ok installed"; echo; } >> "$status"
        dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|^/$|/.|' -e 's|\(.\)/$|\1|' > "$info/$entry.list"
        rm -rf "$base/control"/*
        dpkg-deb --control "$deb" "$base/control"
        for file in "$base/control"/*; do
            [[ ${file##*/} == control ]] || mv "$file" "$info/$entry.${file##*/}"
        done
        # The triggers it is interested in (libc-bin's ldconfig), as dpkg
        # records them when it configures the package.
        if [[ -f $info/$entry.triggers ]]; then
            while read -r directive trigger _; do
                case $directive in
                    interest) suffix="" ;;
                    interest-await) suffix="" ;;
                    interest-noawait) suffix=/noawait ;;
                    *) continue ;;
                esac
                if [[ $trigger == /* ]]; then
                    echo "$trigger $entry$suffix" >> "$root/var/lib/dpkg/triggers/File"
                else
                    echo "$entry$suffix" >> "$root/var/lib/dpkg/triggers/$trigger"
                fi
            done < "$info/$entry.triggers"
        fi
    done < "$work/rootfs.list"
    rm -rf "$base/control"
    # What no program on the board reads, left out as Debian's minimal images
    # leave documentation out through dpkg's path-exclude: documentation,
    # headers and static libraries; X11's keyboard and locale data, tablet
    # descriptions and the MIME database (the offscreen platform reads none);
    # glibc's iconv modules (Qt converts with ICU); dpkg's symbols files
    # (read by dpkg-shlibdeps on a build machine).
    rm -rf "$root"/usr/share/{doc,man,info,locale,lintian,bug,bash-completion,X11,libwacom,mime} \
        "$root"/usr/include "$root"/usr/lib/arm-linux-gnueabihf/gconv
    find "$root" -name '*.a' -delete
    rm -f "$root"/var/lib/dpkg/info/*.symbols

    # Debian's armhf kernel: the zImage, the board's device tree and the
    # watchdog driver, which has the board's only way to reset (and so end).
    kdir=$base/kernel
    mkdir -p "$kdir"
    dpkg-deb --fsys-tarfile "$(deb_file "$kernel" "$kernel_version" armhf)" \
        | tar -x -C "$kdir" --wildcards './boot/vmlinuz-*' "./usr/lib/linux-image-*/$BOARD_DTB" \
            './lib/modules/*/kernel/drivers/watchdog/imx2_wdt.ko'
    mv "$kdir"/boot/vmlinuz-* "$base/vmlinuz"
    mv "$kdir"/usr/lib/linux-image-*/"$BOARD_DTB" "$base/board.dtb"
    cp -a "$kdir"/lib/modules "$root/lib/"
    rm -rf "$kdir"

    (cd "$root" && find . -mindepth 1 | LC_ALL=C sort | cpio --quiet -o -H newc -R 0:0) > "$base/base.cpio"
    rm -rf "$root"
    touch "$base/done"
fi

# --- Project: the packages, the build's programs, /init --------------------
project_files=("${own_debs[@]}" "$here/init" "$MINIMAL_HOST" "$AUX_HOST" "$TST_AUXCTRL" "$TST_THREADS"
    "$PLATFORM_SIM_DIR"/libapp-common.so* "$PLATFORM_SIM_DIR"/libplatform-sim.so
    "$SOURCE_DIR"/host/sample/qml/*)
# The packages by their bytes: the board gets these very files.
project_key=$( {
    echo "$base_key $BUILT_PLUGIN $BOARD_MODE"
    [[ $BOARD_MODE != bench ]] || cat "$BENCH"
    for file in "${project_files[@]}"; do echo "${file##*/}"; cat "$file"; done
} | sha256sum | cut -c1-16)
image=$work/image-$project_key
if [[ ! -f $image/initrd ]]; then
    note "adding the project's packages and programs"
    rm -rf "$work"/image-*
    root=$image/root
    mkdir -p "$root/opt/auxctrl/packages" "$root/opt/auxctrl/bin" "$root/opt/auxctrl/sample" "$root/usr/lib" "$root/etc"
    cp "${own_debs[@]}" "$root/opt/auxctrl/packages/"
    # Without their debug information, which nothing on the board reads.
    "$STRIP" -o "$root/opt/auxctrl/bin/minimal-host" "$MINIMAL_HOST"
    "$STRIP" -o "$root/opt/auxctrl/bin/aux-host" "$AUX_HOST"
    "$STRIP" -o "$root/opt/auxctrl/bin/tst_auxctrl" "$TST_AUXCTRL"
    "$STRIP" -o "$root/opt/auxctrl/bin/tst_threads" "$TST_THREADS"
    [[ $BOARD_MODE != bench ]] || "$STRIP" -o "$root/opt/auxctrl/bin/aux-bench" "$BENCH"
    # Nor their RUNPATH, which names the build tree's stand-ins: on the
    # board the loader finds those where the platform's libraries lie.
    for program in "$root"/opt/auxctrl/bin/*; do
        cmake -DFILE="$program" -P "$here/RemoveRunpath.cmake" > /dev/null
        if "$READELF" -d "$program" | grep -qE '\((RUNPATH|RPATH)\)'; then
            note "${program##*/} keeps a run path: $("$READELF" -d "$program" | grep -E 'RUNPATH|RPATH')"
            exit 1
        fi
    done
    # The platform's libraries, which the platform installs in the loader's
    # path: here the stand-ins of this build, in a folder the loader searches
    # with or without ldconfig's cache.
    cp -a "$PLATFORM_SIM_DIR"/libapp-common.so* "$PLATFORM_SIM_DIR"/libplatform-sim.so "$root/usr/lib/"
    cp -r "$SOURCE_DIR/host/sample/qml" "$root/opt/auxctrl/sample/"
    # Where the build's tests look for the plugin; /init points it at the
    # installed one.
    printf 'BUILT_PLUGIN=%s\nBOARD_MODE=%s\n' "$BUILT_PLUGIN" "$BOARD_MODE" > "$root/etc/auxctrl-board.conf"
    install -m 0755 "$here/init" "$root/init"
    (cd "$root" && find . -mindepth 1 | LC_ALL=C sort | cpio --quiet -o -H newc -R 0:0) > "$image/project.cpio"
    rm -rf "$root"
    # The kernel unpacks concatenated newc archives one after the other.
    cat "$base/base.cpio" "$image/project.cpio" > "$image/initrd.tmp"
    rm "$image/project.cpio"
    ln -sf "../base-$base_key/vmlinuz" "$image/vmlinuz"
    ln -sf "../base-$base_key/board.dtb" "$image/board.dtb"
    mv "$image/initrd.tmp" "$image/initrd"
fi
echo "$image"
