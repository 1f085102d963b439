#!/usr/bin/env bash
# The records benchmark: what drawing a plan row and storing a record add to one board, in the
# SQLite file and on a local PostgreSQL server started here (in a temporary folder, as an
# unprivileged user, on a Unix socket, with its default durability) and stopped after.
#   bench/records.sh BUILD-FOLDER [--boards N]
set -euo pipefail
build=$1
shift
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -1)
pg=$(mktemp -d)
as_pg() {
    if [ "$(id -u)" = 0 ]; then (cd "$pg" && runuser -u nobody -- "$@"); else (cd "$pg" && "$@"); fi
}
[ "$(id -u)" = 0 ] && chown nobody "$pg"
trap 'as_pg "$pgbin/pg_ctl" -D "$pg/data" -m fast -w stop > /dev/null 2>&1 || true; rm -rf "$pg"' EXIT
as_pg "$pgbin/initdb" -D "$pg/data" -U varnow --auth=trust -E UTF8 > /dev/null
as_pg "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w \
    -o "-k $pg -c listen_addresses= -p 5545" start > /dev/null
as_pg "$pgbin/createdb" -h "$pg" -p 5545 -U varnow records
"$build/bench/records-benchmark" "$@" "postgresql://varnow@/records?host=$pg&port=5545"
