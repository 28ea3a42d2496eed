#!/usr/bin/env bash
# Steps through a program in a real window with the real `tarvik debug`:
#   1. open loop.tvk, F9 on a line inside the loop: a red dot in the gutter;
#   2. a double click on the debug button (F6 does the same): the program
#      stops there, once, the line is highlighted and the variables
#      beside the editor show the loop's values (read through Ctrl+C on a row);
#      Tab in the debug console's input leaves the keys there, not in the
#      program's text;
#   3. F10: the highlight moves down a line and the sum's value changes;
#   4. Shift+F5: the session ends, its panel goes and the adapter with it;
#      the keys, last in the variables view, go on in the editor.
#
# usage: debugger_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

[ -x "$TARVIK_BIN/tarvik" ] || fail "the real tarvik is not built in $TARVIK_BIN"
export PATH="$TARVIK_BIN:$PATH"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
cat >"$PROJECT/loop.tvk" <<'EOF'
राख जम्मा = 0
राख क = 1
जबसम्म क <= 3
    जम्मा = जम्मा + क
    क = क + 1
अन्त्य
लेख जम्मा
EOF
start_ide "$PROJECT"
shot 0-started

RED=E53935         # a breakpoint's dot
STOPPED=4B4335     # the stopped line's highlight over the editor's background
SIDE_PANEL=252535  # the variables view's background
GUTTER_X=229       # through the breakpoint dots and the arrow
TEXT_X=600         # right of the lines' text

# "FIRST LAST": the y of the first and the last pixel of the colour in the
# screen's column X (nothing when there is none).
colour_rows() {
  $PY "$E2E_DIR/xhelper.py" column "$1" 0 800 | $PY -c '
import sys
want = bytes.fromhex(sys.argv[1])
ys = [int(y) for y, c in (line.split() for line in sys.stdin)
      if all(abs(a - b) <= 3 for a, b in zip(bytes.fromhex(c), want))]
if ys:
    print(ys[0], ys[-1])' "$2"
}
has_colour() { [ -n "$(colour_rows "$1" "$2")" ]; }
has_no_colour() { [ -z "$(colour_rows "$1" "$2")" ]; }

# The text Ctrl+C copies from the focused view.
copied() { xdotool key ctrl+c; sleep 0.3; $PY "$E2E_DIR/xhelper.py" clipboard; }

# Clicks into the variables view and walks it from its first row until a row
# copies as "NAME = ..."; prints that row's text.
variable_row() {
  local i text
  xdotool mousemove --window "$WID" "$PANEL_X" "$PANEL_Y" click 1
  sleep 0.3
  xdotool key Home
  for ((i = 0; i < 8; i++)); do
    text=$(copied)
    case "$text" in "$1 = "*) echo "$text"; return 0 ;; esac
    xdotool key Down
  done
  echo "(no row $1; last copied: $text)"
}

# The language server (tarvik lsp) runs beside it; only the adapter counts.
adapter_runs() { pgrep -P "$IDE_PID" -f "tarvik debug" >/dev/null; }
no_adapter_runs() { ! adapter_runs; }

step "1. F9 inside the loop"
quick_open "loop.tvk"
keys ctrl+Home Down Down Down F9
wait_for 30 has_colour "$GUTTER_X" "$RED" || { shot 1-no-dot; fail "F9 drew no breakpoint dot"; }
shot 1-breakpoint
read -r DOT_TOP _ <<<"$(colour_rows "$GUTTER_X" "$RED")"

step "2. a double click on the debug button stops at the breakpoint"
# The second click lands where the debug button was: nothing there may run
# the program a second time, into the console of the session.
xdotool mousemove --window "$WID" 1222 20 click --repeat 2 --delay 150 1
wait_for 150 has_colour "$TEXT_X" "$STOPPED" || fail "the debug button highlighted no stopped line"
sleep 1
shot 2-stopped
(($(colour_count 2-stopped 1E1E2E 300 748 600 20 2) > 6000)) \
  || fail "the debug console lost the session's input line: the second click ran the program"
read -r STOP_TOP _ <<<"$(colour_rows "$TEXT_X" "$STOPPED")"
((STOP_TOP - DOT_TOP < 10 && DOT_TOP - STOP_TOP < 10)) \
  || fail "the program stopped at y $STOP_TOP, not on the breakpoint's line at y $DOT_TOP"
adapter_runs || fail "no tarvik debug runs under the IDE"

step "2b. Tab in the debug console's input keeps the keys there"
# The input line at the bottom of the debug console.
xdotool mousemove --window "$WID" 700 759 click 1
sleep 0.3
typed "1"
xdotool key Tab
typed "+2"
xdotool key Return
sleep 1
shot 2b-console-tab
# The variables view stands at the window's right edge, below the status line
# (the first pixels of its colour there).
PANEL_X=1270
read -r PANEL_TOP _ <<<"$(colour_rows "$PANEL_X" "$SIDE_PANEL")"
[ -n "$PANEL_TOP" ] || fail "no variables view beside the editor"
PANEL_Y=$((PANEL_TOP + 150))
[ "$(variable_row क)" = "क = 1" ] || fail "the variables view shows $(variable_row क), not क = 1"
[ "$(variable_row जम्मा)" = "जम्मा = 0" ] || fail "the variables view shows $(variable_row जम्मा), not जम्मा = 0"

step "3. F10 steps over the line"
xdotool key F10
moved() { read -r top _ <<<"$(colour_rows "$TEXT_X" "$STOPPED")"; [ -n "$top" ] && ((top > STOP_TOP + 10)); }
wait_for 100 moved || fail "F10 did not move the highlight down"
sleep 0.5
shot 3-stepped
[ "$(variable_row जम्मा)" = "जम्मा = 1" ] || fail "after F10 the variables view shows $(variable_row जम्मा), not जम्मा = 1"
shot 3b-value-read

step "4. Shift+F5 ends the session"
xdotool key shift+F5
wait_for 50 has_no_colour "$TEXT_X" "$STOPPED" || fail "Shift+F5 left the stopped line highlighted"
wait_for 50 no_adapter_runs || fail "Shift+F5 left tarvik debug running"
sleep 0.5
shot 4-stopped
(($(colour_count 4-stopped "$SIDE_PANEL" 1250 "$PANEL_TOP" 20 200 3) < 400)) || fail "the variables view stayed after Shift+F5"
has_colour "$GUTTER_X" "$RED" || fail "the breakpoint went with the session"
# The variables view had the keys (step 3 read it): they go on in the editor.
typed "# after"
xdotool key ctrl+s
wait_for 30 grep -q '# after' "$PROJECT/loop.tvk" \
  || fail "after Shift+F5 in the variables view the typed text did not reach the editor"
! grep -q '+2' "$PROJECT/loop.tvk" || fail "text typed after Tab in the debug console went into the program"

echo "PASS: the debugger in a real window"
