#!/usr/bin/env bash
# A records database reached over TCP, as a line reaches a shared server: the test's own server
# on loopback takes TLS connections only, with a certificate the test makes. An address without
# sslmode gets TLS; one naming a root certificate verifies the server against it and refuses a
# server its root did not sign; sslmode=disable is warned of and, here, refused by the server.
set -euo pipefail
cli=$1
sim=$2

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/pg_lib.sh"
# A TCP port nobody holds now (two test runs on one machine never meet on it).
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# A root of the test's own, the server's certificate signed by it for 127.0.0.1, and a second
# root that signed nothing of this server's.
certs=$work/certs
mkdir -p "$certs"
make_root() {
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$certs/$1.key" -out "$certs/$1.pem" \
        -subj "/CN=$1" -days 2 2> /dev/null
}
make_root root
make_root stranger
openssl req -newkey rsa:2048 -nodes -keyout "$pg/server.key" -out "$certs/server.csr" \
    -subj "/CN=127.0.0.1" 2> /dev/null
printf 'subjectAltName=IP:127.0.0.1\n' > "$certs/server.ext"
openssl x509 -req -in "$certs/server.csr" -CA "$certs/root.pem" -CAkey "$certs/root.key" \
    -CAcreateserial -out "$pg/server.pem" -days 2 -extfile "$certs/server.ext" 2> /dev/null
chmod 600 "$pg/server.key"
[ "$(id -u)" = 0 ] && chown -R nobody "$pg"

init_pg
# TCP only with TLS; a connection without it finds no entry and is refused.
cat > "$pg/data/pg_hba.conf" <<HBA
local all all trust
hostssl all all 127.0.0.1/32 trust
HBA
as_pg "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -t 60 \
    -o "-k $pg -c listen_addresses=127.0.0.1 -p $port -c fsync=off -c ssl=on \
        -c ssl_cert_file=$pg/server.pem -c ssl_key_file=$pg/server.key" start > /dev/null ||
    fail "the server did not start: $(tail -5 "$pg/server.log")"
create_records_db

tcp="postgresql://varnow@127.0.0.1:$port/records"
# records_init NAME ADDRESS: records init's exit status, its errors in $work/NAME.err.
records_init() {
    local status=0
    VARNOW_RECORDS=$2 "$cli" records init > /dev/null 2> "$work/$1.err" || status=$?
    echo "$status"
}

[ "$(records_init plain "$tcp")" -eq 0 ] ||
    fail "an address without sslmode did not reach a TLS-only server: $(cat "$work/plain.err")"
grep -q "sslmode" "$work/plain.err" && fail "TLS asked for by default was warned of"

[ "$(records_init verified "$tcp?sslrootcert=$certs/root.pem")" -eq 0 ] ||
    fail "the server signed by the named root was not taken: $(cat "$work/verified.err")"

status=$(records_init stranger "$tcp?sslrootcert=$certs/stranger.pem")
[ "$status" -eq 24 ] || fail "a server the named root did not sign was taken: $status"
grep -qi "certificate" "$work/stranger.err" ||
    fail "the refusal does not say it is the certificate: $(cat "$work/stranger.err")"

status=$(records_init clear "$tcp?sslmode=disable")
[ "$status" -eq 24 ] || fail "a connection without TLS was taken: $status"
grep -q "sslmode=disable" "$work/clear.err" ||
    fail "sslmode=disable was not warned of: $(cat "$work/clear.err")"
echo "ok"
