# Shared by the scripts that start a PostgreSQL server of their own: the server's programs in
# $pgbin, a data folder in $pg (removed at the end), and as_pg to run them as an unprivileged
# user ("nobody" when the test runs as root). Source it after lib.sh.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -1)
[ -x "$pgbin/initdb" ] || fail "PostgreSQL's server is not installed (apt-get install postgresql)"
pg=$(mktemp -d)
[ "$(id -u)" = 0 ] && chown nobody "$pg"
as_pg() {
    if [ "$(id -u)" = 0 ]; then
        (cd "$pg" && runuser -u nobody -- "$@")
    else
        (cd "$pg" && "$@")
    fi
}
# init_pg: a new cluster in $pg/data whose user varnow is trusted.
init_pg() {
    as_pg "$pgbin/initdb" -D "$pg/data" -U varnow --auth=trust -E UTF8 --no-sync > /dev/null ||
        fail "initdb failed"
}
# start_pg: the server on a Unix socket in $pg alone (no TCP), numbered $port.
start_pg() {
    as_pg "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -t 60 \
        -o "-k $pg -c listen_addresses= -p $port -c fsync=off" start > /dev/null ||
        fail "the server did not start: $(tail -5 "$pg/server.log")"
}
# create_records_db: the empty database "records" on the server started, for records init.
create_records_db() {
    as_pg "$pgbin/createdb" -h "$pg" -p "$port" -U varnow records || fail "createdb failed"
}
stop_pg() { as_pg "$pgbin/pg_ctl" -D "$pg/data" -m fast -w stop > /dev/null 2>&1 || true; }
trap 'stop_pg; rm -rf "$pg"; cleanup' EXIT
