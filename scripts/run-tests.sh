#!/usr/bin/env bash
# Installs, builds and runs all tests: a plain build, then ASan+UBSan, then the fuzzers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
# The command lines a fresh machine runs, proven by apt-get even where everything is installed.
"$root/scripts/install-deps.sh" --tests --simulate

export FIREBIRD_LOCK=$(mktemp -d /tmp/kv-fblock.XXXXXX)
export KV_FB_SERVER_PORT=${KV_FB_SERVER_PORT:-3050}
"$root/scripts/firebird-server.sh" start
# A private CUPS server with a cups-pdf queue for the printing tests (they skip without one).
eval "$("$root/scripts/cups-server.sh" start)"
trap '"$root/scripts/firebird-server.sh" stop; "$root/scripts/cups-server.sh" stop; rm -rf "$FIREBIRD_LOCK"' EXIT

jobs=$(nproc)
BUILD_DIR=$root/build "$root/scripts/build.sh" -DKV_WERROR=ON
ctest --test-dir "$root/build" -j"$jobs" --output-on-failure --timeout 300

BUILD_DIR=$root/build-asan BUILD_TYPE=Debug "$root/scripts/build.sh" -DKV_SANITIZE=ON -DKV_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" -j"$jobs" --output-on-failure --timeout 600

if [ -d "$root/tests/fuzz" ]; then
    BUILD_DIR=$root/build-fuzz CXX=clang++ BUILD_TARGET=fuzz_all "$root/scripts/build.sh" -DKV_FUZZ=ON -DKV_BENCH=OFF
    ctest --test-dir "$root/build-fuzz" -L fuzz -j"$jobs" --output-on-failure --timeout 300
fi
