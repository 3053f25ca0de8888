#!/usr/bin/env bash
# The planting tests under Wine: the driver on a Wine virtual desktop of an Xvfb of their own, in a
# Wine prefix of their own, with the sample lookup service on the port the end-to-end copy of the
# program was built for. The driver's standard error, which the programs it starts inherit, goes to
# a file: the trace of their loads. Everything started here is stopped here.
#
#   run_planting.sh <build dir> <planting_driver.exe> <artifacts dir> <service port>
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) driver=$2 artifacts=$3 port=$4
. "$here/../e2e/session.sh"

source "$build/wine-run.sh" --env
# The start-up tests' prefix: they do not run at the same time, and a prefix is 1.3 GB.
export WINEPREFIX=$build/wine-shell
e2e_session_dir=$(mktemp -d "${TMPDIR:-/tmp}/planting-session.XXXXXX")
desktop_pid=
stop() {
  if [ -n "$desktop_pid" ]; then
    kill "$desktop_pid" 2>/dev/null
    wait "$desktop_pid" 2>/dev/null
  fi
  WINEPREFIX=$build/wine-shell wineserver -k >/dev/null 2>&1
  e2e_session_end
}
trap stop EXIT
trap 'exit 130' INT TERM

mkdir -p "$artifacts"
e2e_start_xvfb || exit 1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot --init >/dev/null 2>&1
fi
if ! e2e_start_service "$here/../e2e/e2e_service.py" "$port" "$artifacts/service.log"; then
  echo "planting: the sample service cannot listen on 127.0.0.1:$port" >&2
  exit 1
fi

status=$e2e_session_dir/status
trace=$artifacts/trace.log
: >"$trace"
export PLANTING_STATUS=$status PLANTING_TRACE=$trace
"$WINE" explorer "/desktop=planting,1280x1024" "$(e2e_windows_path "$driver")" 2>"$trace" &
desktop_pid=$!
wait "$desktop_pid"
desktop_pid=
result=$(tr -d '\r\n ' <"$status" 2>/dev/null)
[ "$result" = 0 ] || { echo "planting: the driver ended with ${result:-no status}" >&2; exit 1; }
exit 0
