#!/usr/bin/env bash
# The learner's endless loop in a real window (Xvfb), with the real `tarvik`
# built from toolchain/:
#   1. a double click on the play button, as learners click, on a loop that
#      prints forever: it runs (the second click does not stop it) and its
#      output shows in the debug console while it runs;
#   2. Shift+F5 stops it: the program is gone and the red stopped line shows;
#   3. the window answers at once: a typed line is saved with Ctrl+S;
#   4. Ctrl+F5 runs the loop in a terminal session, Ctrl+C interrupts it; in
#      that session Ctrl+C then interrupts `yes` and `sleep` too, and the
#      session runs the next command.
# Screenshots of each step land in SCREENSHOT_DIR.
#
# usage: runaway_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

[ -x "$TARVIK_BIN/tarvik" ] || skip "the reference tarvik is not built"
PROJECT="$WORK/project"
mkdir -p "$PROJECT"
# Long lines, so that the output is plain to see in a screenshot's pixels.
printf 'जबसम्म सत्य\n    लेख "%s"\nअन्त्य\n' "$(printf 'x%.0s' {1..80})" >"$PROJECT/loop.tvk"
export PATH="$TARVIK_BIN:$PATH"
start_ide "$PROJECT"

running() { pgrep -f "tarvik run $PROJECT/loop.tvk" >/dev/null; }
not_running() { ! running; }
# Pixels near a colour in the bottom panel's text: the lower quarter of the
# window below the panel's tab bar, without the scroll bar.
panel_pixels() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  x=$X y=$((Y + HEIGHT * 3 / 4 + 35)) w=$((WIDTH - 30)) h=$((HEIGHT / 4 - 65))
  $PY "$E2E_DIR/xhelper.py" region "$x" "$y" "$w" "$h" "$1" | cut -d' ' -f2
}

step "open loop.tvk"
xdotool key ctrl+p
sleep 1
xdotool type --delay 50 "loop"
sleep 0.5
xdotool key Return
sleep 1
xdotool mousemove --window "$WID" 760 200 click 1
sleep 0.3
shot 1-opened

# --- 1. the output shows while the program runs ---
step "a double click on the play button runs the endless loop"
# The empty debug console is the baseline (the terminal's prompt is grey too).
xdotool mousemove --window "$WID" 445 615 click 1
sleep 0.5
xdotool mousemove --window "$WID" 760 200 click 1
sleep 0.3
grey_before=$(panel_pixels d4d4d4)
# Its second click falls on the same button, which now stops: it must not.
xdotool mousemove --window "$WID" 1186 20 click --repeat 2 --delay 150 1
wait_for 50 running || fail "the play button did not start the loop"
shows_output() { [ "$(panel_pixels d4d4d4)" -gt $((grey_before + 300)) ]; }
wait_for 50 shows_output || fail "the debug console shows no output while the loop runs"
running || fail "the loop ended by itself"
shot 2-running

# --- 2. Shift+F5 stops it, and says so ---
step "Shift+F5"
red_before=$(panel_pixels ff6b6b)
xdotool key shift+F5
wait_for 30 not_running || fail "Shift+F5 did not end the program"
says_stopped() { [ "$(panel_pixels ff6b6b)" -gt $((red_before + 40)) ]; }
wait_for 30 says_stopped || fail "the red stopped line did not show"
shot 3-stopped

# --- 3. the window answers at once ---
step "type and save right after the stop"
xdotool mousemove --window "$WID" 760 200 click 1
sleep 0.3
xdotool key ctrl+End Return
xdotool type --delay 20 "# stopped"
xdotool key ctrl+s
wait_for 20 grep -q '# stopped' "$PROJECT/loop.tvk" || fail "the window did not answer within 2 s of the stop"
shot 4-answering

# --- 4. Ctrl+C in a terminal session ---
step "Ctrl+F5, then Ctrl+C"
xdotool key ctrl+F5
wait_for 50 running || fail "Ctrl+F5 did not start the loop"
sleep 1
shot 5a-terminal-running
xdotool key ctrl+c
wait_for 30 not_running || fail "Ctrl+C did not interrupt the program in the terminal"
sleep 0.5
shot 5b-terminal-interrupted

# The process of a typed line is found by a marker in its command line.
marker="tarvik-e2e-$$"
PATTERN=
started() { pgrep -f "$PATTERN" >/dev/null; }
stopped() { ! started; }
interrupt_in_terminal() {
  PATTERN=$1
  step "Ctrl+C on: $1"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 50 started || fail "\"$1\" did not start in the terminal"
  sleep 1
  xdotool key ctrl+c
  wait_for 30 stopped || fail "Ctrl+C did not interrupt \"$1\""
}
interrupt_in_terminal "yes $marker"
interrupt_in_terminal "sleep 1000; echo $marker"
shot 6-interrupted

step "the session runs the next command"
xdotool type --delay 20 "echo ok > $WORK/after"
xdotool key Return
wait_for 50 test -s "$WORK/after" || fail "the terminal did not run a command after Ctrl+C"
shot 7-next-command

echo "PASS: the runaway test"
