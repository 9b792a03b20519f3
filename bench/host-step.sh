#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# What aux-host itself costs per scenario step, beside the aux-host of the
# baseline commit (by default where this branch left main), built here:
#
#   bench/host-step.sh [BUILD_DIR]          (default: build/default)
#
# 1. Instructions per step, by callgrind, counted differentially: a run of
#    `--fast --quiet` over 3N steps (`aux 1`, `aux 0`, ...) less a run over
#    N, over 2N, with bench/host-step/quiet-client.qml, a client that only
#    registers (no screen to lay out, no handler). Less the plugin's own
#    notification (aux-bench-ops, debug output on, swallowed: the queued
#    hand-over, a QML handler, the stand-in's thread), what is left is
#    aux-host's own: its hooks, the timeline, the scenario runner and the
#    checks. Goal: at most 50,000.
#    The stand-in's quick hand-over (app_common_sim_set_quick_hand_over)
#    waits by looking: the instructions of those looks (SpinWait::until,
#    inclusive) are waiting, not work, and are taken off the counts, as a
#    sleep costs no instructions of the program.
# 2. A 100,000-step `--fast --quiet` scenario with this tree's sample screen
#    (host/sample/qml/AuxScreen.qml), the same file for both sides, so that
#    the screen's own work per signal is the same on each: what differs is
#    aux-host. Each side runs RUNS times in turn (A B A B ...), output to
#    /dev/null: the median wall time, CPU time (user and system, all threads)
#    and peak resident memory (GNU time). Goals: at most a third of the
#    baseline's wall time, at most 60 MB.
# 3. A pack of ten such files, with the same screen, once a side: its peak
#    resident memory. Goal: at most 60 MB, whatever the pack's size.
#
# BASELINE_REF: the commit to compare with (default: d8e9fe1, main before
# the step's cost was cut). Its sources are exported with git archive into
# build/host-step-baseline/src and its aux-host is built in
# build/host-step-baseline/build, once per commit.
# STEPS (default 2000) is N of the count (1.); RUNS (default 5) the runs of the long scenario (2.).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/default}
steps=${STEPS:-2000}
runs=${RUNS:-5}
long=100000
instructions_goal=50000
memory_goal_kib=$((60 * 1024))
host="$build/host/aux-host"
ops="$build/bench/aux-bench-ops"
for program in "$host" "$ops"; do
    [[ -x $program ]] || { echo "host-step.sh: $program is not built" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "host-step.sh: valgrind is not installed" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "host-step.sh: GNU time (/usr/bin/time) is not installed" >&2; exit 1; }

ref=${BASELINE_REF:-d8e9fe1}
ref=$(git rev-parse --verify "$ref^{commit}")
base=build/host-step-baseline
if [[ $(cat "$base/commit" 2>/dev/null) != "$ref" ]]; then
    echo "building the baseline's aux-host, commit ${ref:0:7}, in $base" >&2
    rm -rf "$base"
    mkdir -p "$base/src"
    git archive "$ref" | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE=Release -DAUX_BUILD_TESTS=OFF \
        -DAUX_BUILD_EXAMPLES=OFF -DAUX_BUILD_BENCH=OFF >"$base/configure.log" 2>&1 \
        || { cat "$base/configure.log" >&2; exit 1; }
    cmake --build "$base/build" -j"${JOBS:-6}" --target aux-host auxCtrl >"$base/build.log" 2>&1 \
        || { tail -30 "$base/build.log" >&2; exit 1; }
    echo "$ref" >"$base/commit"
fi
baseline="$base/build/host/aux-host"

# The screen both sides run the long scenarios with.
screen=host/sample/qml/AuxScreen.qml

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0

# scenario N: N steps of AUX connecting and disconnecting in turn.
scenario() {
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; ++i) printf "%d aux %d\n", i, i % 2 ? 0 : 1 }' >"$work/steps.$1.scenario"
    echo "$work/steps.$1.scenario"
}

# runs HOST ARG...: HOST's run as a scenario of aux steps ends, everything
# held (0) or nothing checked (4: no expect step), or says why it did not.
runs() {
    local status=0
    "$@" || status=$?
    ((status == 0 || status == 4))
}

# totals LABEL HOST N: callgrind's count of a whole run over N steps, less
# its waits that look rather than sleep.
totals() {
    local out="$work/callgrind.$1.$3" all waiting
    runs valgrind --tool=callgrind --callgrind-out-file="$out" "$2" --fast --quiet --app-common running \
        --scenario "$(scenario "$3")" bench/host-step/quiet-client.qml >/dev/null 2>"$out.log" \
        || { cat "$out.log" >&2; echo "host-step.sh: $2 failed over $3 steps" >&2; return 1; }
    all=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out")
    waiting=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null \
        | awk '/SpinWait::until</ { gsub(",", "", $1); sum += $1 } END { printf "%d", sum }')
    echo $((all - waiting)) >"$work/totals.$1.$3"
}

