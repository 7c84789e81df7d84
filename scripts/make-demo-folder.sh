#!/usr/bin/env bash
# Makes a program folder DIR: the program, its help "Help/Help.chm" compiled from
# resources/help, settings written by KvXMLGen, the demo database made from the schema at
# the settings' DATABASE/PATH, a report folder and the report templates in "Шаблоны/".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dir=${1:?usage: make-demo-folder.sh DIR}
mkdir -p "$dir"
cp -f "$build/Kvadrum" "$dir/Kvadrum"
mkdir -p "$dir/Data" "$dir/Reports"
"$root/scripts/make-help.sh" "$dir/Help/Help.chm"
if [ ! -f "$dir/kvset_demo.xml" ]; then
    "$build/KvXMLGen" "$dir"
    # The generator leaves the report folder empty; the demo has one.
    sed -i "s|<key name=\"REPORT_PATH\"></key>|<key name=\"REPORT_PATH\">$dir/Reports/</key>|" "$dir/kvset_demo.xml"
fi
if [ ! -f "$dir/Data/Kv.db" ]; then
    if [ -x "$build/KvDemoTown" ]; then
        "$build/KvDemoTown" --schema "$root/resources/db/schema.sql" "$dir/Data/Kv.db"
    else
        sed "s|^CREATE DATABASE '[^']*'|CREATE DATABASE '$dir/Data/Kv.db'|" \
            "$root/resources/db/schema.sql" | isql-fb -q
    fi
fi
"$root/scripts/make-templates.sh" "$dir/Шаблоны"
