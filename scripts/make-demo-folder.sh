#!/usr/bin/env bash
# Makes a program folder DIR: the program, settings written by KvXMLGen, the demo
# database made from the schema at the settings' DATABASE/PATH and a report folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dir=${1:?usage: make-demo-folder.sh DIR}
mkdir -p "$dir"
cp -f "$build/Kvadrum" "$dir/Kvadrum"
[ -f "$dir/kvset_demo.xml" ] || "$build/KvXMLGen" "$dir"
mkdir -p "$dir/Data" "$dir/Отчеты"
if [ ! -f "$dir/Data/Kv.db" ]; then
    if [ -x "$build/KvDemoTown" ]; then
        "$build/KvDemoTown" --schema "$root/resources/db/schema.sql" "$dir/Data/Kv.db"
    else
        sed "s|^CREATE DATABASE '[^']*'|CREATE DATABASE '$dir/Data/Kv.db'|" \
            "$root/resources/db/schema.sql" | isql-fb -q
    fi
fi
