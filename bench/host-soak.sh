#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# aux-host over a long day, and what its JUnit report costs:
#
#   bench/host-soak.sh [BUILD_DIR]          (default: build/default)
#
# 1. The console: STEPS (default 1,000,000) `aux N` steps fed through
#    standard input to `aux-host --interactive --quiet`, with the bundled
#    sample screen. Resident memory is read every second; goal: the highest
#    after warm-up (the first tenth of the samples, 5 s at least) at most 10 MB above the
#    level warm-up ended at.
# 2. A screen that reads the controller as fast as it can
#    (bench/host-soak/fast-reader.qml), for SECONDS (default 60): the same
#    goal.
# 3. The JUnit report's cost: a scenario of 3,000 expectations and a pack of
#    1,000 files, each run RUNS times (default 5) with `--junit` and without
#    in turn, A B A B ...: the median wall time of each; goal: with the
#    report at most 1.5 times without.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

dir=${1:-build/default}
host=$(realpath "$dir/host/aux-host")
qml=$(realpath bench/host-soak/fast-reader.qml)
steps=${STEPS:-1000000}
seconds=${SECONDS_RUN:-60}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

# Samples the resident memory of pid $1 every second while it lives, one
# figure (KiB) a line, into file $2; after $3 seconds (if given) it is
# ended with SIGTERM.
sample() {
    local pid=$1 out=$2 limit=${3:-0} n=0 kib
    while kill -0 "$pid" 2>/dev/null; do
        kib=$(rss_kib "$pid")
        [[ -n $kib ]] && echo "$kib" >>"$out"
        sleep 1
        n=$((n + 1))
        if ((limit > 0 && n >= limit)); then
            kill -TERM "$pid" 2>/dev/null || true
            break
        fi
    done
    wait "$pid" 2>/dev/null || true
}

# The verdict of one soak from its samples: warm-up is the first tenth.
verdict() {
    local name=$1 file=$2
    awk -v name="$name" '
        { v[NR] = $1 }
        END {
            if (NR < 10) { printf "%-34s too short to judge (%d samples)\n", name, NR; exit }
            w = int(NR / 10); if (w < 5) w = 5; warm = v[w]; top = warm
            for (i = w; i <= NR; ++i) if (v[i] > top) top = v[i]
            grow = (top - warm) / 1024
            printf "%-34s %6.1f MB after warm-up, %6.1f MB at most, %6.1f MB at the end: +%.1f MB (goal: at most +10 MB) %s\n",
                   name, warm / 1024, top / 1024, v[NR] / 1024, grow, grow <= 10 ? "met" : "NOT MET"
        }' "$file"
}

echo "aux-host soak: resident memory (read every second)"

awk -v n="$steps" 'BEGIN { for (i = 0; i < n; ++i) print "aux " (i % 3); print "quit" }' >"$work/steps"
"$host" --interactive --quiet <"$work/steps" >/dev/null 2>&1 &
sample $! "$work/console"
verdict "console, $steps steps" "$work/console"

# At the console, so that it runs until it is ended: standard input stays open.
sleep $((seconds + 30)) | "$host" --app-common running --interactive --quiet "$qml" >/dev/null 2>&1 &
sample $! "$work/screen" "$seconds"
verdict "fast-reading screen, $seconds s" "$work/screen"

echo
echo "aux-host --junit: wall time with the report and without ($runs runs each, A B A B ..., medians)"
awk 'BEGIN { for (i = 0; i < 3000; ++i) print "0 expect read 0" }' >"$work/big.scenario"
mkdir "$work/pack"
for ((i = 0; i < 1000; ++i)); do
    printf '0 expect read 0\n' >"$work/pack/$(printf 'f%04d' "$i").scenario"
done

# The wall time of one run, in microseconds; a run that does not end with 0
# stops the benchmark: a program that fails at once would look cheap.
wall() {
    local start end status=0
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    if ((status != 0)); then
        echo "bench/host-soak.sh: exit $status from $*" >&2
        return 1
    fi
    echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for input in big.scenario pack; do
    : >"$work/with" && : >"$work/without"
    for ((r = 0; r < runs; ++r)); do
        wall "$host" --app-common running --scenario "$work/$input" --junit "$work/report.xml" >>"$work/with"
        wall "$host" --app-common running --scenario "$work/$input" >>"$work/without"
    done
    with=$(median <"$work/with")
    without=$(median <"$work/without")
    name=$([[ $input == pack ]] && echo "a pack of 1,000 files" || echo "3,000 expectations")
    awk -v name="$name" -v a="$with" -v b="$without" 'BEGIN {
        r = a / b
        printf "%-34s %7.3f s with --junit, %7.3f s without: %.2fx (goal: at most 1.5x) %s\n",
               name, a / 1e6, b / 1e6, r, r <= 1.5 ? "met" : "NOT MET"
    }'
done
