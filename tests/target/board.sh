#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# tests/target/board.sh BOARD_ENV [--live]
#
# Boots the emulated i.MX6Q SABRE Lite board (qemu-system-arm -M sabrelite:
# four Cortex-A9) on Debian's armhf kernel with the image tests/target/image.sh
# assembles, and exits 0 only when the board's /init reports that every step
# passed and the board reset itself. The console of each boot is kept as
# BUILD/target/console-TIME.log (console.log is the latest); a failure prints
# the console lines that show it. --live shows the console as it comes.
#
# BOARD_TIMEOUT (seconds, default 480) bounds the boot: past it QEMU is ended
# by its process id.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
env_file=$1
live=0
[[ ${2:-} != --live ]] || live=1
# shellcheck source=/dev/null
source "$env_file"
timeout=${BOARD_TIMEOUT:-480}

image=$("$here/image.sh" "$env_file")
work=$BUILD_DIR/target
stamp=$(date +%Y%m%d-%H%M%S)
log=$work/console-$stamp.log
run=$work/run
mkdir -p "$run"
ln -sfn "console-$stamp.log" "$work/console.log"

# Entropy for the kernel, through the device tree's /chosen node: without it
# the first getrandom() of a Qt program waits seconds for the pool to fill.
cp "$image/board.dtb" "$run/board.dtb"
# shellcheck disable=SC2046
fdtput -t bx "$run/board.dtb" /chosen rng-seed $(od -An -tx1 -N64 /dev/urandom)

# The console is the board's second UART (ttymxc1), QEMU's second -serial.
# -no-reboot: the board's reset, by /init or a kernel panic, ends QEMU.
start=$SECONDS
qemu-system-arm -M sabrelite -smp 4 -m 1G \
    -display none -monitor none -serial null -serial "file:$log" -no-reboot \
    -kernel "$image/vmlinuz" -dtb "$run/board.dtb" -initrd "$image/initrd" \
    -append "console=ttymxc1,115200 rdinit=/init panic=-1 quiet" \
    < /dev/null > "$run/qemu.out" 2>&1 &
qemu=$!
tail_pid=""
if ((live)); then
    tail -n +1 -F --pid="$qemu" "$log" 2>/dev/null &
    tail_pid=$!
fi

timed_out=0
while kill -0 "$qemu" 2>/dev/null; do
    if ((SECONDS - start >= timeout)); then
        timed_out=1
        kill "$qemu" 2>/dev/null || true
        sleep 2
        kill -9 "$qemu" 2>/dev/null || true
        break
    fi
    sleep 0.5
done
qemu_status=0
wait "$qemu" || qemu_status=$?
[[ -z $tail_pid ]] || wait "$tail_pid" 2>/dev/null || true
elapsed=$((SECONDS - start))

console=$(tr -d '\r' < "$log" 2>/dev/null || true)
result=$(grep -m1 '^board: result: ' <<< "$console" || true)

reason=""
if ((timed_out)); then
    reason="no reset within ${timeout} s: QEMU ended"
elif ((qemu_status != 0)); then
    reason="QEMU exited with status $qemu_status: $(tail -n 5 "$run/qemu.out")"
fi
if [[ -z $result ]]; then
    reason=${reason:-the board reset before /init reported a result}
elif [[ $result != "board: result: pass"* ]]; then
    reason=${reason:-${result#board: }}
fi

# The board installed the very files of the build's packages folder: the
# sums it printed are those of the files there, one for one.
shipped=$(cd "$PACKAGES_DIR" && sha256sum -- *.deb | awk '{ print $1, $2 }' | LC_ALL=C sort)
installed=$(sed -nE 's/^board: sha256: ([0-9a-f]{64}) (.+)$/\1 \2/p' <<< "$console" | LC_ALL=C sort)
if [[ -n $result && $installed != "$shipped" ]]; then
    reason=${reason:-"the packages on the board are not those of $PACKAGES_DIR: board: ${installed//$'\n'/, }; folder: ${shipped//$'\n'/, }"}
fi

if [[ -z $reason ]]; then
    ((live)) || grep -E '^board: (model|init|kernel|sha256|dpkg-dev|plugin|end |result)|^(Setting up|summary:|Totals:)' <<< "$console"
    echo "board.sh: the board passed in ${elapsed} s, with the packages of $PACKAGES_DIR; console: $log"
    exit 0
fi

{
    echo "board.sh: the board failed: $reason"
    echo "board.sh: console: $log"
    # The kernel's own complaints, then each failed step's own lines.
    grep -E 'Kernel panic|Oops|Unable to handle|BUG:|segfault|Attempted to kill init' <<< "$console" || true
    grep -E '^board: (model|result|FAIL )' <<< "$console" || true
    while read -r name; do
        echo "---- $name"
        body=$(awk -v name="$name" '$0 ~ "^board: begin " name ":" { on = 1; next }
                                    $0 ~ "^board: end " name ":" { print; on = 0 }
                                    on' <<< "$console")
        # QtTest's and Qt's failure lines where there are any, else the end.
        picked=$(grep -E 'FAIL!|Loc: |QWARN|[Ee]rror|failed|not found|Segmentation|Abort|Killed|^board: end' <<< "$body" || true)
        if (($(wc -l <<< "$picked") > 1)); then
            head -n 60 <<< "$picked"
        else
            tail -n 30 <<< "$body"
        fi
    done < <(sed -nE 's/^board: end ([^:]+): exit [1-9][0-9]*,.*/\1/p; s/^board: FAIL ([^:]+): .*/\1/p' <<< "$console" | awk '!seen[$0]++')
    if [[ -z $result ]]; then
        echo "---- the console's last lines"
        tail -n 30 <<< "$console"
    fi
} >&2
exit 1
