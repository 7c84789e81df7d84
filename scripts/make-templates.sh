#!/usr/bin/env bash
# Converts the report templates' sources (resources/templates, flat ODF) into the Word 97 and
# Excel 97 files the program fills: make-templates.sh OUTDIR. The converter runs on a profile
# of its own, so an office the operator or a test keeps open is never disturbed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-templates.sh OUTDIR}
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() {
    soffice "-env:UserInstallation=file://$profile" --headless --norestore \
        --convert-to "$1" --outdir "$out" "${@:2}" >/dev/null 2>&1
}
convert "doc:MS Word 97" "$root"/resources/templates/*.fodt
convert "xls:MS Excel 97" "$root"/resources/templates/*.fods
for source in "$root"/resources/templates/*.fod[ts]; do
    name=$(basename "${source%.*}")
    [ -s "$out/$name.doc" ] || [ -s "$out/$name.xls" ] || { echo "not converted: $source" >&2; exit 1; }
done
