#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# How big the plugin is: stripped size of libauxCtrl.so, its exported
# dynamic symbols, and the resident memory that loading and creating it adds
# to a host.
#
#   bench/size.sh NATIVE_BUILD_DIR [LABEL=BUILD_DIR ...]
#
# e.g. bench/size.sh build/default armhf-Release=/tmp/armhf-rel armhf-MinSizeRel=/tmp/armhf-msr
# Each further build tree (any architecture) only needs auxCtrl built. The
# resident memory comes from the native tree's aux-load-probe.
set -euo pipefail

native=${1:?usage: size.sh NATIVE_BUILD_DIR [LABEL=BUILD_DIR ...]}
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

strip_for() {
    case "$(readelf -h "$1" | sed -n 's/^ *Machine: *//p')" in
        ARM) echo arm-linux-gnueabihf-strip ;;
        *) echo strip ;;
    esac
}

# Defined symbols in the dynamic symbol table that another object can bind to.
exports() {
    readelf -W --dyn-syms "$1" | awk '$7 != "UND" && $5 != "LOCAL" && $6 == "DEFAULT" && NF >= 8 { print $8 }' | sort -u
}

report() {
    local label=$1 lib=$2/auxCtrl/libauxCtrl.so
    if [[ ! -f $lib ]]; then
        printf '%-22s %10s  (no %s)\n' "$label" "to be filled" "$lib"
        return
    fi
    local stripper stripped="$work/$label.so"
    stripper=$(strip_for "$lib")
    if ! command -v "$stripper" >/dev/null; then
        printf '%-22s %10s  (%s not installed)\n' "$label" "to be filled" "$stripper"
        return
    fi
    "$stripper" --strip-all -o "$stripped" "$lib"
    printf '%-22s %10d bytes stripped, %d unstripped, %d exported symbols\n' "$label" \
        "$(stat -c %s "$stripped")" "$(stat -c %s "$lib")" "$(exports "$lib" | wc -l)"
}

echo "libauxCtrl.so"
report native "$native"
for tree in "$@"; do
    report "${tree%%=*}" "${tree#*=}"
done

echo
echo "Exported dynamic symbols (native):"
exports "$native/auxCtrl/libauxCtrl.so" | c++filt | sed 's/^/  /'

echo
echo "Resident memory added by dlopen + CreateAppControl (KiB; baseline: empty library + bare QObject):"
probe="$native/bench/aux-load-probe"
for side in plugin baseline; do
    printf '  %-9s %s\n' "$side" "$("$probe" "$side")"
done