echo "aux-host per scenario step, this tree against the baseline ${ref:0:7}"
echo
totals current "$host" "$steps" &
totals current "$host" $((3 * steps)) &
totals baseline "$baseline" "$steps" &
totals baseline "$baseline" $((3 * steps)) &
bench/per-op.sh 1000 "$ops" notify plugin @N@ >"$work/plugin" &
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
((failed == 0)) || exit 1
plugin=$(cat "$work/plugin")
per_step() {
    awk -v a="$(cat "$work/totals.$1.$steps")" -v b="$(cat "$work/totals.$1.$((3 * steps))")" -v n="$steps" \
        'BEGIN { printf "%.0f", (b - a) / (2 * n) }'
}
current=$(per_step current)
previous=$(per_step baseline)
own=$(awk -v a="$current" -v p="$plugin" 'BEGIN { printf "%.0f", a - p }')
previous_own=$(awk -v a="$previous" -v p="$plugin" 'BEGIN { printf "%.0f", a - p }')
verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "not met"; fi; }
printf '%-44s %12s %12s\n' "instructions per step (callgrind)" "this tree" "baseline"
printf '%-44s %12s %12s\n' "  whole step, quiet client" "$current" "$previous"
printf '%-44s %12.0f %12.0f\n' "  the plugin's notification (aux-bench-ops)" "$plugin" "$plugin"
printf '%-44s %12s %12s   goal: <= %d, %s\n' "  aux-host's own" "$own" "$previous_own" \
    "$instructions_goal" "$(verdict "$own <= $instructions_goal")"
echo "  (a run of $((3 * steps)) steps less a run of $steps, over $((2 * steps)); the plugin's figure from"
echo "   1000 and 3000 notifications, debug output on, messages and records swallowed)"
echo

# 2. The long scenario, each side in turn.
long_scenario=$(scenario "$long")
for ((i = 0; i < runs; ++i)); do
    for side in current baseline; do
        program=$host
        [[ $side == current ]] || program=$baseline
        runs /usr/bin/time -f '%e %M %U %S' -o "$work/time.$side.$i" "$program" --fast --quiet --app-common running \
            --scenario "$long_scenario" "$screen" >/dev/null 2>"$work/run.$side.log" \
            || { cat "$work/run.$side.log" >&2; echo "host-step.sh: $program failed over $long steps" >&2; exit 1; }
    done
done
# GNU time's figures are its file's last line: a status other than 0 comes first.
figures() { tail -n 1 "$1"; }
median() { # FIELD SIDE
    for ((i = 0; i < runs; ++i)); do figures "$work/time.$2.$i" | cut -d' ' -f"$1"; done | sort -n | sed -n "$(((runs + 1) / 2))p"
}
cpu_median() { # SIDE: user and system time added, the median of the runs
    for ((i = 0; i < runs; ++i)); do figures "$work/time.$1.$i" | awk '{ printf "%.2f\n", $3 + $4 }'; done | sort -n | sed -n "$(((runs + 1) / 2))p"
}
seconds=$(median 1 current)
previous_seconds=$(median 1 baseline)
kib=$(median 2 current)
previous_kib=$(median 2 baseline)
ratio=$(awk -v a="$seconds" -v b="$previous_seconds" 'BEGIN { printf "%.3f", a / b }')
printf '%-44s %12s %12s\n' "$long steps, --fast --quiet, this sample screen" "this tree" "baseline"
printf '%-44s %12s %12s   ratio %s, goal: <= 0.333, %s\n' "  wall time, median of $runs (s)" "$seconds" "$previous_seconds" \
    "$ratio" "$(verdict "$ratio <= 1 / 3")"
printf '%-44s %12s %12s\n' "  CPU time, user and system, median (s)" "$(cpu_median current)" "$(cpu_median baseline)"
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '%-44s %12s %12s   goal: <= 60 MB, %s\n' "  peak resident memory (MB)" "$(mb "$kib")" "$(mb "$previous_kib")" \
    "$(verdict "$kib <= $memory_goal_kib")"
echo "  (wall time: the steps wait on one another's hand-over between two threads, so a"
echo "   machine whose CPUs are all busy narrows the gap; CPU time is the work done)"
echo

# 3. Ten such files in one run: one file's steps are held at a time.
pack=()
for ((i = 0; i < 10; ++i)); do
    cp "$long_scenario" "$work/pack.$i.scenario"
    pack+=(--scenario "$work/pack.$i.scenario")
done
for side in current baseline; do
    program=$host
    [[ $side == current ]] || program=$baseline
    runs /usr/bin/time -f '%e %M' -o "$work/pack.$side" "$program" --fast --quiet --app-common running "${pack[@]}" "$screen" \
        >/dev/null 2>"$work/pack.$side.log" \
        || { cat "$work/pack.$side.log" >&2; echo "host-step.sh: $program failed over the pack" >&2; exit 1; }
done
pack_kib=$(figures "$work/pack.current" | cut -d' ' -f2)
printf '%-44s %12s %12s\n' "ten files of $long steps, one run" "this tree" "baseline"
printf '%-44s %12s %12s\n' "  wall time (s)" "$(figures "$work/pack.current" | cut -d' ' -f1)" \
    "$(figures "$work/pack.baseline" | cut -d' ' -f1)"
printf '%-44s %12s %12s   goal: <= 60 MB, %s\n' "  peak resident memory (MB)" "$(mb "$pack_kib")" \
    "$(mb "$(figures "$work/pack.baseline" | cut -d' ' -f2)")" "$(verdict "$pack_kib <= $memory_goal_kib")"
echo "  (memory: the largest resident set of the run; most of it is Qt and the screen;"
echo "   what grows with a file's length is its steps, held once, one file at a time)"
