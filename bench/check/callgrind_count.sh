#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# bench/per-op.sh, the way bench/callgrind.sh counts, against a hand count:
#
#   bench/check/callgrind_count.sh KNOWN_LOOP
#
# KNOWN_LOOP (aux-known-loop, known_loop.c) runs operations of three
# instructions each, beside a fixed cost in the measured window and a second
# thread's work before it. The count must be 3.0 whatever the number of
# operations, even one, where the fixed cost is 10,000 times the operation;
# and a program without the measured function must fail, not count nothing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
loop=${1:?usage: callgrind_count.sh KNOWN_LOOP}
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }

status=0
for n in 1 10 1000; do
    got=$("$here/../per-op.sh" "$n" "$loop" @N@) || { echo "FAIL: per-op.sh failed with N = $n"; status=1; continue; }
    if [[ $got == 3.0 ]]; then
        echo "PASS: N = $n: 3.0 instructions per operation"
    else
        echo "FAIL: N = $n: $got instructions per operation, 3 by hand"
        status=1
    fi
done

if got=$("$here/../per-op.sh" 10 "$(command -v true)" @N@ 2>/dev/null); then
    echo "FAIL: a program without aux_bench_measured_ops was counted: $got"
    status=1
else
    echo "PASS: a program without aux_bench_measured_ops is refused"
fi
exit "$status"
