#!/usr/bin/env bash
# Allocation torture of the program under Wine: the driver and the torture copy of the program on a
# Wine virtual desktop of an Xvfb of their own, against the e2e lookup service on the port the copy
# was built for. Everything started here is stopped here.
#
#   run_torture.sh <build dir> <driver.exe> <program.exe> <service port> <work dir> [points]
#
# points: spread:K (the test command's run: K points spread evenly over the session's allocations)
# or all (every point once, 1, 2, 3, ... until a run no longer reaches its point; long).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 driver=$2 program=$3 port=$4 work=$5 points=${6:-spread:40}
. "$here/../e2e/session.sh"
trap e2e_session_end EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work"
e2e_session_begin "$build" || exit 1
e2e_start_xvfb || exit 1
if ! e2e_start_service "$here/../e2e/e2e_service.py" "$port" "$work/service.log"; then
  echo "torture: cannot serve 127.0.0.1:$port; free it or configure -DE2E_LOOKUP_PORT=..." >&2
  exit 1
fi

status=$e2e_session_dir/status
export TORTURE_PROGRAM=$program TORTURE_WORK=$work TORTURE_POINTS=$points TORTURE_STATUS=$status
e2e_on_desktop torture "$driver"
result=$(tr -d '\r\n ' <"$status" 2>/dev/null)
if [ "$result" != 0 ]; then
  echo "torture: the driver ended with ${result:-no status}; screenshots of failed runs in $work" >&2
  exit 1
fi
exit 0
