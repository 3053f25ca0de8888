# Sourced by run_gui_test.sh and run_dpi_test.sh: a skin GUI test's Wine prefix and an Xvfb of its
# own, and their end.
#
#   gui_session_begin PREFIX SCREEN   exports the prefix's environment (WINE names the loader,
#                                     default wine), makes $work, starts Xvfb at SCREEN (WxH) and
#                                     exports DISPLAY, makes the prefix when it is new; 1 when Xvfb
#                                     cannot start
#   gui_session_end                   stops the prefix's wineserver and that Xvfb (by pid), removes
#                                     $work; the caller traps EXIT with it

gui_session_begin() {
  export WINEPREFIX=$1 WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}mscoree,mshtml="
  wine=${WINE:-wine}
  work=$(mktemp -d "${TMPDIR:-/tmp}/skin-gui.XXXXXX")
  # Xvfb takes a free display number itself and says which: no other starter can take the same.
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  local display
  display=$(tr -d '\n ' <"$work/display")
  if [ -z "$display" ]; then
    echo "$(basename "$0"): could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$display"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
  fi
}

gui_session_end() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -n "${work:-}" ] && rm -rf "$work"
}
