#!/usr/bin/env bash
# Starts or stops a Firebird 3 server on 127.0.0.1 for the network-path tests.
# "start" exports nothing; the tests read KV_FB_SERVER_* (see tests/support).
set -uo pipefail
state=${KV_FB_SERVER_STATE:-/tmp/kv-fbserver}
password=${KV_FB_SERVER_PASSWORD:-masterkey}
case "${1:-}" in
start)
    [ -x /usr/sbin/fbguard ] || { echo "firebird server not installed; network tests will skip"; exit 0; }
    if [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then exit 0; fi
    mkdir -p "$state" && chmod 0777 "$state"
    sec=/var/lib/firebird/3.0/system/security3.fdb
    echo "ALTER USER SYSDBA PASSWORD '$password' USING PLUGIN Srp; COMMIT;" \
        | FIREBIRD_LOCK=$state/lock isql-fb -q -user SYSDBA "$sec" >/dev/null 2>&1 || true
    rm -rf "$state/lock"
    mkdir -p /run/firebird3.0 && chown firebird:firebird /run/firebird3.0
    # The server keeps its own lock folder: the tests' FIREBIRD_LOCK is private to root.
    su firebird -s /bin/sh -c 'unset FIREBIRD_LOCK; exec /usr/sbin/fbguard -daemon -forever -pidfile '"$state"'/pid' || true
    for _ in $(seq 50); do
        (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && exit 0
        sleep 0.1
    done
    echo "firebird server did not start; network tests will skip"
    ;;
stop)
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null
    rm -f "$state/pid"
    ;;
*) echo "usage: firebird-server.sh start|stop"; exit 2 ;;
esac
exit 0
