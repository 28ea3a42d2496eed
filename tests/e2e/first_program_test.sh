#!/usr/bin/env bash
# A learner's first program, from the welcome screen to a run without errors,
# with the mouse and keys a learner uses (Devanagari comes in with Ctrl+V, as
# copied from a lesson):
#   1. "नयाँ प्रोजेक्ट" on the welcome screen, a name with a space, Enter;
#   2. Ctrl+N in the new, empty project, the file's name, Enter;
#   3. a click on the new file in the tree, then the program pasted at once:
#      it goes into the file, not to the tree that took the click; F5 saves
#      it and runs it, and the debug console shows the mistake in red;
#   4. a click on the mistake's place, the missing number typed there, F5:
#      the program runs without an error;
#   5. a double click on the number 5 selects it, and a new number typed
#      takes its place.
#
# usage: first_program_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

[ -x "$TARVIK_BIN/tarvik" ] || skip "no tarvik in '$TARVIK_BIN'"
export PATH="$TARVIK_BIN:$PATH"
PROJECT="$HOME/TarvikProjects/मेरो पहिलो"
FILE="$PROJECT/मुख्य.tvk"
RED=FF6B6B    # the console's error text
# The debug console below its tab bar.
red_in_console() { colour_count "$1" "$RED" 230 640 1040 120 24; }

start_ide
shot 0-welcome

step "1. a new project with a space in its name"
xdotool mousemove --window "$WID" 664 514 click 1
sleep 1
paste_text "मेरो पहिलो"
xdotool key Return
wait_for 50 test -d "$PROJECT" || fail "Enter on the name did not create the project"
sleep 1.5
shot 1-project

step "2. Ctrl+N makes the first file"
xdotool key ctrl+n
sleep 0.5
paste_text "मुख्य.tvk"
xdotool key Return
wait_for 30 test -f "$FILE" || fail "Ctrl+N, the name and Enter did not make the file"
sleep 0.5
shot 2-file

step "3. click the file, paste the program at once, F5"
# The file is the tree's only row.
xdotool mousemove --window "$WID" 60 148 click 1
sleep 1
paste_text $'लेख("नमस्ते संसार")\nराख क = 5\nलेख क + '
xdotool key F5
wait_for 50 grep -q 'राख क = 5' "$FILE" || fail "the pasted program did not reach the file: '$(cat "$FILE")'"
sleep 2
shot 3-mistake
(($(red_in_console 3-mistake) > 200)) || fail "the run did not show the mistake in the debug console"

step "4. click the mistake's place, type the number, F5"
xdotool mousemove --window "$WID" 400 659 click 1
sleep 0.5
typed "1"
xdotool key F5
wait_for 50 grep -q 'लेख क + 1' "$FILE" || fail "the number did not go to the mistake's place: '$(cat "$FILE")'"
sleep 2
shot 4-ran
(($(red_in_console 4-ran) < 20)) || fail "the mended program still shows an error"
(($(colour_count 4-ran D4D4D4 230 640 1040 120 24) > 100)) || fail "the program's output is not shown"

step "5. double-click the 5, type another number"
xdotool mousemove --window "$WID" 338 137 click --repeat 2 --delay 150 1
sleep 0.5
typed "41"
xdotool key ctrl+s
wait_for 50 grep -qx 'राख क = 41' "$FILE" || fail "the typed number did not take the double-clicked one's place: '$(cat "$FILE")'"
shot 5-retyped
echo "PASS"
