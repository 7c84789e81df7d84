#!/usr/bin/env bash
# Ends the real program with a termination signal on a demo program folder under a virtual X
# server: SIGTERM while a new lot's points are being entered, then SIGINT and SIGHUP. Each run
# must end within 5 s with exit code 0, through the window's close (the view state is saved
# to the settings file), with the work folder emptied and no part of the lot in the database.
# Usage: SignalEndTest.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: SignalEndTest.sh BUILD_DIR}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/lock}
mkdir -p "$FIREBIRD_LOCK"
BUILD_DIR="$build" "$root/scripts/make-demo-folder.sh" "$work/demo" > "$work/demo.log" 2>&1 \
    || { cat "$work/demo.log" >&2; exit 1; }
db="$work/demo/Data/Kv.db"

rows() {
    printf 'SELECT COUNT(*) FROM %s;\n' "$1" | isql-fb -q -user SYSDBA "$db" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ {print $1}'
}
lots_before=$(rows LOTS)
points_before=$(rows LOTS_POINTS)
[ -n "$lots_before" ] && [ "$lots_before" -gt 0 ] || { echo "the demo database has no lots" >&2; exit 1; }

cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
# Starts the program, waits until it is ready (and, with points, until they are entered),
# sends the signal and reports the exit code and how long the end took.
set -u
demo=$1 signal=$2 points=$3 log=$4
if [ -n "$points" ]; then
    KV_TEST_NEW_LOT_POINTS="$points" "$demo/Kvadrum" > "$log" 2>&1 &
else
    "$demo/Kvadrum" > "$log" 2>&1 &
fi
pid=$!
ready=0
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -n "$points" ]; then
        grep -q "point input open, 3 points" "$log" && ready=1
    else
        xwininfo -root -tree 2>/dev/null | grep -q '"Квадрум 1.6": ("Kvadrum"' && ready=1
    fi
    [ $ready -eq 1 ] && break
    sleep 0.1
done
if [ $ready -ne 1 ]; then
    echo "the program did not get ready" >&2
    kill -KILL "$pid" 2>/dev/null
    exit 1
fi
# The work folder holds the map project and the layer files while the program runs.
[ -n "$(ls -A "$TMPDIR/Kvadrum")" ] || { echo "the work folder is empty while running" >&2; kill -KILL "$pid"; exit 1; }
sleep 0.5
start=$(date +%s%N)
kill -"$signal" "$pid"
ended=0
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
done
if [ $ended -ne 1 ]; then
    echo "the program did not end within 5 s of SIG$signal" >&2
    kill -KILL "$pid" 2>/dev/null
    exit 1
fi
wait "$pid"
code=$?
echo "SIG$signal: exit code $code after $(( ($(date +%s%N) - start) / 1000000 )) ms"
exit $code
INNER
chmod +x "$work/run.sh"

status=0
for run in "TERM|6531;1340
6531;1360
6551;1360" "INT|" "HUP|"; do
    signal=${run%%|*}
    points=${run#*|}
    settings="$work/demo/kvset_demo.xml"
    sed -i '/EXTENT_X1/d' "$settings"
    if ! xvfb-run -a -s "-screen 0 1280x900x24" "$work/run.sh" "$work/demo" "$signal" "$points" "$work/program.log"; then
        echo "SIG$signal did not end the program cleanly" >&2
        cat "$work/program.log" >&2
        status=1
        continue
    fi
    if [ -n "$(ls -A "$TMPDIR/Kvadrum")" ]; then
        echo "SIG$signal: the work folder is not empty:" $(ls -A "$TMPDIR/Kvadrum") >&2
        status=1
    fi
    grep -q 'name="EXTENT_X1"' "$settings" || { echo "SIG$signal: the window's close did not save the view" >&2; status=1; }
    [ "$(rows LOTS)" = "$lots_before" ] || { echo "SIG$signal: the lots changed: $(rows LOTS) against $lots_before" >&2; status=1; }
    [ "$(rows LOTS_POINTS)" = "$points_before" ] || { echo "SIG$signal: lot points were written" >&2; status=1; }
done
exit $status
