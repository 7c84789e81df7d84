#!/usr/bin/env bash
# scripts/install-deps.sh as root and as a user, on a machine with none of the packages and on
# one with all of them, plain and in simulation: which apt-get command lines it runs, and how.
# apt-get, dpkg-query, sudo, id, tee and chmod are stand-ins that only record their calls.
set -u
script=${1:?usage: install-deps-test.sh PATH/TO/install-deps.sh}
failures=0

# case: user  installed  arguments  | what the log must hold (egrep) | what it must not hold
cases=(
  "root|none|--tests|^apt-get update|^sudo"
  "root|none|--tests|^apt-get install -y -q .*cups.*gdal-bin|^sudo"
  "root|none||^apt-get install -y -q --no-install-recommends libreoffice-writer|xvfb"
  "user|none|--tests|^sudo -E apt-get install -y -q .*firebird3.0-server|^apt-get install.* -s"
  "user|none||^sudo -E apt-get update|poppler-utils"
  "root|all|--tests|^$|^apt-get"
  "root|all|--tests --simulate|^apt-get install -s -y -q .*unrtf|^apt-get update"
  "user|all|--simulate|^sudo -E apt-get install -s -y -q --no-install-recommends libreoffice-writer libreoffice-calc|^apt-get update"
)

for c in "${cases[@]}"; do
    IFS='|' read -r who installed args want refuse <<<"$c"
    d=$(mktemp -d); mkdir -p "$d/bin"; : > "$d/log"
    if [ "$installed" = all ]; then printf '#!/bin/sh\necho "install ok installed"\n' > "$d/bin/dpkg-query"
    else printf '#!/bin/sh\nexit 1\n' > "$d/bin/dpkg-query"; fi
    printf '#!/bin/sh\necho "apt-get $*" >> "%s/log"\n' "$d" > "$d/bin/apt-get"
    printf '#!/bin/sh\necho "sudo $*" >> "%s/log"\n[ "$1" = "-E" ] && shift\n[ "$1" = apt-get ] && exit 0\nexec "$@"\n' "$d" > "$d/bin/sudo"
    printf '#!/bin/sh\ncat >/dev/null\n' > "$d/bin/tee"
    printf '#!/bin/sh\nexit 0\n' > "$d/bin/chmod"
    uid=0; [ "$who" = user ] && uid=1000
    printf '#!/bin/sh\n[ "$1" = "-u" ] && { echo %s; exit 0; }\nexec /usr/bin/id "$@"\n' "$uid" > "$d/bin/id"
    chmod +x "$d/bin/"*
    # shellcheck disable=SC2086
    PATH="$d/bin:$PATH" bash "$script" $args > "$d/out" 2>&1
    rc=$?
    label="[$who, installed: $installed, args: ${args:-none}]"
    if [ $rc -ne 0 ]; then
        echo "FAIL $label exit $rc: $(tail -2 "$d/out" | tr '\n' ' ')"; failures=$((failures+1))
    elif [ "$want" = '^$' ] && [ -s "$d/log" ]; then
        echo "FAIL $label ran commands on a machine that has everything:"; cat "$d/log"; failures=$((failures+1))
    elif [ "$want" != '^$' ] && ! grep -Eq -- "$want" "$d/log"; then
        echo "FAIL $label no line matching '$want' in:"; cat "$d/log"; failures=$((failures+1))
    elif grep -Eq -- "$refuse" "$d/log"; then
        echo "FAIL $label a line matches '$refuse':"; cat "$d/log"; failures=$((failures+1))
    else
        echo "ok   $label"
    fi
    rm -rf "$d"
done
exit $failures
