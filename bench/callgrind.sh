#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Instruction counts of one notification and one read, plugin and baseline,
# with debug output on and off, under callgrind. Unlike times they repeat
# from run to run.
#
#   bench/callgrind.sh [BUILD_DIR [COUNT]]     (default: build/default, 1000)
#
# Each figure is bench/per-op.sh over aux-bench-ops: the operations of every
# thread (app-common's delivery thread included, after a warm-up) in a run of
# 3 × COUNT operations less those of a run of COUNT, over 2 × COUNT, so that
# nothing but the operations themselves is counted (for a notification, the
# median of three such figures). Messages and records are swallowed.
#
# With ARMHF_BUILD (an armhf build tree with aux-bench-ops) and
# ARMHF_VALGRIND (the armhf valgrind's libexec/valgrind folder), as
# `./run bench arm` sets them, the armhf build's figures stand beside the
# native ones, counted the same way by the armhf callgrind under qemu-arm,
# with ARMHF_COUNT operations (default 200; the runs are 30 times slower).
# The goal, plugin / baseline at most 1.02, is judged on every ratio shown.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/default}
count=${2:-1000}
armhf_build=${ARMHF_BUILD:-}
armhf_count=${ARMHF_COUNT:-200}
goal=1.02
ops="$build/bench/aux-bench-ops"
[[ -x $ops ]] || { echo "callgrind.sh: $ops is not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }
if [[ -n $armhf_build ]]; then
    [[ -x $armhf_build/bench/aux-bench-ops ]] || { echo "callgrind.sh: $armhf_build/bench/aux-bench-ops is not built" >&2; exit 1; }
    [[ -n ${ARMHF_VALGRIND:-} ]] || { echo "callgrind.sh: ARMHF_BUILD needs ARMHF_VALGRIND" >&2; exit 1; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_HASH_SEED=0

# measure ARCH OP SIDE DEBUG: one figure into $work/ARCH.OP.SIDE.DEBUG.
# A notification's count moves a little with how app-common's thread and
# the QML thread happen to meet (a wait that blocks or finds its event
# posted), most on a loaded machine: its figure is the median of three.
measure() {
    local arch=$1 op=$2 side=$3 debug=$4 args=() out="$work/$1.$2.$3.$4" runs=1 i
    [[ $debug != off ]] || args=(nodebug)
    [[ $op != notify ]] || runs=3
    for ((i = 0; i < runs; ++i)); do
        if [[ $arch == armhf ]]; then
            ARMHF_VALGRIND=$ARMHF_VALGRIND bench/per-op.sh "$armhf_count" \
                "$armhf_build/bench/aux-bench-ops" "$op" "$side" @N@ "${args[@]}"
        else
            env -u ARMHF_VALGRIND bench/per-op.sh "$count" "$ops" "$op" "$side" @N@ "${args[@]}"
        fi
    done >"$out.runs" 2>"$out.log" || { cat "$out.log" >&2; return 0; }
    sort -n "$out.runs" | sed -n "$(((runs + 1) / 2))p" >"$out"
}

# Every figure at once, a few at a time: counts do not depend on the load,
# and the armhf ones take a minute each.
arches=(x86-64)
[[ -z $armhf_build ]] || arches+=(armhf)
parallel=${CALLGRIND_JOBS:-3}
for arch in "${arches[@]}"; do
    for op in notify read; do
        for side in plugin baseline; do
            for debug in on off; do
                while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
                measure "$arch" "$op" "$side" "$debug" &
            done
        done
    done
done
wait

figure() { cat "$work/$1" 2>/dev/null || true; }

printf '%-9s %-6s' "operation" "debug"
for arch in "${arches[@]}"; do
    printf ' %15s %9s %7s' "$arch plugin" "baseline" "ratio"
done
printf '   %s\n' "goal: plugin / baseline <= $goal"
status=0
for op in notify read; do
    for debug in on off; do
        printf '%-9s %-6s' "$op" "$debug"
        verdict=met
        for arch in "${arches[@]}"; do
            plugin=$(figure "$arch.$op.plugin.$debug")
            baseline=$(figure "$arch.$op.baseline.$debug")
            if [[ -z $plugin || -z $baseline ]]; then
                printf ' %15s %9s %7s' "failed" "" ""
                verdict="not judged"
                status=1
                continue
            fi
            ratio=$(awk -v a="$plugin" -v b="$baseline" 'BEGIN { printf "%.4f", a / b }')
            printf ' %15.0f %9.0f %7.3f' "$plugin" "$baseline" "$ratio"
            awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }' \
                || { [[ $verdict == "not judged" ]] || verdict="not met"; }
        done
        printf '   %s\n' "$verdict"
    done
done
echo "(instructions per operation: a run of 3N operations less a run of N, over 2N;"
printf ' N = %d on x86-64' "$count"
[[ -z $armhf_build ]] || printf ', %d on armhf (callgrind of armhf valgrind under qemu-arm)' "$armhf_count"
echo ")"
exit "$status"
