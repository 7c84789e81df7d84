#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Usage: scripts/install-deps.sh [--tests] [--simulate]
#   --tests     also the packages the tests need (servers, readers, sanitizer runtime)
#   --simulate  run the same apt-get command lines with -s (nothing changes), even when
#               every package is installed; CI uses it to prove the command lines.
set -euo pipefail
tests=0 simulate=0
for arg in "$@"; do
    case "$arg" in
    --tests) tests=1 ;;
    --simulate) simulate=1 ;;
    *) echo "usage: install-deps.sh [--tests] [--simulate]" >&2; exit 2 ;;
    esac
done

# As root apt-get runs as it is; otherwise through sudo, keeping DEBIAN_FRONTEND.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo -E)
export DEBIAN_FRONTEND=noninteractive

build_pkgs=(build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-5compat-dev libgl-dev qt6-qpa-plugins
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    libgeos-dev libdxflib-dev libemf-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    adwaita-icon-theme fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
    fp-utils-3.2.2 xchm)
office_pkgs=(libreoffice-writer libreoffice-calc libreoffice-draw
    libreoffice-dev libreoffice-dev-common)
test_pkgs=(xvfb xauth clang libclang-rt-14-dev firebird3.0-server
    poppler-utils imagemagick x11-apps
    cups printer-driver-cups-pdf gdal-bin unrtf)

want=("${build_pkgs[@]}")
[ $tests -eq 1 ] && want+=("${test_pkgs[@]}")

missing=()
for p in "${want[@]}" "${office_pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ $simulate -eq 1 ]; then
    # The command lines a fresh machine runs, checked by apt-get itself without changing anything.
    "${as_root[@]}" apt-get install -s -y -q "${want[@]}" >/dev/null
    "${as_root[@]}" apt-get install -s -y -q --no-install-recommends "${office_pkgs[@]}" >/dev/null
    exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# The server packages' post-install must not start daemons here; the tests start them by hand.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | "${as_root[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${as_root[@]}" chmod +x /usr/sbin/policy-rc.d
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q "${want[@]}"
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${office_pkgs[@]}"
