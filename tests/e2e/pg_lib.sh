# Shared by the scripts that start a PostgreSQL server of their own: the server's programs in
# $pgbin, a data folder in $pg (removed at the end), and as_pg to run them as an unprivileged
# user ("nobody" when the test runs as root). Source it after lib.sh.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -1)
[ -x "$pgbin/initdb" ] || fail "PostgreSQL's server is not installed (apt-get install postgresql)"
pg=$(mktemp -d)
as_pg() {
    if [ "$(id -u)" = 0 ]; then
        (cd "$pg" && runuser -u nobody -- "$@")
    else
        (cd "$pg" && "$@")
    fi
}
stop_pg() { as_pg "$pgbin/pg_ctl" -D "$pg/data" -m fast -w stop > /dev/null 2>&1 || true; }
trap 'stop_pg; rm -rf "$pg"; cleanup' EXIT
