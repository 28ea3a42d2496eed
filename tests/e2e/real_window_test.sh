#!/usr/bin/env bash
# Drives the real tarvik-ide binary in a real X window (Xvfb) only through
# keyboard and mouse events, as a user would:
#   1. start it on a project folder holding hello.tvk;
#   2. open hello.tvk with Ctrl+P, type a line, save with Ctrl+S, check the disk;
#   3. press F5 with the fake compiler first on the search path: it must be
#      started with "run" and the file's path, after the file was saved;
#   4. make the file dirty and close the window: the discard question appears
#      and "रद्द" keeps the window.
# A PNG screenshot of each step is kept in SCREENSHOT_DIR. Exit code 77 (a
# skip) only when no X server can be started.
#
# usage: real_window_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

# --- 1. start on a project folder ---
PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'लेख("नमस्ते")' >"$PROJECT/hello.tvk"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"
shot 1-started

# --- 2. quick open, type, save ---
step "open hello.tvk with Ctrl+P"
xdotool key ctrl+p
sleep 1
xdotool type --delay 50 "hello"
sleep 0.5
shot 2a-quick-open
xdotool key Return
sleep 1
# Click into the text, go to its end and type a line.
xdotool mousemove --window "$WID" 760 300 click 1
sleep 0.3
xdotool key ctrl+End Return
xdotool type --delay 30 "# typed in a real window"
xdotool key ctrl+s
wait_for 50 grep -q '# typed in a real window' "$PROJECT/hello.tvk" \
  || fail "Ctrl+S did not write the typed line (file: $(cat "$PROJECT/hello.tvk"))"
grep -q 'लेख("नमस्ते")' "$PROJECT/hello.tvk" || fail "the saved file lost its first line"
shot 2b-saved

# --- 3. F5 saves first, then runs the fake compiler ---
step "run with F5"
xdotool type --delay 30 " again"
xdotool key F5
wait_for 100 grep -qx 'run' "$FAKE_TARVIK_LOG" || fail "F5 did not start the compiler with \"run\""
grep -qx "$PROJECT/hello.tvk" "$FAKE_TARVIK_LOG" || fail "the compiler was not given the file's path ($(cat "$FAKE_TARVIK_LOG"))"
grep -q '# typed in a real window again' "$PROJECT/hello.tvk" || fail "F5 did not save the file before the run"
sleep 1
shot 3-run

# --- 4. closing with unsaved changes asks first ---
step "close the window with a dirty buffer"
xdotool type --delay 30 " dirty"
sleep 0.3
close_window "$WID"
dialog() { window_titled 'बचत नगरिएका परिवर्तनहरू'; }
has_dialog() { [ -n "$(dialog)" ]; }
has_no_dialog() { [ -z "$(dialog)" ]; }
wait_for 50 has_dialog || fail "closing a window with unsaved changes did not ask first"
DIALOG=$(dialog)
shot 4a-discard-question
xdotool windowfocus --sync "$DIALOG"
# "रद्द" is the dialog's first button and has the focus.
xdotool key space
wait_for 50 has_no_dialog || fail "\"रद्द\" did not close the question"
sleep 1
kill -0 "$IDE_PID" 2>/dev/null || fail "the IDE quit although \"रद्द\" was chosen"
test -n "$(main_window)" || fail "the window closed although \"रद्द\" was chosen"
shot 4b-kept-open

echo "PASS: the real window test"
