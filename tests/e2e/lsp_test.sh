#!/usr/bin/env bash
# The language server in a real window, with our own `tarvik lsp` first on the
# search path:
#   1. a typed mistake gets a red wavy underline, the error count and the
#      message in the status bar, and a row in the problems tab;
#   2. fixing it takes them away again;
#   3. completion: two letters open the list and Enter writes the name;
#      Ctrl+Space opens it too and Tab writes the chosen name;
#   4. the pointer resting on a name shows what it is.
#
# usage: lsp_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

[ -x "$TARVIK_BIN/tarvik" ] || skip "tarvik is not built"
PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'कार्य greet(पाठ name)\n    लेख name\nअन्त्य\nराख counter = 1\nलेख counter' >"$PROJECT/main.tvk"
export PATH="$TARVIK_BIN:$FAKE_BIN:$PATH"
start_ide "$PROJECT"
quick_open "main"

# The text area above the bottom panel, the status bar and the bottom panel.
EDITOR="230 95 1040 480"
STATUS="0 776 1280 24"
PANEL="230 620 1040 150"
# Keywords are drawn in a red too: the underline is what the mistake adds.
underline() { echo $(($(colour_count "$1" FF6B6B $EDITOR 40) - $(colour_count 0-opened FF6B6B $EDITOR 40))); }
status_red() { colour_count "$1" E57373 $STATUS 40; }
shot 0-opened

step "1. type a mistake"
keys ctrl+End
typed ' counter'
# The completion list opened while the name was typed.
keys Escape
sleep 2
shot 1a-mistake
(($(underline 1a-mistake) > 30)) || fail "no red underline under the mistake"
(($(status_red 1a-mistake) > 30)) || fail "the status bar shows no message for the problem under the caret"
keys ctrl+shift+m
sleep 1
shot 1b-problems-tab
(($(colour_count 1b-problems-tab E57373 $PANEL 40) > 8)) || fail "the problems tab lists no problem"

step "2. fix it"
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
sleep 2
shot 2-fixed
(($(underline 2-fixed) < 5)) || fail "the underline stayed after the fix"
(($(colour_count 2-fixed E57373 $PANEL 40) < 3)) || fail "the problems tab still lists a problem"
(($(status_red 2-fixed) < $(status_red 1a-mistake) - 30)) || fail "the status bar still shows the message"

step "3. completion"
keys Return
typed 'cou'
sleep 1.5
shot 3a-completion-list
keys Return Return
typed 'gr'
keys Escape
sleep 0.5
keys ctrl+space
sleep 1.5
shot 3b-ctrl-space
keys Tab
keys ctrl+s
sleep 1
grep -qx 'counter' "$PROJECT/main.tvk" || fail "Enter did not write the chosen name ($(tail -2 "$PROJECT/main.tvk"))"
grep -qx 'greet' "$PROJECT/main.tvk" || fail "Tab did not write the chosen name ($(tail -2 "$PROJECT/main.tvk"))"
shot 3c-saved

step "4. hover"
xdotool mousemove --window "$WID" 330 178
wait_for 50 has_other_window || fail "no tooltip over a name"
sleep 0.5
shot 4-hover

echo "PASS: problems and completion in a real window"
