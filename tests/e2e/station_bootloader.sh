#!/usr/bin/env bash
# A station writes a combined package (image, then firmware through the boot loader) into
# boards that restart at the same moment, round after round: two boards, then four. Their
# boot loaders tell no identity, so a job must never take another board's port for its own:
# each board is programmed exactly once, by its own job, and holds the package's firmware.
set -euo pipefail
cli=$1
sim=$2
mkpkg=$3

source "$(dirname "$0")/lib.sh"

"$mkpkg" combined "$work/combined.qvk" --size-kib 8 --firmware-bytes 6000 --seed 5 > /dev/null
"$mkpkg" firmware "$work/firmware.qvk" --firmware-bytes 6000 --seed 5 > /dev/null
# Each comes back after its own pause, so that a board is often back before another that left
# at the same moment.
pauses=(0 1500 200 900 400)
for n in 1 2 3 4; do start_sim "b$n" --baud 0 --mcu "$(mcu "0$n")" --reboot-ms "${pauses[n]}"; done

# How often each board has been programmed so far.
declare -A programmed=([b1]=0 [b2]=0 [b3]=0 [b4]=0)

# round BOARDS...: one station run over these boards; each is checked afterwards.
round() {
    local ports=()
    for board in "$@"; do ports+=(--port "$VARNOW_SIM_PORTS/$board"); done
    local status=0
    timeout 180 "$cli" "${ports[@]}" station "$work/combined.qvk" --count "$#" \
        > "$work/round.out" 2> "$work/round.err" || status=$?
    [ "$status" -eq 0 ] || fail "a round over $* exited with $status: $(cat "$work/round.out" "$work/round.err")"
    for board in "$@"; do
        local after
        after=$(commands "$board" | grep -c '^pf 92a6$' || true)
        [ "$after" -eq "$((programmed[$board] + 1))" ] ||
            fail "board $board was programmed $((after - programmed[$board])) times in one round: $(cat "$work/round.out")"
        programmed[$board]=$after
        rm -f "$work/$board.firmware"
        local fd_name="ctl_$board"
        echo "save firmware $work/$board.firmware" >&"${!fd_name}"
        for _ in $(seq 100); do [ -s "$work/$board.firmware" ] && break; sleep 0.05; done
        # The package's firmware is its last 6000 bytes.
        tail -c 6000 "$work/combined.qvk" | cmp -s - "$work/$board.firmware" ||
            fail "board $board does not hold the package's firmware"
    done
}

for _ in 1 2 3 4; do round b1 b2; done
for _ in 1 2 3; do round b1 b2 b3 b4; done
# A board whose boot loader is never reached fails at its firmware, and says so: the step is
# the one the write's outcome names, as a command-line write's record has it.
start_sim b5 --baud 0 --mcu "$(mcu 05)" --ignore "reboot isp"
status=0
timeout 60 "$cli" --port "$VARNOW_SIM_PORTS/b5" station "$work/combined.qvk" --count 1 \
    > "$work/b5.out" 2> "$work/b5.err" || status=$?
[ "$status" -eq 1 ] || fail "a failed firmware exits with $status: $(cat "$work/b5.out")"
grep -q "firmware timed-out  failed at firmware: " "$work/b5.out" ||
    fail "a failed firmware is not told as the firmware step's: $(cat "$work/b5.out")"
echo "station through the boot loader: 7 rounds passed"
