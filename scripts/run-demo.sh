#!/usr/bin/env bash
# Installs, builds, makes a demo program folder and starts Kvadrum on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only what the program folder needs; the test command builds the tests and benchmarks.
BUILD_TARGET="Kvadrum KvXMLGen KvDemoTown" "$root/scripts/build.sh"
demo=${KV_DEMO_DIR:-$root/build/demo}
"$root/scripts/make-demo-folder.sh" "$demo"
exec "$demo/Kvadrum" "$@"
