# Sourced, not run: prepares a private Wine for the end-to-end tests and the
# demo. After sourcing, `wine` runs in our own prefix on a display (Xvfb
# when none is set), and an EXIT trap undoes what was started here.
#
# Knobs (optional, set before sourcing):
#   TOBREL_BUILD_ROOT  where the prefix and the generated locale live
#                      (default: build/ beside this script's folder)
#   WINEPREFIX         the prefix itself (default: $TOBREL_BUILD_ROOT/wine-prefix)
#
# Gives: TOBREL_WINE_LOCALE (the Unix locale that makes code page 932),
#        tobrel_wine, which runs wine under that locale, and
#        tobrel_wine_cleanup.

_tw_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOBREL_BUILD_ROOT="${TOBREL_BUILD_ROOT:-$(dirname "$_tw_here")/build}"
mkdir -p "$TOBREL_BUILD_ROOT"
TOBREL_BUILD_ROOT="$(cd "$TOBREL_BUILD_ROOT" && pwd)"

export WINEPREFIX="${WINEPREFIX:-$TOBREL_BUILD_ROOT/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

TOBREL_WINE_LOCALE=ja_JP.UTF-8
_tw_xvfb_pid=
_tw_log="$TOBREL_BUILD_ROOT/wine-env.log"

tobrel_wine_cleanup() {
  # Only our own prefix's server; other Wine sessions on the machine go on.
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$_tw_xvfb_pid" ]; then
    kill "$_tw_xvfb_pid" 2>/dev/null || true
    wait "$_tw_xvfb_pid" 2>/dev/null || true
    _tw_xvfb_pid=
  fi
}
# One run at a time per prefix: two runs would share one Wine desktop, its
# foreground window and its keyboard.
exec {_tw_lock}>"$WINEPREFIX.lock"
if ! flock -n "$_tw_lock"; then
  echo "wine-env: waiting for another run on $WINEPREFIX" >&2
fi
if ! flock -w 600 "$_tw_lock"; then
  echo "wine-env: $WINEPREFIX is still in use by another run" >&2
  return 1
fi

# Set only now: a run that never got the prefix must not stop its server.
trap tobrel_wine_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Only this run's messages, for a look when a step fails.
: >"$_tw_log"

tobrel_wine() {
  LC_ALL="$TOBREL_WINE_LOCALE" wine "$@"
}

# The Windows path of a Unix path: the prefix maps Z: to the Unix root.
tobrel_winpath() {
  local abs
  abs="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  printf 'Z:%s' "${abs//\//\\}"
}

# Waits, in 20 ms steps up to TICKS of them, until FILE has content or
# process PID has ended. Succeeds when FILE has content.
tobrel_wait_file() {
  local file="$1" pid="$2" ticks="$3"
  for _ in $(seq "$ticks"); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  [ -s "$file" ]
}

# Code page 932 follows the Unix locale; build it privately when the system
# lacks it, so the machine's own locale set stays untouched.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  _tw_locdir="$TOBREL_BUILD_ROOT/locale"
  if [ ! -e "$_tw_locdir/$TOBREL_WINE_LOCALE/LC_CTYPE" ]; then
    mkdir -p "$_tw_locdir"
    # localedef warns (and exits 1) about harmless details of ja_JP.
    localedef -i ja_JP -f UTF-8 "$_tw_locdir/$TOBREL_WINE_LOCALE" >>"$_tw_log" 2>&1 || true
  fi
  if [ ! -e "$_tw_locdir/$TOBREL_WINE_LOCALE/LC_CTYPE" ]; then
    echo "wine-env: cannot build the $TOBREL_WINE_LOCALE locale (see $_tw_log)" >&2
    return 1
  fi
  export LOCPATH="$_tw_locdir"
fi

if [ -z "${DISPLAY:-}" ]; then
  # -displayfd lets Xvfb pick a free display itself and tell us which.
  _tw_dispfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$_tw_dispfile" {_tw_lock}>&- \
    >>"$_tw_log" 2>&1 &
  _tw_xvfb_pid=$!
  tobrel_wait_file "$_tw_dispfile" "$_tw_xvfb_pid" 250 || true
  _tw_disp="$(tr -dc '0-9' <"$_tw_dispfile")"
  rm -f "$_tw_dispfile"
  if [ -z "$_tw_disp" ]; then
    echo "wine-env: Xvfb did not start (see $_tw_log)" >&2
    return 1
  fi
  export DISPLAY=":$_tw_disp"
fi

# A prefix once made is reused: the stamp is written only after the whole
# set-up succeeded.
_tw_stamp="$WINEPREFIX/.tobrel-ready"
if [ ! -e "$_tw_stamp" ]; then
  mkdir -p "$WINEPREFIX"
  if ! tobrel_wine wineboot -i >>"$_tw_log" 2>&1; then
    echo "wine-env: wineboot failed (see $_tw_log)" >&2
    return 1
  fi
  # Without a window manager, Wine waits about 2 s whenever a captioned
  # window is hidden or destroyed, unless its windows are unmanaged.
  if ! tobrel_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      >>"$_tw_log" 2>&1; then
    echo "wine-env: cannot set up the prefix registry (see $_tw_log)" >&2
    return 1
  fi
  # The registry reaches the disk when the server ends.
  wineserver -w || true
  touch "$_tw_stamp"
fi
