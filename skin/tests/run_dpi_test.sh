#!/usr/bin/env bash
# Runs the display-scale test once per DPI, each time in a Wine desktop of the scale set in the
# prefix's registry, on an Xvfb display of its own.
#
#   run_dpi_test.sh --prefix WINEPREFIX --exe PROGRAM.exe --frames DIR DPI...
#
# The prefix is the test's own: its scale changes from run to run. The first DPI must be 96: that
# run leaves in DIR the pictures the others are held against, and each run adds its own there.
# Whatever happens, the Xvfb started here and the prefix's wineserver are stopped before it
# returns. WINE names the loader (default: wine).
set -u

prefix="" exe="" frames=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    -*) echo "run_dpi_test.sh: unknown argument $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ -z "$prefix" ] || [ -z "$exe" ] || [ -z "$frames" ] || [ "${1:-}" != 96 ]; then
  echo "usage: run_dpi_test.sh --prefix WINEPREFIX --exe PROGRAM.exe --frames DIR 96 DPI..." >&2
  exit 2
fi

screen=2048x1536  # room for the largest test window at 200 %
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gui_session.sh"
trap gui_session_end EXIT
trap 'exit 130' INT TERM
gui_session_begin "$prefix" "$screen" || exit 1
mkdir -p "$frames"
rm -f "$frames"/*.bmp "$frames"/*.txt

failed=""
for dpi in "$@"; do
  # Wine reads the scale when its server starts: set it, then let the server end.
  for key in 'HKCU\Control Panel\Desktop' \
             'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  done
  wineserver -w
  echo "== $dpi DPI"
  "$wine" explorer "/desktop=dpi$$,$screen" "$exe" "--frames=Z:$frames" \
    "--result=Z:$work/result-$dpi"
  status=$(tr -d '\r\n ' <"$work/result-$dpi" 2>/dev/null)
  [ "$status" = "0" ] || failed="$failed $dpi"
  wineserver -w
done
if [ -n "$failed" ]; then
  echo "run_dpi_test.sh: $(basename "$exe") failed at DPI$failed" >&2
  exit 1
fi
echo "pictures in $frames"
exit 0
