#!/usr/bin/env bash
# Floating notifications stay painted while they are shown: a second after
# Ctrl+S the accent-coloured toast is in the bottom-right corner, and a second
# after F7 on a file that is not a .tvk file the red one is. (Every real-window
# test also fails when the IDE printed a painting warning, see lib.sh.)
#
# usage: toast_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'लेख("नमस्ते")\n' >"$PROJECT/hello.tvk"
printf 'notes\n' >"$PROJECT/notes.txt"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"

# The corner where toasts appear, clear of the status bar and the terminal tabs.
CORNER="880 690 400 85"
corner_count() { colour_count "$1" "$2" $CORNER 12; }

step "open hello.tvk and save it"
xdotool key ctrl+p
sleep 1
typed "hello"
xdotool key Return
sleep 1
shot 1-before
before=$(corner_count 1-before 7C4DFF)
typed "x"
xdotool key ctrl+s
wait_for 50 grep -q 'x' "$PROJECT/hello.tvk" || fail "Ctrl+S did not save"
sleep 1
shot 2-saved-toast
after=$(corner_count 2-saved-toast 7C4DFF)
((after > before + 1500)) || fail "no accent toast in the corner a second after Ctrl+S ($before before, $after after)"

step "F7 on a text file shows the red refusal"
xdotool key ctrl+p
sleep 1
typed "notes"
xdotool key Return
sleep 3
shot 3-before-error
before=$(corner_count 3-before-error D32F2F)
xdotool key F7
sleep 1
shot 4-error-toast
after=$(corner_count 4-error-toast D32F2F)
((after > before + 1500)) || fail "no red toast in the corner a second after F7 ($before before, $after after)"

step "the toast is gone after its two seconds"
sleep 2
shot 5-gone
left=$(corner_count 5-gone D32F2F)
((left < 100)) || fail "the red toast was still shown after three seconds ($left pixels)"

echo "PASS: toasts are painted while they are shown"
