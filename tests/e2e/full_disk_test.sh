#!/usr/bin/env bash
# Saving to a full disk: the project lives on a 64 KB tmpfs (in a folder with
# a space in its name) that is then filled up for real. Ctrl+S shows the red
# notification, leaves the file on disk exactly as it was and the tab marked
# unsaved; once there is room again, Ctrl+S saves everything that was typed.
#
# usage: full_disk_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/small disk"
mkdir -p "$PROJECT"
mount -t tmpfs -o size=64k tmpfs "$PROJECT" 2>/dev/null || skip "no tmpfs can be mounted here (not root)"
# The tmpfs goes before lib.sh's cleanup removes the work folder; the test's
# own exit status is handed on to it.
trap 'status=$?; umount -l "$PROJECT"; (exit $status); cleanup' EXIT

printf 'लेख("पहिलो")\n' >"$PROJECT/main.tvk"
cp "$PROJECT/main.tvk" "$WORK/before.tvk"
start_ide "$PROJECT"

CORNER="880 690 400 85"
red_in_corner() { colour_count "$1" D32F2F $CORNER 12; }
# The unsaved mark: an accent-coloured dot in the first tab.
dot_in_tab() { colour_count "$1" 7C4DFF 221 74 110 20 30; }

step "fill the disk, type and save"
quick_open "main"
dd if=/dev/zero of="$PROJECT/filler" bs=4k 2>/dev/null
xdotool key ctrl+End
for _ in 1 2 3 4 5 6 7 8 9 10; do typed "# abcdefghij abcdefghij abcdefghij"; xdotool key Return; done
shot 1-typed
xdotool key ctrl+s
sleep 1
shot 2-save-refused
(($(red_in_corner 2-save-refused) > 1500)) || fail "no red notification a second after Ctrl+S on a full disk"
cmp -s "$WORK/before.tvk" "$PROJECT/main.tvk" \
  || fail "the failed save changed the file: $(od -c "$PROJECT/main.tvk" | head -3)"
(($(dot_in_tab 2-save-refused) > 20)) || fail "the tab does not show unsaved changes after the failed save"

step "make room and save again"
rm "$PROJECT/filler"
sleep 2.5
xdotool key ctrl+s
wait_for 30 grep -c abcdefghij "$PROJECT/main.tvk" || fail "Ctrl+S did not save once there was room"
sleep 1
shot 3-saved
lines=$(grep -c 'abcdefghij' "$PROJECT/main.tvk")
((lines == 10)) || fail "the saved file has $lines of the 10 typed lines"
head -1 "$PROJECT/main.tvk" | cmp -s - "$WORK/before.tvk" || fail "the first line changed: $(head -1 "$PROJECT/main.tvk")"
(($(dot_in_tab 3-saved) < 5)) || fail "the tab still shows unsaved changes after saving"

echo "PASS: a save to a full disk is refused visibly and loses nothing"
