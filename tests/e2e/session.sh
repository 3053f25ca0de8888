# Sourced by run_e2e.sh, bench.sh and scripts/run.sh: an Xvfb, a lookup service and a Wine desktop
# of their own, and the stopping of exactly those, by pid (the wineserver with `wineserver -k` for
# the build tree's prefix, only when this session started it).
#
#   e2e_session_begin <build dir> [xp]   the Wine environment of that tree (from its wine-run.sh);
#                                        with xp, a 32-bit prefix beside it that reports Windows XP;
#                                        with E2E_DPI set (not 96), the prefix beside it set to that DPI
#   e2e_start_xvfb                       DISPLAY becomes a display of its own
#   e2e_start_service <script> <port> <request log>
#   e2e_stop_service
#   e2e_on_desktop <name> <exe> [args]   runs a Windows program on a Wine virtual desktop, waits
#   e2e_driver_session <who> <build> <service script> <port> <request log>
#                                        the three above for a driver of the program's windows
#                                        (E2E_WINDOWS=xp in the XP prefix)
#   e2e_driver_passed <name> <exe> [args]  a driver on the desktop; true when its status file says 0
#   e2e_session_end                      (trap it on EXIT) stops whatever is still running

e2e_xvfb_pid=
e2e_service_pid=
e2e_desktop_pid=
e2e_own_wineserver=no
e2e_session_dir=

e2e_session_begin() {
  local build=$1 windows=${2:-}
  e2e_session_dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e-session.XXXXXX")
  # WINEPREFIX, the code page and the loader ($WINE) of the tree; a new prefix is made here.
  source "$build/wine-run.sh" --env
  if ! "$WINE" --version >/dev/null 2>&1; then
    echo "e2e: Wine cannot start here ('$WINE --version': $("$WINE" --version 2>&1 | tail -n 1))" >&2
    return 1
  fi
  if [ "$windows" = xp ]; then
    e2e_use_xp_prefix "$build/wine-xp" || return 1
  fi
  if [ -n "${E2E_DPI:-}" ] && [ "$E2E_DPI" != 96 ]; then
    e2e_use_dpi_prefix "$build/wine-dpi" "$E2E_DPI" || return 1
  fi
  # A server of this prefix that is still lingering after earlier programs goes within seconds; one
  # that stays belongs to someone else's programs and is left alone.
  local waited=0
  while e2e_wineserver_running && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if e2e_wineserver_running; then
    echo "e2e: the prefix's wineserver is in use by other programs; it is left running" >&2
  else
    e2e_own_wineserver=yes
  fi
}

# 32-bit Windows XP, as far as Wine can be it: a 32-bit prefix (no WoW64) whose programs are told
# they run on Windows 5.1.
e2e_use_xp_prefix() {
  export WINEPREFIX=$1
  if ! grep -q '^#arch=win32' "$WINEPREFIX/system.reg" 2>/dev/null; then
    rm -rf "$WINEPREFIX"
    WINEARCH=win32 "$WINE" wineboot --init >/dev/null 2>&1
    "$WINE" reg add 'HKCU\Software\Wine' /v Version /d winxp /f >/dev/null 2>&1
    wineserver -w
  fi
  if ! grep -q '^#arch=win32' "$WINEPREFIX/system.reg" 2>/dev/null ||
    ! grep -q '"Version"="winxp"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    echo "e2e: could not make a 32-bit Windows XP prefix in $WINEPREFIX" >&2
    return 1
  fi
}

