#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Instructions per operation of a program under callgrind, counted
# differentially:
#
#   bench/per-op.sh N PROGRAM [ARG...]
#
# PROGRAM runs twice, with every ARG spelled @N@ replaced by N and then by
# 3N. In each run callgrind counts from the entry of aux_bench_measured_ops
# to its return (the dump's totals: line), and the figure printed is the
# difference of the two counts over 2N, to a tenth of an instruction.
#
# Only the difference is the cost of N operations alone. One dump divided by
# N also holds what the measured window costs once (the call, the first and
# the last hand-over, a thread's wake-up); and the dump's summary: line
# further holds what other threads did before the window, which
# --zero-before does not clear (2.3 M instructions in aux-bench-ops, from
# its start-up). bench/check/known_loop.c shows both.
#
# ARMHF_VALGRIND=DIR: the callgrind tool of the armhf valgrind whose
# libexec/valgrind folder is DIR (./run unpacks it), under qemu-arm -L /,
# for a program of the armhf build.
set -euo pipefail

(($# >= 2)) || { echo "usage: per-op.sh N PROGRAM [ARG...]" >&2; exit 2; }
count=$1
shift
[[ $count =~ ^[1-9][0-9]*$ ]] || { echo "per-op.sh: N must be a positive number, got '$count'" >&2; exit 2; }

callgrind=(valgrind --tool=callgrind)
if [[ -n ${ARMHF_VALGRIND:-} ]]; then
    tool=$ARMHF_VALGRIND/callgrind-arm-linux
    [[ -x $tool ]] || { echo "per-op.sh: no armhf callgrind at $tool" >&2; exit 1; }
    # The tool itself, as the launcher (an armhf program too) would start
    # it: it refuses to start unless a launcher is named, and it preloads
    # memcheck's malloc unless told its own name. Under qemu-arm, which
    # thread takes valgrind's lock next depends on the host's timing, and
    # notifications varied by 2 % from run to run; --fair-sched hands it
    # over in turn, and they repeat to 0.1 %.
    callgrind=(env VALGRIND_LIB="$ARMHF_VALGRIND" VALGRIND_LAUNCHER="$ARMHF_VALGRIND/../../bin/valgrind"
        qemu-arm -L / "$tool" --tool=callgrind --fair-sched=yes)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The totals: of one run of the program with n operations.
totals() {
    local n=$1 out="$work/callgrind.$1" args=() arg
    shift
    for arg in "$@"; do
        args+=("${arg//@N@/$n}")
    done
    "${callgrind[@]}" --zero-before=aux_bench_measured_ops --dump-after=aux_bench_measured_ops \
        --callgrind-out-file="$out" "${args[@]}" >"$out.log" 2>&1 \
        || { cat "$out.log" >&2; echo "per-op.sh: $* failed with $n operations" >&2; return 1; }
    [[ -f $out.1 ]] || { echo "per-op.sh: no dump of aux_bench_measured_ops from $1" >&2; return 1; }
    sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out.1"
}

# Both runs at once: each is one process, and the counts do not depend on
# what else the machine does.
totals "$count" "$@" >"$work/once" &
once=$!
totals $((3 * count)) "$@" >"$work/thrice" &
thrice=$!
wait "$once" && wait "$thrice"
awk -v a="$(cat "$work/once")" -v b="$(cat "$work/thrice")" -v n="$count" \
    'BEGIN { if (a == "" || b == "" || b < a) exit 1; printf "%.1f\n", (b - a) / (2 * n) }' \
    || { echo "per-op.sh: the dumps hold no counts that grow with N" >&2; exit 1; }
