#!/usr/bin/env bash
# A Windows file in the real window: the End key on line 1 of a CR LF file with
# a byte-order mark, a typed letter, Ctrl+S. The letter must land before the
# line's CR LF, every other byte must stay as it was, and the mark must stay.
#
# usage: line_endings_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf '\xEF\xBB\xBFलेख("क")\r\nराख x = 9\r\nलेख(x)\r\n' >"$PROJECT/windows.tvk"
printf '\xEF\xBB\xBFलेख("क")9\r\nराख x = 9\r\nलेख(x)\r\n' >"$WORK/expected.tvk"
start_ide "$PROJECT"
shot 1-started

step "open windows.tvk with Ctrl+P"
quick_open "windows"
shot 2-opened

step "End on line 1, type, save"
keys ctrl+Home End
typed "9"
sleep 0.3
shot 3-typed
xdotool key ctrl+s
wait_for 50 cmp -s "$PROJECT/windows.tvk" "$WORK/expected.tvk" \
  || fail "the saved bytes differ: $(od -c "$PROJECT/windows.tvk" | head -5)"
shot 4-saved

echo "PASS: the line endings test"
