#!/usr/bin/env bash
# Starts or stops a private CUPS server for the printing tests: its own configuration, spool
# and socket under KV_CUPS_STATE (the machine's own CUPS, if any, is left alone), with one
# cups-pdf queue whose PDF files land in "$KV_CUPS_STATE/out".
# Clients reach it through CUPS_SERVER="$KV_CUPS_STATE/cups.sock"; the tests read
# KV_CUPS_QUEUE and KV_CUPS_OUT and skip when they are not set.
#   eval "$(scripts/cups-server.sh start)"   ...   scripts/cups-server.sh stop
set -uo pipefail
state=${KV_CUPS_STATE:-/tmp/kv-cups-$(id -un)}
queue=${KV_CUPS_QUEUE:-kvpdf$(id -u)}
# cups-pdf reads the configuration of a queue whose device is cups-pdf:/NAME from here.
pdfconf=/etc/cups/cups-pdf-$queue.conf
say() { echo "echo '$*' >&2;"; }
case "${1:-}" in
start)
    if [ ! -x /usr/sbin/cupsd ] || [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ "$(id -u)" != 0 ]; then
        say "cups, cups-pdf or root rights missing; printing tests will skip"; exit 0
    fi
    if [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
        echo "export CUPS_SERVER='$state/cups.sock' KV_CUPS_QUEUE='$queue' KV_CUPS_OUT='$state/out';"; exit 0
    fi
    rm -rf "$state"
    mkdir -p "$state"/{spool,cache,run,log,out,ppd,ssl} && chmod 0755 "$state" && chmod 0777 "$state/out"
    chmod 0710 "$state/spool"
    cat >"$state/cupsd.conf" <<CONF
Listen $state/cups.sock
Browsing No
LogLevel warn
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$state/cups-files.conf" <<CONF
ServerRoot $state
RequestRoot $state/spool
CacheDir $state/cache
StateDir $state/run
TempDir $state/spool
ErrorLog $state/log/error_log
AccessLog $state/log/access_log
PageLog $state/log/page_log
ServerKeychain $state/ssl
SystemGroup root
CONF
    cat >"$pdfconf" <<CONF
Out $state/out
AnonDirName $state/out
Spool $state/spool-pdf
Log $state/log
Grp root
UserUMask 0000
CONF
    setsid /usr/sbin/cupsd -f -c "$state/cupsd.conf" -s "$state/cups-files.conf" >"$state/log/cupsd.out" 2>&1 </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 50); do
        [ -S "$state/cups.sock" ] && break
        sleep 0.1
    done
    export CUPS_SERVER=$state/cups.sock
    if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
            -o pdftops-renderer-default=pdftocairo >"$state/log/lpadmin.out" 2>&1; then
        say "the cups-pdf queue could not be added; printing tests will skip"; exit 0
    fi
    # Texts stay texts (pdftotext reads them) with the cairo renderer of the PostScript step.
    lpadmin -d "$queue" >/dev/null 2>&1
    echo "export CUPS_SERVER='$state/cups.sock' KV_CUPS_QUEUE='$queue' KV_CUPS_OUT='$state/out';"
    ;;
stop)
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null
    rm -f "$state/pid" "$pdfconf"
    ;;
*) echo "usage: cups-server.sh start|stop" >&2; exit 2 ;;
esac
exit 0
