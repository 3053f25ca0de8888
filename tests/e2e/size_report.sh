#!/usr/bin/env bash
# The size of the executable that ships, as the Release build makes it, and what it is made of.
#
#   tests/e2e/size_report.sh [build dir (build/win32)]      exit code 2 when it is above the goal
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
build=${1:-$root/build/win32}
exe=$build/shell/serial_lookup.exe
goal=1500000
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")

# Bytes of the sections with this name (objdump -h gives hexadecimal sizes); the name may be cut
# to eight characters in a stripped file.
section() {
  "$objdump" -h "$exe" | python3 -c 'import sys
name = sys.argv[1]
print(sum(int(f[2], 16) for f in (l.split() for l in sys.stdin)
          if len(f) > 2 and f[0].isdigit() and f[1] in (name, name[:8])))' "$1"
}
bytes() { stat -c %s "$1"; }

total=$(bytes "$exe")
banner=$(bytes "$root/assets/banner.bmp") panel=$(bytes "$root/assets/panel.bmp")
photo=$(bytes "$root/assets/model_photo.jpg") skin=$(bytes "$build/skin/jedata.dll")
she=$(bytes "$root/assets/win8.she") icon=$(bytes "$root/assets/app.ico")
carried=$((banner + panel + 2 * photo + skin + she + icon))
text=$(section .text) unwind=$(section .eh_frame)
verdict=met
[ "$total" -le $goal ] || verdict="NOT met"
printf 'size: %s bytes (goal <= %s): %s\n' "$total" "$goal" "$verdict"
printf '  carried %s: banner %s, panel %s, model photo 2 x %s, skin engine %s, skin file %s, icon %s\n' \
  "$carried" "$banner" "$panel" "$photo" "$skin" "$she" "$icon"
printf '  code %s (.text), unwind tables %s (.eh_frame), the rest %s (headers, imports, relocations, data)\n\n' \
  "$text" "$unwind" "$((total - carried - text - unwind))"
[ "$verdict" = met ] || exit 2
