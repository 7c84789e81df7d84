#!/usr/bin/env bash
# Starts the real program on a demo program folder under a virtual X server, takes a picture
# of its main window once the town is drawn, and checks that the picture shows the window's
# map with the lots (green outlines) and the cadastral blocks (blue outlines).
# Usage: MainWindowScreenshot.sh BUILD_DIR OUTPUT_PNG
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: MainWindowScreenshot.sh BUILD_DIR OUTPUT_PNG}
shot=${2:?usage: MainWindowScreenshot.sh BUILD_DIR OUTPUT_PNG}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's work folder (temp + "Kvadrum/") and the engine's lock folder stay private.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/lock}
mkdir -p "$FIREBIRD_LOCK"
BUILD_DIR="$build" "$root/scripts/make-demo-folder.sh" "$work/demo" > "$work/demo.log" 2>&1

cat > "$work/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
demo=$1
shot=$2
"$demo/Kvadrum" > "$demo/program.log" 2>&1 &
pid=$!
window=""
# The main window is up when the X server lists it with the program's title.
for _ in $(seq 1 300); do
    window=$(xwininfo -root -tree 2>/dev/null | grep '"Квадрум 1.6": ("Kvadrum"' | grep -v ' 1x1+' | awk '{print $1}' | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
status=1
if [ -n "$window" ]; then
    # The town is drawn when green lot outlines show in the window.
    for _ in $(seq 1 100); do
        import -window "$window" "$shot" 2>/dev/null || true
        if [ -s "$shot" ] && convert "$shot" -define histogram:unique-colors=true -format %c histogram:info:- \
            | grep -qi '#008000'; then
            status=0
            break
        fi
        sleep 0.1
    done
fi
# The demo folder is thrown away: the program need not close its database.
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
EOF
chmod +x "$work/run.sh"
if ! xvfb-run -a -s "-screen 0 1280x900x24" "$work/run.sh" "$work/demo" "$shot"; then
    echo "the main window with the town did not appear" >&2
    cat "$work/demo/program.log" >&2 || true
    exit 1
fi

# Count the lot and block outline pixels.
histogram=$(convert "$shot" -define histogram:unique-colors=true -format %c histogram:info:-)
count() { echo "$histogram" | grep -i "$1" | awk -F: '{s += $1} END {print s + 0}'; }
green=$(count '#008000')
blue=$(count '#0000FF')
echo "picture $shot: $green lot-outline pixels, $blue block-outline pixels"
[ "$green" -gt 200 ] || { echo "too few lot outlines drawn" >&2; exit 1; }
[ "$blue" -gt 50 ] || { echo "too few block outlines drawn" >&2; exit 1; }
