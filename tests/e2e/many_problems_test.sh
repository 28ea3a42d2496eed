#!/usr/bin/env bash
# A file with a problem on each of its 20,000 lines, with our own `tarvik lsp`
# checking it, in a real window: while the checks' reports (megabytes each)
# arrive, after the file opens and after a letter is typed, the window never
# freezes: the caret keeps blinking (every half second), and the problems get
# their red underlines.
#
# usage: many_problems_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

[ -x "$TARVIK_BIN/tarvik" ] || skip "tarvik is not built"
PROJECT="$WORK/project"
mkdir -p "$PROJECT"
for i in $(seq 1 20000); do printf 'लेख (%d +\n' "$i"; done >"$PROJECT/broken.tvk"
export PATH="$TARVIK_BIN:$FAKE_BIN:$PATH"
start_ide "$PROJECT"

# The start of the first row, where the caret blinks, and the rows below it.
CARET="280 106 40 24"
ROWS="280 130 900 440"

step "open the file while the first check runs"
quick_open "broken"
xdotool key ctrl+Home
still=$(longest_still 8 $CARET)
echo "longest still caret after opening: $still ms"
shot 1-opened
((still < 1000)) || fail "the window froze for $still ms while the first check arrived"
(($(colour_count 1-opened FF6B6B $ROWS 40) > 300)) || fail "the problems are not underlined"

step "type a letter: the next check arrives"
typed "a"
still=$(longest_still 8 $CARET)
echo "longest still caret after typing: $still ms"
shot 2-typed
((still < 1000)) || fail "the window froze for $still ms while the next check arrived"

echo "PASS: checks reporting 20,000 problems never froze the window"