# A screen of another DPI (120, 144, 192: 125 %, 150 %, 200 %), as Wine takes it from the registry
# when its server starts; the tree's own prefix stays at 96. The prefix is the one the skin's scale
# test uses too (a prefix is 1.3 GB), whose scale changes from run to run.
e2e_use_dpi_prefix() {
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$1")
  local dpi=$2 value
  value=$(printf 'dword:%08x' "$dpi")
  [ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot --init >/dev/null 2>&1
  if ! grep -q "\"LogPixels\"=$value" "$WINEPREFIX/user.reg" 2>/dev/null ||
    ! grep -q "\"LogPixels\"=$value" "$WINEPREFIX/system.reg" 2>/dev/null; then
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
  fi
  if ! grep -q "\"LogPixels\"=$value" "$WINEPREFIX/user.reg" 2>/dev/null ||
    ! grep -q "\"LogPixels\"=$value" "$WINEPREFIX/system.reg" 2>/dev/null; then
    echo "e2e: could not set $dpi DPI in $WINEPREFIX" >&2
    return 1
  fi
}

# The server's socket exists while it runs (it is removed when the server ends).
e2e_wineserver_running() {
  [ -d "$WINEPREFIX" ] || return 1
  local tmp
  tmp=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) && tmp=/tmp/$tmp || tmp=/tmp/.wine-$(id -u)
  local dir
  dir=$tmp/server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
  [ -S "$dir/socket" ]
}

e2e_start_xvfb() {
  # Xvfb picks the first display whose lock and socket are free and names it when it is ready.
  local number_file=$e2e_session_dir/display
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  e2e_xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$e2e_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "e2e: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$(head -n 1 "$number_file")
}

e2e_start_service() {
  local script=$1 port=$2 log=$3
  local out=$e2e_session_dir/service.out
  : >"$out"
  python3 -B "$script" --port "$port" >"$out" 2>"$log" &
  e2e_service_pid=$!
  local _
  for _ in $(seq 100); do
    grep -q '^listening ' "$out" && return 0
    kill -0 "$e2e_service_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "e2e: the lookup service does not listen on 127.0.0.1:$port: $(tail -n 1 "$log")" >&2
  e2e_stop_service
  return 1
}

e2e_stop_service() {
  [ -n "$e2e_service_pid" ] || return 0
  kill -TERM "$e2e_service_pid" 2>/dev/null
  wait "$e2e_service_pid" 2>/dev/null
  e2e_service_pid=
}

e2e_windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The program and the driver share this desktop (and so the screen, the input and the windows);
# explorer ends once the last program on it has ended.
e2e_on_desktop() {
  local name=$1 exe=$2
  shift 2
  "$WINE" explorer "/desktop=$name,1280x1024" "$(e2e_windows_path "$exe")" "$@" &
  e2e_desktop_pid=$!
  wait "$e2e_desktop_pid"
  e2e_desktop_pid=
}

e2e_driver_session() {
  local who=$1 build=$2 script=$3 port=$4 log=$5
  e2e_session_begin "$build" "${E2E_WINDOWS:-}" || return 1
  e2e_start_xvfb || return 1
  if ! e2e_start_service "$script" "$port" "$log"; then
    echo "$who: the test copy of the program asks 127.0.0.1:$port; free that port or configure" \
      "another with -DE2E_LOOKUP_PORT=..." >&2
    return 1
  fi
}

# The Wine desktop does not hand the exit code back; the status file does.
e2e_driver_passed() {
  local status=$e2e_session_dir/status
  rm -f "$status"
  E2E_STATUS=$status e2e_on_desktop "$@"
  [ "$(cat "$status" 2>/dev/null)" = 0 ]
}

e2e_session_end() {
  if [ -n "$e2e_desktop_pid" ]; then
    kill "$e2e_desktop_pid" 2>/dev/null
    wait "$e2e_desktop_pid" 2>/dev/null
  fi
  [ "$e2e_own_wineserver" = yes ] && wineserver -k >/dev/null 2>&1
  e2e_stop_service
  if [ -n "$e2e_xvfb_pid" ]; then
    kill "$e2e_xvfb_pid" 2>/dev/null
    wait "$e2e_xvfb_pid" 2>/dev/null
  fi
  [ -n "$e2e_session_dir" ] && rm -rf "$e2e_session_dir"
  e2e_xvfb_pid= e2e_desktop_pid=
}
