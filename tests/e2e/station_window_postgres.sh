#!/usr/bin/env bash
# The station window on a PostgreSQL server of the test's own that stops while four boards are
# being written: the window's test is given the server's address and a script that stops it.
set -euo pipefail
cli=$1
window_tests=$2

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/pg_lib.sh"
port=5548
init_pg
start_pg
create_records_db
export VARNOW_TEST_RECORDS="postgresql://varnow@/records?host=$pg&port=$port"
VARNOW_RECORDS=$VARNOW_TEST_RECORDS "$cli" records init > /dev/null 2>&1 || fail "records init failed"

stop=$work/stop-server.sh
{
    echo "#!/usr/bin/env bash"
    declare -f as_pg
    echo "pg=$pg"
    echo "as_pg $pgbin/pg_ctl -D $pg/data -m fast -w stop > /dev/null"
} > "$stop"
chmod 700 "$stop"
export VARNOW_TEST_STOP_RECORDS=$stop
QT_QPA_PLATFORM=offscreen "$window_tests" aDatabaseStoppedMidRunShowsTheSpoolAndTheFiguresStillCount ||
    fail "the window's test failed"
