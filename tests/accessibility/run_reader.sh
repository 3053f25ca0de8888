#!/usr/bin/env bash
# The reader tests: the program and a reader of ours under Wine on a virtual desktop of an Xvfb of
# their own, against the sample lookup service on the port the test copy of the program was built
# for. Their prefix is their own, because its handler of web addresses is a recorder: a link the
# reader follows is written down, not opened.
#
#   run_reader.sh <build dir> <reader.exe> <program.exe> <recorder.exe> <fatal probe.exe>
#                 <service port> <artifacts dir>
#
# E2E_WINDOWS=xp runs them in a 32-bit prefix of their own that reports Windows XP.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 reader=$2 program=$3 recorder=$4 probe=$5 port=$6 artifacts=$7
. "$here/../e2e/session.sh"
trap e2e_session_end EXIT
trap 'exit 130' INT TERM

mkdir -p "$artifacts"
rm -f "$artifacts"/service.log "$artifacts"/links.txt "$artifacts"/fatal.marker
e2e_session_dir=$(mktemp -d "${TMPDIR:-/tmp}/reader-session.XXXXXX")
source "$build/wine-run.sh" --env
# The prefix is this test's alone, so its server is too, whatever an earlier run left.
e2e_own_wineserver=yes
if [ "${E2E_WINDOWS:-}" = xp ]; then
  e2e_use_xp_prefix "$build/wine-reader-xp" || exit 1
else
  export WINEPREFIX=$build/wine-reader
fi
e2e_start_xvfb || exit 1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot --init >/dev/null 2>&1
fi
if ! "$WINE" reg add 'HKLM\Software\Classes\http\shell\open\command' /ve /f /d \
  "\"$(e2e_windows_path "$recorder")\" \"$(e2e_windows_path "$artifacts/links.txt")\" \"%1\"" \
  >/dev/null 2>&1; then
  echo "reader: cannot make the recorder the prefix's handler of web addresses" >&2
  exit 1
fi
# A copy of the program that the prefix denies oleacc.dll, as a system without it would.
without=$e2e_session_dir/serial_lookup_without_oleacc.exe
cp "$program" "$without" || exit 1
if ! "$WINE" reg add 'HKCU\Software\Wine\AppDefaults\serial_lookup_without_oleacc.exe\DllOverrides' \
  /v oleacc /d '' /f >/dev/null 2>&1; then
  echo "reader: cannot deny oleacc.dll to the copy of the program" >&2
  exit 1
fi
log=$artifacts/service.log
if ! e2e_start_service "$here/../e2e/e2e_service.py" "$port" "$log"; then
  echo "reader: the test copy of the program asks 127.0.0.1:$port; free that port or configure" \
    "another with -DE2E_LOOKUP_PORT=..." >&2
  exit 1
fi

export E2E_PROGRAM=$program E2E_PROGRAM_WITHOUT_OLEACC=$without E2E_SERVICE_LOG=$log E2E_LINK_LOG=$artifacts/links.txt
export E2E_FATAL_PROBE=$probe E2E_FATAL_MARKER=$artifacts/fatal.marker
status=$e2e_session_dir/status
# The Wine desktop does not hand the exit code back; the status file does.
E2E_STATUS=$status e2e_on_desktop reader "$reader" "$@"
[ "$(cat "$status" 2>/dev/null)" = 0 ]
