#!/usr/bin/env bash
# The reader tests: the program and a reader of ours under Wine on a virtual desktop of an Xvfb of
# their own, in the tree's prefix, against the sample lookup service on the port the test copy of
# the program was built for. For the run, the prefix's handler of web addresses is a recorder (a
# link the reader follows is written down, not opened) and a copy of the program is denied
# oleacc.dll; the prefix has both settings as before at the end.
#
#   run_reader.sh <build dir> <reader.exe> <program.exe> <recorder.exe> <fatal probe.exe>
#                 <service port> <artifacts dir>
#
# E2E_WINDOWS=xp runs them in the 32-bit prefix that reports Windows XP, as run_e2e.sh does.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 reader=$2 program=$3 recorder=$4 probe=$5 port=$6 artifacts=$7
. "$here/../e2e/session.sh"

# Wine takes the handler from the machine's classes only, not from the user's.
handler='HKLM\Software\Classes\http\shell\open\command'
denial='HKCU\Software\Wine\AppDefaults\serial_lookup_without_oleacc.exe'
settings_made=no
# Before the session ends: a Wine program started after would bring a server back.
end() {
  if [ "$settings_made" = yes ]; then
    if [ -s "$e2e_session_dir/handler.reg" ]; then
      "$WINE" reg import "$(e2e_windows_path "$e2e_session_dir/handler.reg")" >/dev/null 2>&1
    else
      "$WINE" reg delete "$handler" /f >/dev/null 2>&1
    fi
    "$WINE" reg delete "$denial" /f >/dev/null 2>&1
  fi
  e2e_session_end
}
trap end EXIT
trap 'exit 130' INT TERM

mkdir -p "$artifacts"
rm -f "$artifacts"/service.log "$artifacts"/links.txt "$artifacts"/fatal.marker
log=$artifacts/service.log
e2e_driver_session reader "$build" "$here/../e2e/e2e_service.py" "$port" "$log" || exit 1

without=$e2e_session_dir/serial_lookup_without_oleacc.exe
cp "$program" "$without" || exit 1
"$WINE" reg export "$handler" "$(e2e_windows_path "$e2e_session_dir/handler.reg")" /y \
  >/dev/null 2>&1 || rm -f "$e2e_session_dir/handler.reg"
settings_made=yes
if ! "$WINE" reg add "$handler" /ve /f /d \
  "\"$(e2e_windows_path "$recorder")\" \"$(e2e_windows_path "$artifacts/links.txt")\" \"%1\"" \
  >/dev/null 2>&1 ||
  ! "$WINE" reg add "$denial\\DllOverrides" /v oleacc /d '' /f >/dev/null 2>&1; then
  echo "reader: cannot set the recorder and the denial of oleacc.dll in $WINEPREFIX" >&2
  exit 1
fi
export E2E_PROGRAM=$program E2E_PROGRAM_WITHOUT_OLEACC=$without E2E_SERVICE_LOG=$log
export E2E_LINK_LOG=$artifacts/links.txt
export E2E_FATAL_PROBE=$probe E2E_FATAL_MARKER=$artifacts/fatal.marker
e2e_driver_passed reader "$reader"
