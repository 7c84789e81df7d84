#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

build_pkgs=(build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-5compat-dev libgl-dev
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    libgeos-dev libdxflib-dev libemf-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    adwaita-icon-theme fonts-dejavu-core fonts-liberation2)
office_pkgs=(libreoffice-writer libreoffice-calc libreoffice-draw
    libreoffice-dev libreoffice-dev-common)
test_pkgs=(xvfb xauth clang libclang-rt-14-dev firebird3.0-server
    poppler-utils imagemagick x11-apps)

want=("${build_pkgs[@]}")
[ "${1:-}" = "--tests" ] && want+=("${test_pkgs[@]}")

missing=()
for p in "${want[@]}" "${office_pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The firebird server's post-install must not start a daemon here; the tests start it by hand.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
    $SUDO chmod +x /usr/sbin/policy-rc.d
fi
$SUDO apt-get update -q
$SUDO -E apt-get install -y -q "${want[@]}"
$SUDO -E apt-get install -y -q --no-install-recommends "${office_pkgs[@]}"
