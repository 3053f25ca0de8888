#!/usr/bin/env bash
# The end-to-end tests: the program and the driver under Wine on a virtual desktop of an Xvfb of
# their own, against the sample lookup service on the port the test copy of the program was built
# for. Screenshots land in the artifacts folder as PNG.
#
#   run_e2e.sh <build dir> <driver.exe> <program.exe> <service port> <artifacts dir> [gtest filter]
#
# EndlessReply.* (a minute or more) and DisplayScale.* (for run_dpi.sh) run only when the filter
# names them.
# E2E_WINDOWS=xp runs them in a 32-bit prefix that reports Windows XP, beside the tree's own
# 64-bit one.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 driver=$2 program=$3 port=$4 artifacts=$5 filter=${6:-*}
. "$here/session.sh"
trap e2e_session_end EXIT
trap 'exit 130' INT TERM

mkdir -p "$artifacts"
rm -f "$artifacts"/*.bmp "$artifacts"/*.png "$artifacts"/service.log
log=$artifacts/service.log
e2e_driver_session e2e "$build" "$here/e2e_service.py" "$port" "$log" || exit 1

export E2E_PROGRAM=$program E2E_ARTIFACTS=$artifacts E2E_SERVICE_LOG=$log
run_driver() { e2e_driver_passed e2e "$driver" "--gtest_filter=$1"; }

result=0
apart=ServiceDown.*:EndlessReply.*
case "$filter" in *DisplayScale*) ;; *) apart+=:DisplayScale.* ;; esac
run_driver "$filter:-$apart" || result=1
case "$filter" in
  *EndlessReply*)
    run_driver "EndlessReply.*" || result=1
    grep 'endless reply' "$log"
    ;;
esac
# The same program with nothing listening on its service's port.
e2e_stop_service
case "$filter" in
  '*' | *ServiceDown*) run_driver "ServiceDown.*" || result=1 ;;
esac

if command -v convert >/dev/null; then
  for bmp in "$artifacts"/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi
echo "e2e: screenshots in $artifacts"
exit $result
