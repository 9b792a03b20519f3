#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# The --html page of a large run: a pack of 1,000 scenario files of about
# 100 events each (100,000 timeline events in all), against a client that
# only registers (bench/host-step/quiet-client.qml):
#
#   bench/html-report.sh [BUILD_DIR]          (default: build/default)
#
# 1. Writing it: the run with `--html` and without, RUNS times each (default
#    5) in turn, A B A B ...: the median wall times; goal: with the page at
#    most 1.2 times without.
# 2. Its size; goal: at most 4 MB.
# 3. Opening it in Debian's Chromium, headless (bench/html-open.mjs): the
#    median of RUNS opens, from navigation to the page's first view drawn;
#    goal: under 2 s.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

dir=${1:-build/default}
host=$(realpath "$dir/host/aux-host")
client=$(realpath bench/host-step/quiet-client.qml)
runs=${RUNS:-5}
size_goal=$((4 * 1024 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Each file: 12 notifications, each heard, and one expectation.
mkdir "$work/pack"
for ((i = 0; i < 1000; ++i)); do
    awk 'BEGIN { print "0 settle"; for (i = 0; i < 12; ++i) printf "0 aux %d\n", i % 2 ? 0 : 1; print "0 settle"; print "0 expect read 0" }' \
        >"$work/pack/$(printf 'f%04d' "$i").scenario"
done

wall() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "html-report.sh: $* failed" >&2; return 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
run() { "$host" --fast --quiet --app-common running --scenario "$work/pack" "$@" "$client"; }

: >"$work/with" && : >"$work/without"
for ((r = 0; r < runs; ++r)); do
    wall run --html "$work/pack.html" >>"$work/with"
    wall run >>"$work/without"
done
with=$(median <"$work/with")
without=$(median <"$work/without")
events=$(run --timeline "$work/pack.jsonl" >/dev/null 2>&1; wc -l <"$work/pack.jsonl")
bytes=$(stat -c %s "$work/pack.html")
opened=$(node bench/html-open.mjs "$work/pack.html" "$runs")

echo "aux-host --html: a pack of 1,000 files, $events timeline events ($runs runs each, medians)"
awk -v a="$with" -v b="$without" -v bytes="$bytes" -v goal="$size_goal" -v ms="$opened" 'BEGIN {
    r = a / b
    printf "  %-30s %7.3f s with --html, %7.3f s without: %.2fx (goal: at most 1.2x) %s\n",
           "writing the page", a / 1e6, b / 1e6, r, r <= 1.2 ? "met" : "NOT MET"
    printf "  %-30s %7.2f MB (goal: at most %.0f MB) %s\n", "the page", bytes / 1048576, goal / 1048576,
           bytes <= goal ? "met" : "NOT MET"
    printf "  %-30s %7d ms (goal: under 2000 ms) %s\n", "first view in headless Chromium", ms, ms < 2000 ? "met" : "NOT MET"
}'
