#!/usr/bin/env bash
# Compiles the operator's guide (resources/help, UTF-8 sources) into one CHM file with chmcmd:
# the pages and project files go to code page 1251, the code page of the guide's language.
# Usage: make-help.sh OUTPUT.chm
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-help.sh OUTPUT.chm}
chmcmd=$(command -v chmcmd-3.2.2 || command -v chmcmd) \
    || { echo "make-help.sh: chmcmd is not installed (package fp-utils-3.2.2)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for source in "$root"/resources/help/*; do
    name=$(basename "$source")
    case "$name" in
    *.html | *.hhc | *.hhk | *.hhp) iconv -f UTF-8 -t WINDOWS-1251 "$source" > "$work/$name" ;;
    *) cp "$source" "$work/$name" ;;
    esac
done
if ! (cd "$work" && "$chmcmd" --verbosity 1 Help.hhp) > "$work/chmcmd.log" 2>&1 || [ ! -s "$work/Help.chm" ]; then
    cat "$work/chmcmd.log" >&2
    exit 1
fi
mkdir -p "$(dirname "$out")"
cp "$work/Help.chm" "$out.new"
mv -f "$out.new" "$out"
