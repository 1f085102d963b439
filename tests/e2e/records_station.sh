#!/usr/bin/env bash
# Production records in the default SQLite file, against three varno-sim boards on real
# pseudo-terminals: a station takes each board's row from a plan loaded into the database (one
# row a board, used once it verified), every board is on record with its plan line and without
# its Wi-Fi key, and `station --once` refuses boards on record with the same image before
# anything is written to them.
set -euo pipefail
cli=$1
sim=$2
mkpkg=$3

source "$(dirname "$0")/lib.sh"
umask 000

"$mkpkg" kofs "$work/line.qvk" --size-kib 32 --name "line image" > /dev/null
for board in a b c; do
    start_sim "$board" --baud 0 --mcu "$(mcu "${board}${board}")"
done
cat > "$work/plan.csv" <<CSV
wlan.ssid,wlan.key,ipv4.address
line-1,first wifi key,10.0.0.1
line-2,second wifi key,10.0.0.2
line-3,third wifi key,10.0.0.3
line-4,fourth wifi key,10.0.0.4
CSV
"$cli" records plan load line "$work/plan.csv" > /dev/null || fail "the plan was not loaded"
db=$XDG_DATA_HOME/VarnoW/records.sqlite
[ "$(stat -c %a "$db")" = 600 ] || fail "the records file is not its user's alone"
[ "$(stat -c %a "$(dirname "$db")")" = 700 ] || fail "the records folder is not its user's alone"

station() { timeout 120 "$cli" station "$work/line.qvk" "$@"; }
station --plan line --count 3 --log "$work/log.json" > "$work/station.out" 2> "$work/station.err" ||
    fail "the station exited with $?: $(cat "$work/station.err")"
grep -q "^Rows of plan line: free 4, bound to a board 0, used 0.$" "$work/station.err" ||
    fail "the station did not say at start how the plan's rows stand: $(cat "$work/station.err")"

"$cli" --json records list > "$work/records.json"
"$cli" --json records plan show line > "$work/plan.json"
python3 - "$work/records.json" "$work/plan.json" <<'PY' || fail "the records do not tell each board once with its row"
import json, sys
records = [r for r in map(json.loads, open(sys.argv[1])) if r["event"] == "record"]
assert len(records) == 3, records
assert sorted(r["mcu_id"][-2:] for r in records) == ["aa", "bb", "cc"], records
lines = sorted(r["plan_line"] for r in records)
assert len(set(lines)) == 3 and all(2 <= l <= 5 for l in lines), lines
for r in records:
    assert r["operation"] == "station" and r["outcome"] == "ok" and r["result"] == "verified", r
    assert r["plan"] == "line" and r["settings"]["wlan.key"] == "set", r
    assert r["settings"]["wlan.ssid"] == "line-%d" % (r["plan_line"] - 1), r
    assert len(r["image_sha1"]) == 40 and r["package"] == "line.qvk", r
result = [p for p in map(json.loads, open(sys.argv[2])) if p["event"] == "result"][0]
assert (result["free"], result["bound"], result["used"]) == (1, 0, 3), result
PY
# Each board holds the row the records name.
for board in a b c; do
    line=$(python3 -c 'import json,sys; print([r["plan_line"] for r in map(json.loads, open(sys.argv[1])) if r.get("mcu_id","").endswith(sys.argv[2])][0])' \
        "$work/records.json" "$board$board")
    "$cli" --port "$VARNOW_SIM_PORTS/$board" settings show 2> /dev/null |
        grep -q "^wlan.ssid: line-$((line - 1))$" || fail "board $board does not hold row $line"
done
for key in "first wifi key" "second wifi key" "third wifi key"; do
    grep -qa "$key" "$db" && fail "a used row's Wi-Fi key ($key) is still in the database"
done

# --once: the boards are on record with this image, so nothing is written to them. They are
# skipped, not failed: no failure on the lines, in the summary or in the records.
before=$(commands a | wc -l)
failures=$("$cli" --json records list --outcome failed | grep -c '"event":"record"' || true)
status=0
station --once --count 3 > "$work/once.out" 2> "$work/once.err" || status=$?
[ "$status" -eq 0 ] || fail "station --once over written boards exits with $status, not 0"
[ "$(grep -c "skipped: The product .* is on record as written with this image" "$work/once.out")" -eq 3 ] ||
    fail "--once did not skip every board: $(cat "$work/once.out")"
grep -q "skipped: 3" "$work/once.out" || fail "the summary does not count the skipped boards"
[ "$("$cli" --json records list --outcome failed | grep -c '"event":"record"' || true)" -eq "$failures" ] ||
    fail "a skipped board was recorded as a failed write"
commands a | tail -n +"$((before + 1))" | grep -qE "^(erase|recv|reboot)" &&
    fail "--once wrote to a board on record"

# A plan that runs out names itself in the refusal of the boards left without a row.
printf 'wlan.ssid\nonly-row\n' > "$work/short.csv"
"$cli" records plan load short "$work/short.csv" > /dev/null || fail "the short plan was not loaded"
status=0
station --plan short --skip-unchanged --count 3 > "$work/short.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a station over an exhausted plan exits with $status, not 1"
[ "$(grep -c "Plan short has no row left for the product with MCU id" "$work/short.out")" -eq 2 ] ||
    fail "the boards left without a row are not told which plan ran out: $(cat "$work/short.out")"

# A board that tells no MCU id could be any board: it draws no row and nothing is written.
start_sim d --baud 0 --no-mcu-id
status=0
timeout 120 "$cli" --port "$VARNOW_SIM_PORTS/d" station "$work/line.qvk" --plan line --count 1 \
    > "$work/noid.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a station with an id-less board exits with $status, not 1"
grep -q "told no valid MCU id" "$work/noid.out" || fail "no clear refusal: $(cat "$work/noid.out")"
commands d | grep -qE "^(erase|recv|reboot)" && fail "an id-less board was written"
"$cli" --json records plan show line | grep -q '"free":1' ||
    fail "an id-less board took a plan row: $("$cli" --json records plan show line)"

# A station refuses to start without its records database.
status=0
"$cli" --records "$work/line.qvk/records.sqlite" station "$work/line.qvk" --count 1 \
    > /dev/null 2> "$work/norecords.err" || status=$?
[ "$status" -eq 24 ] || fail "a station without its records exits with $status, not 24"
grep -q "^error: The records database .* cannot be used" "$work/norecords.err" ||
    fail "no clear error: $(cat "$work/norecords.err")"

echo "records station: 10 passed, 0 failed"
