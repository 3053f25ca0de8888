#!/usr/bin/env bash
# The program's cost, in one run (a benchmark, not a test): the size of the executable that ships,
# and its start, first lookup and later lookups under Wine, each until the window is visible and
# until it is painted (its pixels on the screen settled), next to a floor program that does only
# what they cannot do without and has no skin, and next to that floor with our skin
# (floor_window.cpp), all taking turns. On an Xvfb and a Wine desktop of its own, like the
# end-to-end tests; at 96 DPI, then at 144 DPI (150 %) in the prefix for other scales, where the
# program and the floor both draw everything at 1.5 times the size. Exit code 0 when every goal is
# met, 2 when not.
#
#   tests/e2e/bench.sh [build dir (build/win32, a Release tree)] [rounds (25)] [DPI... (96 144)]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build/win32}")
[ -n "${2:-}" ] && export E2E_ROUNDS=$2
shift $(($# < 2 ? $# : 2))
dpis=${*:-96 144}
port=$(sed -n 's/^E2E_LOOKUP_PORT:STRING=//p' "$build/CMakeCache.txt")
ninja -C "$build" -j2 serial_lookup serial_lookup_e2e e2e_bench e2e_floor_window >/dev/null || exit 1
bash "$here/size_report.sh" "$build"
size_status=$?
[ $size_status -le 2 ] || exit 1
. "$here/session.sh"
trap e2e_session_end EXIT
trap 'exit 130' INT TERM

# The serial in the program's box at start, and the picture its reply names.
export E2E_PROGRAM=$build/tests/e2e/serial_lookup_e2e.exe E2E_FLOOR=$build/tests/e2e/e2e_floor_window.exe
export E2E_PORT=$port E2E_LOOKUP_PATH="/xuliehao/index.php?action=search&sn=F2LJK0XXDTTN"
export E2E_PICTURE_PATH="/xuliehao/devimages/iphone%205_black.jpg"

# One session for each DPI; the figures of each end with their ratios.
bench_at() {
  export E2E_DPI=$1
  # The machine's load, before and after: the ratios are measured side by side, but a busy machine
  # spreads them.
  echo "== at $1 DPI (load $(cut -d' ' -f1-3 /proc/loadavg))"
  e2e_session_begin "$build" || return 1
  e2e_start_xvfb || return 1
  e2e_start_service "$here/../../tools/sample_service/server.py" "$port" \
    "$e2e_session_dir/service.log" || return 1
  local status=$e2e_session_dir/status
  # The Wine desktop does not hand the exit code back; the driver's output ends with it.
  e2e_on_desktop bench "$build/tests/e2e/e2e_bench.exe" | tee "$status"
  echo "== end of $1 DPI (load $(cut -d' ' -f1-3 /proc/loadavg))"
  grep -q 'ratio' "$status" || return 1
  ! grep -q 'NOT met' "$status" || return 2
}

result=$size_status
for dpi in $dpis; do
  bench_at "$dpi"
  status=$?
  e2e_session_end
  [ $status = 1 ] && exit 1
  [ $status = 2 ] && result=2
done
exit $result
