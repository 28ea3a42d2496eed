#!/usr/bin/env bash
# Messages a learner can read, in a real window:
#   1. without `tarvik` on the search path, F5 and Ctrl+F5 say so in red, in
#      the debug console and in the terminal (screenshots show the Nepali
#      sentence that names `tarvik` and says how to install it);
#   2. a clean F7 fills the output tab with the sentence that the file has
#      no errors instead of the grey placeholder;
#   3. so does a run that prints nothing in the debug console: the program ran.
#
# usage: messages_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'लेख(१)\n' >"$PROJECT/clean.tvk"

# The bottom panel's text area, left of the terminal's session column.
CONSOLE="230 635 880 130"

step "1. no tarvik on the search path"
EMPTY_BIN="$WORK/empty-bin"
mkdir -p "$EMPTY_BIN"
PATH="$EMPTY_BIN:/usr/bin:/bin" start_ide "$PROJECT"
quick_open "clean"
xdotool key F5
sleep 2
shot 1a-f5-without-tarvik
(($(colour_count 1a-f5-without-tarvik FF6B6B $CONSOLE 40) > 200)) || fail "F5 without tarvik showed no red message"
xdotool key ctrl+F5
sleep 2
shot 1b-ctrl-f5-without-tarvik
(($(colour_count 1b-ctrl-f5-without-tarvik E57373 $CONSOLE 40) > 200)) || fail "Ctrl+F5 without tarvik showed no red line"
kill "$IDE_PID"
wait "$IDE_PID" 2>/dev/null

# Presses KEY, waits for the fake tarvik's VERB, and expects text, not the
# placeholder, in the bottom panel: its text is light grey (D4D4D4), the
# placeholder a darker grey.
expect_text_after() {
  xdotool key "$1"
  wait_for 100 grep -qx "$2" "$FAKE_TARVIK_LOG" || fail "$1 did not start tarvik $2"
  sleep 1
  shot "$3"
  (($(colour_count "$3" D4D4D4 $CONSOLE 20) > 100)) || fail "$4"
}

step "2. a clean F7"
PATH="$FAKE_BIN:$PATH" start_ide "$PROJECT"
quick_open "clean"
expect_text_after F7 build 2-clean-f7 "a clean F7 showed no text in the output tab"

step "3. a run that prints nothing"
expect_text_after F5 run 3-silent-f5 "a run that printed nothing showed no text in the debug console"

echo "PASS: the messages are shown"
