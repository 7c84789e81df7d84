#!/usr/bin/env bash
# Installs, builds, makes a demo program folder and starts Kvadrum on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
demo=${KV_DEMO_DIR:-$root/build/demo}
"$root/scripts/make-demo-folder.sh" "$demo"
exec "$demo/Kvadrum" "$@"
