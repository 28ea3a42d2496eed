# Shared helpers of the real-window tests: each test script sources this file
# after setting its arguments, gets its own Xvfb, starts the real tarvik-ide
# and drives it only through keyboard and mouse events, as a user would.
#
# A test script is called as: NAME_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
# and exits 0 (pass), 1 (fail) or 77 (skip: no X server could be started).
set -uo pipefail
IDE=$1
FAKE_BIN=$2
SHOTS=$3
TARVIK_BIN=${4:-}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; shot "failure"; [ -f "$WORK/ide.log" ] && tail -20 "$WORK/ide.log"; exit 1; }
step() { echo "step: $*"; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
$PY -c 'import Xlib' 2>/dev/null || skip "python3-xlib is not installed"

WORK=$(mktemp -d)
XVFB_PID=
IDE_PID=
# A painting fault shows only as a warning in the IDE's output: the test fails
# on one, whatever its steps found.
painter_warnings() {
  [ -f "$WORK/ide.log" ] && grep -E 'QPainter|Painter not active|QWidgetEffectSourcePrivate' "$WORK/ide.log"
}
cleanup() {
  local status=$?
  [ -n "$IDE_PID" ] && kill "$IDE_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  if [ "$status" -eq 0 ] && painter_warnings >/dev/null; then
    echo "FAIL: the IDE printed painting warnings:"
    painter_warnings | sort | uniq -c | head -10
    status=1
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT

mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png
shot() { DISPLAY=${DISPLAY:-} $PY "$E2E_DIR/xhelper.py" screenshot "$SHOTS/$1.png" 2>/dev/null || true; }

# Wait until a command succeeds, at most $1 tenths of a second.
wait_for() {
  local tenths=$1; shift
  local i
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# --- an X server of our own ---
# A test may set SCREEN_SIZE before sourcing this file.
SCREEN_SIZE=${SCREEN_SIZE:-1280x800}
SCREEN_WIDTH=${SCREEN_SIZE%x*}
SCREEN_HEIGHT=${SCREEN_SIZE#*x}
start_x_server() {
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  wait_for 100 test -s "$WORK/display" || skip "no X server could be started: $(tail -3 "$WORK/xvfb.log")"
  export DISPLAY=":$(head -1 "$WORK/display")"
  wait_for 50 xdotool getmouselocation || skip "the X server does not answer"
}
start_x_server

mkdir -p "$WORK/home"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export FAKE_TARVIK_LOG="$WORK/compiler.log"
unset QT_QPA_PLATFORM USERPROFILE

# Starts the IDE with the given arguments (a project folder, or none for the
# welcome screen) and waits for its window; WID is the main window.
start_ide() {
  launch_ide "$@"
  # Rarely a fresh X server stops answering before the IDE connects (the
  # server of the test before, on the same display number, going away late):
  # the test goes on with a new server, a second after, at most three times.
  local attempt
  for attempt in 1 2 3; do
    has_main_window || kill -0 "$IDE_PID" 2>/dev/null || ! grep -q 'could not connect to display' "$WORK/ide.log" && break
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    sleep 1
    start_x_server
    launch_ide "$@"
  done
  has_main_window || fail "the IDE window did not appear"
  WID=$(main_window)
  sleep 1
  xdotool windowfocus --sync "$WID"
}

# xdotool's name patterns do not match Devanagari text, so windows are found by
# process and their titles compared as strings.
window_titled() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$IDE_PID" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 0
}
launch_ide() {
  "$IDE" "$@" >>"$WORK/ide.log" 2>&1 &
  IDE_PID=$!
  wait_for 300 main_window_or_ended
}
main_window_or_ended() { has_main_window || ! kill -0 "$IDE_PID" 2>/dev/null; }
main_window() { window_titled 'तार्विक IDE'; }
has_main_window() { [ -n "$(main_window)" ]; }

# Asks a window to close, as a window manager's close button does.
close_window() { $PY "$E2E_DIR/xhelper.py" close "$1"; }

# How many pixels of the screenshot's rectangle X Y W H have the colour RRGGBB
# (each channel within TOLERANCE).
colour_count() { $PY "$E2E_DIR/xhelper.py" count-color "$SHOTS/$1.png" "$2" "$3" "$4" "$5" "$6" "${7:-8}"; }

# The other visible windows of the IDE (dialogs, pickers), one id a line.
other_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$IDE_PID" 2>/dev/null); do
    [ "$w" != "$WID" ] && echo "$w"
  done
  return 0
}
has_other_window() { [ -n "$(other_windows)" ]; }
has_no_other_window() { [ -z "$(other_windows)" ]; }

# "X Y WIDTH HEIGHT" of a window on the screen.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Fails unless the window lies wholly on the screen.
expect_on_screen() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  ((x >= 0 && y >= 0 && x + w <= SCREEN_WIDTH && y + h <= SCREEN_HEIGHT)) \
    || fail "$2 is not wholly on the screen: ${w}x${h} at $x,$y"
}

# Fails unless the main window still has the size it was started with.
expect_window_size() {
  local x y w h
  read -r x y w h <<<"$(geometry "$WID")"
  ((w == 1280 && h == 800)) || fail "$1: the window became ${w}x${h}"
}

# Keys typed one after another, as a user types them.
keys() { xdotool key --delay 80 "$@"; }
typed() { xdotool type --delay 60 "$1"; }

# Pastes text with Ctrl+V, copied first as from another program: xdotool
# cannot type Devanagari.
paste_text() {
  : >"$WORK/offer.out"
  $PY "$E2E_DIR/xhelper.py" offer "$1" 30 >"$WORK/offer.out" 2>/dev/null &
  wait_for 30 grep -q ready "$WORK/offer.out" || fail "the clipboard could not be filled"
  xdotool key ctrl+v
  sleep 0.5
}

# Opens a project file with Ctrl+P, the typed text and Enter.
quick_open() {
  xdotool key ctrl+p
  wait_for 30 has_other_window || fail "Ctrl+P did not open quick open"
  typed "$1"
  xdotool key Return
  wait_for 30 has_no_other_window || fail "Enter did not close quick open"
  sleep 0.5
}

# Samples the screen rectangle X Y W H for $1 seconds; prints the longest time
# (ms) it showed no change. Where a caret blinks (every half second), a
# longer stillness is a frozen window.
longest_still() {
  local until=$((SECONDS + $1)) last="" changed now longest=0 digest
  shift
  changed=$(date +%s%N)
  while ((SECONDS < until)); do
    read -r digest < <($PY "$E2E_DIR/xhelper.py" region "$@")
    now=$(date +%s%N)
    if [ "$digest" != "$last" ]; then
      (((now - changed) / 1000000 > longest)) && longest=$(((now - changed) / 1000000))
      changed=$now
      last=$digest
    fi
  done
  (((now - changed) / 1000000 > longest)) && longest=$(((now - changed) / 1000000))
  echo "$longest"
}
