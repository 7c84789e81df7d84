#!/usr/bin/env bash
# Converts the report templates' sources (resources/templates, flat ODF) into the Word 97 and
# Excel 97 files the program fills, the lot plan's header (templates/rtf) into rich text and
# its signature block (templates/text, UTF-8) into code page 1251 with CR LF line ends:
# make-templates.sh OUTDIR. The converter runs on a profile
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
convert "rtf:Rich Text Format" "$root"/resources/templates/rtf/*.fodt
for source in "$root"/resources/templates/text/*.txt; do
    iconv -f UTF-8 -t CP1251 "$source" | sed 's/$/\r/' >"$out/$(basename "$source")"
done
for source in "$root"/resources/templates/rtf/*.fodt; do
    name=$(basename "${source%.*}")
    [ -s "$out/$name.rtf" ] || { echo "not converted: $source" >&2; exit 1; }
done
for source in "$root"/resources/templates/*.fod[ts]; do
    name=$(basename "${source%.*}")
    [ -s "$out/$name.doc" ] || [ -s "$out/$name.xls" ] || { echo "not converted: $source" >&2; exit 1; }
done
