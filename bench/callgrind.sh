#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Instruction counts of one notification and one read, plugin and baseline,
# with debug output on and off, under callgrind. Unlike times they repeat
# from run to run.
#
#   bench/callgrind.sh [BUILD_DIR [COUNT]]     (default: build/default, 1000)
#
# Each count is the callgrind dump of exactly COUNT operations of
# aux-bench-ops (every thread, app-common's delivery thread included, after
# a warm-up), divided by COUNT. Messages and records are swallowed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/default}
count=${2:-1000}
ops="$build/bench/aux-bench-ops"
[[ -x $ops ]] || { echo "callgrind.sh: $ops is not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {
    local out="$work/$1.$2.$3" debug=()
    [[ $3 != off ]] || debug=(nodebug)
    QT_HASH_SEED=0 valgrind --tool=callgrind --zero-before=aux_bench_measured_ops \
        --dump-after=aux_bench_measured_ops --callgrind-out-file="$out" \
        "$ops" "$1" "$2" "$count" "${debug[@]}" >"$work/log" 2>&1 \
        || { cat "$work/log" >&2; return 1; }
    local summary
    summary=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out.1")
    echo $((summary / count))
}

printf '%-14s %-6s %12s %12s %8s\n' "operation" "debug" "plugin" "baseline" "ratio"
for op in notify read; do
    for debug in on off; do
        plugin=$(instructions "$op" plugin "$debug")
        baseline=$(instructions "$op" baseline "$debug")
        printf '%-14s %-6s %12d %12d %8.3f\n' "$op" "$debug" "$plugin" "$baseline" \
            "$(awk -v a="$plugin" -v b="$baseline" 'BEGIN { print a / b }')"
    done
done
echo "(instructions per operation, $count operations per run)"
