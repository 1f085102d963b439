#!/usr/bin/env bash
# Production records on a shared PostgreSQL server of the test's own (initdb and pg_ctl in a
# temporary folder, as an unprivileged user, on a Unix socket): two stations at once with four
# varno-sim boards each draw from one plan of eight rows, each row used exactly once and each
# board recorded once; then the server stops while four boards are being written: the boards
# finish, their records wait in the station's spool, and records sync sends them once the
# server is back.
set -euo pipefail
cli=$1
sim=$2
mkpkg=$3

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/pg_lib.sh"
port=5544
init_pg
start_pg
create_records_db
export VARNOW_RECORDS="postgresql://varnow@/records?host=$pg&port=$port"
# A database without the records is refused, and given them only by records init.
status=0
"$cli" records list > /dev/null 2> "$work/unmade.err" || status=$?
[ "$status" -eq 24 ] && grep -q "records init" "$work/unmade.err" ||
    fail "a database without the records was not refused: $status $(cat "$work/unmade.err")"
"$cli" records init > /dev/null 2>&1 || fail "records init failed"

"$mkpkg" kofs "$work/line.qvk" --size-kib 32 --name "line image" > /dev/null
{
    echo "wlan.ssid,wlan.key,ipv4.address"
    for n in 1 2 3 4 5 6 7 8; do echo "line-$n,wifi key $n,10.0.0.$n"; done
} > "$work/eight.csv"
"$cli" records plan load eight "$work/eight.csv" > /dev/null || fail "the plan was not loaded"

# Two stations at once, four boards each, one plan.
for s in 1 2; do
    for n in 1 2 3 4; do start_sim "s${s}n$n" --baud 0 --mcu "$(mcu "$s$n")"; done
done
station_on() {  # station_on LOG PORT-NAMES... (the rest of the station's options in $options)
    local log=$1
    shift
    local ports=()
    for name in "$@"; do ports+=(--port "$VARNOW_SIM_PORTS/$name"); done
    timeout 180 "$cli" "${ports[@]}" station "$work/line.qvk" "${options[@]}" --log "$log"
}
options=(--plan eight --count 4)
station_on "$work/s1.json" s1n1 s1n2 s1n3 s1n4 > /dev/null 2> "$work/s1.err" &
first=$!
station_on "$work/s2.json" s2n1 s2n2 s2n3 s2n4 > /dev/null 2> "$work/s2.err" &
second=$!
wait "$first" || fail "station 1 exited with $?: $(cat "$work/s1.err")"
wait "$second" || fail "station 2 exited with $?: $(cat "$work/s2.err")"

"$cli" --json records list > "$work/records.json"
"$cli" --json records plan show eight > "$work/plan.json"
python3 - "$work/records.json" "$work/plan.json" <<'PY' || fail "rows or records are not one a board"
import json, sys
records = [r for r in map(json.loads, open(sys.argv[1])) if r["event"] == "record"]
assert len(records) == 8, len(records)
assert len({r["mcu_id"] for r in records}) == 8, "a board recorded twice"
assert sorted(r["plan_line"] for r in records) == list(range(2, 10)), "a row used twice"
for r in records:
    assert r["outcome"] == "ok" and r["plan"] == "eight", r
    assert r["settings"]["wlan.ssid"] == "line-%d" % (r["plan_line"] - 1), r
    assert r["settings"]["wlan.key"] == "set", r
rows = [p for p in map(json.loads, open(sys.argv[2])) if p["event"] == "row"]
assert all(p["state"] == "used" for p in rows) and len(rows) == 8, rows
assert len({p["station"] for p in rows}) >= 1
PY
for name in s1n1 s2n4; do
    line=$(python3 -c 'import json,sys; print([r["plan_line"] for r in map(json.loads, open(sys.argv[1])) if r.get("mcu_id","").endswith(sys.argv[2])][0])' \
        "$work/records.json" "$(echo "$name" | tr -d sn)")
    "$cli" --port "$VARNOW_SIM_PORTS/$name" settings show 2> /dev/null |
        grep -q "^wlan.ssid: line-$((line - 1))$" || fail "board $name does not hold row $line"
done

# The server stops while four boards are written: nothing is lost.
{
    echo "wlan.ssid"
    for n in 1 2 3 4; do echo "more-$n"; done
} > "$work/more.csv"
"$cli" records plan load more "$work/more.csv" > /dev/null || fail "the second plan was not loaded"
"$mkpkg" kofs "$work/slow.qvk" --size-kib 64 --name "slow image" > /dev/null
for n in 1 2 3 4; do start_sim "m$n" --baud 115200 --mcu "$(mcu "e$n")"; done
options=(--plan more --count 4)
timeout 180 "$cli" --port "$VARNOW_SIM_PORTS/m1" --port "$VARNOW_SIM_PORTS/m2" \
    --port "$VARNOW_SIM_PORTS/m3" --port "$VARNOW_SIM_PORTS/m4" station "$work/slow.qvk" \
    --plan more --count 4 --log "$work/m.json" > /dev/null 2> "$work/m.err" &
middle=$!
for _ in $(seq 300); do
    "$cli" --json records plan show more 2> /dev/null | grep -q '"bound":4' && break
    sleep 0.1
done
"$cli" --json records plan show more | grep -q '"bound":4' ||
    fail "the four boards did not take their rows: $(cat "$work/m.err")"
[ -s "$work/m.json" ] && fail "a board ended before the server stopped: the test proves nothing"
stop_pg
wait "$middle" || fail "the station exited with $? while its database was away: $(cat "$work/m.err")"
grep -q "The records database cannot be reached" "$work/m.err" ||
    fail "the station did not say that its database went away: $(cat "$work/m.err")"
grep -q "4 records could not be stored and are kept in" "$work/m.err" ||
    fail "the station did not say where its records are: $(cat "$work/m.err")"
[ "$(wc -l < "$work/m.json.records-spool")" -eq 4 ] || fail "the spool does not hold four records"
[ "$(stat -c %a "$work/m.json.records-spool")" = 600 ] || fail "the spool is not its user's alone"
start_pg
"$cli" records sync --spool "$work/m.json.records-spool" > /dev/null 2> "$work/sync.err" ||
    fail "records sync exited with $?: $(cat "$work/sync.err")"
[ -e "$work/m.json.records-spool" ] && fail "the spool was kept after every record was sent"
"$cli" --json records list > "$work/all.json"
"$cli" --json records plan show more > "$work/more.json"
python3 - "$work/all.json" "$work/more.json" <<'PY' || fail "records were lost while the server was away"
import json, sys
records = [r for r in map(json.loads, open(sys.argv[1])) if r["event"] == "record"]
assert len(records) == 12, len(records)
more = [r for r in records if r["plan"] == "more"]
assert len(more) == 4 and all(r["outcome"] == "ok" for r in more), more
result = [p for p in map(json.loads, open(sys.argv[2])) if p["event"] == "result"][0]
assert result["used"] == 4, result
PY
"$cli" records sync --spool "$work/m.json.records-spool" > /dev/null 2>&1 ||
    fail "a second sync of nothing failed"

# While its database is away a station starts no new board, says so, and goes on once it is
# back.
printf 'wlan.ssid\nlast-1\nlast-2\n' > "$work/last.csv"
"$cli" records plan load last "$work/last.csv" > /dev/null || fail "the third plan was not loaded"
start_sim n1 --baud 0 --mcu "$(mcu f1)"
timeout 180 "$cli" --port "$VARNOW_SIM_PORTS/n1" --port "$VARNOW_SIM_PORTS/n2" station \
    "$work/line.qvk" --plan last --count 2 --log "$work/n.json" > /dev/null 2> "$work/n.err" &
late=$!
for _ in $(seq 300); do [ -s "$work/n.json" ] && break; sleep 0.1; done
[ -s "$work/n.json" ] || fail "the first board did not end: $(cat "$work/n.err")"
stop_pg
start_sim n2 --baud 0 --mcu "$(mcu f2)"
for _ in $(seq 300); do grep -q "cannot be reached" "$work/n.err" && break; sleep 0.1; done
grep -q "The records database cannot be reached" "$work/n.err" ||
    fail "the station did not say that it waits for its database: $(cat "$work/n.err")"
sleep 1
grep -q "/n2: writing" "$work/n.err" && fail "a board was started while the database was away"
start_pg
wait "$late" || fail "the station exited with $? after its database came back: $(cat "$work/n.err")"
grep -q "The records database is back" "$work/n.err" || fail "the station did not say it went on"
"$cli" --json records plan show last | grep -q '"used":2' || fail "the late board has no used row"

echo "records postgres: 8 passed, 0 failed"
