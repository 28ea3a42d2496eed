#!/usr/bin/env bash
# The keyboard focus follows what the user just did: after each transition
# below the next keys are typed at once, without a click, and the test checks
# where they landed (the file on disk after Ctrl+S, a file a terminal command
# made, or the screen the keys opened).
#   1. quick open (Enter): the editor has the focus, Ctrl+End works;
#   2. a click on a tab: the editor of that tab;
#   3. go to line (Enter, Devanagari digits): the editor, on that line;
#   4. go to line, the palette, the about dialog and the rename dialog closed
#      with Escape: the editor again; the rename dialog confirmed: the editor
#      of the renamed file; the new-file row closed (Tab and Escape, or a
#      name and Enter): the editor again; clicks on the tool bar, a bottom panel tab,
#      the status bar, and the panel's close mark from the terminal: the
#      editor still; Tab in the find bar, then Escape: the editor; the new
#      project screen closed with Escape: the editor;
#   5. the delete question closed with Escape: the explorer again (Delete asks
#      once more; it opens on "रद्द", so Space keeps the file, and the delete
#      button, one Tab on, deletes it);
#   6. closing an inactive terminal tab: the terminal's input line;
#   7. home through the discard question: the welcome screen, where Ctrl+=,
#      Ctrl+O (the folder picker, closed with Escape) and Ctrl+Shift+N work;
#   8. home again: Tab reaches a recent project's tile and Enter opens it.
#
# usage: focus_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'first\nsecond\nthird\n' >"$PROJECT/alpha.tvk"
printf 'beta\n' >"$PROJECT/beta.tvk"
printf 'doomed\n' >"$PROJECT/doomed.tvk"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"

saved() { grep -q -- "$2" "$PROJECT/$1"; }
expect_saved() {
  xdotool key ctrl+s
  wait_for 30 saved "$1" "$2" || fail "$3 (file: $(tr '\n' '|' <"$PROJECT/$1"))"
}
# Opens a dialog with the keys, checks that it is there, closes it with Escape.
dialog_and_escape() {
  xdotool key "$1"
  wait_for 30 has_other_window || fail "$1 did not open $2"
  shot "$3"
  xdotool key Escape
  wait_for 30 has_no_other_window || fail "Escape did not close $2"
  sleep 0.3
}

step "1. quick open leaves the caret in the editor"
quick_open "alpha"
xdotool key ctrl+End
typed "end1"
expect_saved alpha.tvk '^end1$' "after quick open the typed text did not reach the end of the file"
shot 1-quick-open

step "2. a click on a tab gives the editor the focus"
quick_open "beta"
# The tabs start at the explorer's edge: alpha.tvk first, beta.tvk second.
xdotool mousemove --window "$WID" 255 84 click 1
sleep 0.5
xdotool key ctrl+Home
typed "tab2"
expect_saved alpha.tvk '^tab2first$' "after a click on the tab the typed text did not reach alpha.tvk"
shot 2-tab-click

step "3. go to line takes Devanagari digits and gives the editor the focus"
xdotool key ctrl+g
wait_for 30 has_other_window || fail "Ctrl+G did not open go to line"
xdotool key ctrl+a
typed "२"
xdotool key Return
wait_for 30 has_no_other_window || fail "Enter did not close go to line"
typed "line2"
expect_saved alpha.tvk '^line2second$' "after going to line २ the typed text did not start line 2"
shot 3-go-to-line

step "4. closed dialogs give the focus back to the editor"
dialog_and_escape ctrl+g "go to line" 4a-go-to-line
dialog_and_escape ctrl+shift+p "the palette" 4b-palette
dialog_and_escape F2 "the rename dialog" 4c-rename
xdotool key ctrl+shift+p
wait_for 30 has_other_window || fail "Ctrl+Shift+P did not open the palette"
typed "about"
xdotool key Return
sleep 0.5
wait_for 30 has_other_window || fail "the palette's about did not open the about dialog"
shot 4d-about
xdotool key Escape
wait_for 30 has_no_other_window || fail "Escape did not close the about dialog"
typed "dialogs4"
expect_saved alpha.tvk 'dialogs4' "after the dialogs closed the typed text did not reach the editor"

step "4e. the rename dialog confirmed: the renamed file's editor has the keys"
xdotool key F2
wait_for 30 has_other_window || fail "F2 did not open the rename dialog"
# The base name is selected: typing replaces it and keeps the extension.
typed "alpha2"
shot 4e-rename
xdotool key Tab Tab space
wait_for 30 has_no_other_window || fail "the rename button did not close the dialog"
wait_for 30 test -e "$PROJECT/alpha2.tvk" || fail "alpha.tvk was not renamed"
typed "renamed4"
expect_saved alpha2.tvk 'renamed4' "after the rename the typed text did not reach the editor"

step "4f. the new-file row closed with Escape, then with a name: the editor has the keys again"
# Tab in the row's field leaves the keys there, where Escape closes it.
xdotool key ctrl+n
sleep 0.5
typed "draft"
xdotool key Tab Escape
sleep 0.3
typed "escaped4"
expect_saved alpha2.tvk 'escaped4' "after Escape in the new-file row the typed text did not reach the editor"
xdotool key ctrl+n
sleep 0.5
typed "fresh.tvk"
xdotool key Return
wait_for 30 test -e "$PROJECT/fresh.tvk" || fail "the new-file row did not create fresh.tvk"
shot 4f-created
typed "created4"
expect_saved alpha2.tvk 'created4' "after the new-file row the typed text did not reach the editor"

step "4g. clicks on the tool bar, the bottom panel and the status bar leave the keys in the editor"
xdotool mousemove --window "$WID" 1149 20 click 1   # the tool bar's save
sleep 0.5
typed "tool4"
xdotool mousemove --window "$WID" 350 614 click 1   # the bottom panel's output tab
sleep 0.5
typed "tab4"
xdotool mousemove --window "$WID" 700 787 click 1   # the status bar
sleep 0.5
typed "bar4"
shot 4g-clicks
expect_saved alpha2.tvk 'tool4tab4bar4' "after clicks outside the editor the typed text did not reach it"
# The terminal has the keys when the panel's close mark hides it.
xdotool mousemove --window "$WID" 265 614 click 1
sleep 0.3
xdotool mousemove --window "$WID" 600 700 click 1
sleep 0.3
xdotool mousemove --window "$WID" 1268 614 click 1
sleep 0.5
typed "closed4"
expect_saved alpha2.tvk 'closed4' "after the bottom panel closed from the terminal the typed text did not reach the editor"
xdotool key ctrl+grave
sleep 0.5

step "4h. Tab in the find bar keeps the keys there, where Escape closes it"
xdotool key ctrl+f
sleep 0.5
xdotool key Tab
sleep 0.3
xdotool key Escape
sleep 0.3
typed "tabbed4"
shot 4h-find-tab
expect_saved alpha2.tvk 'tabbed4' "after Tab and Escape in the find bar the typed text did not reach the editor"

step "4i. the new project screen, opened by mistake, closed with Escape: the editor"
xdotool key ctrl+shift+n
sleep 1
shot 4i-new-project
xdotool key Escape
sleep 0.5
typed "escaped4"
expect_saved alpha2.tvk 'escaped4' "Escape did not close the new project screen, or the keys did not come back to the editor"

step "5. the delete question gives the focus back to the explorer"
# A click on the file's row opens it and leaves the focus in the tree.
xdotool mousemove --window "$WID" 70 199 click 1
sleep 0.5
dialog_and_escape Delete "the delete question" 5a-delete
# The question opens with the focus on "रद्द": a reflex Space keeps the file.
xdotool key Delete
wait_for 30 has_other_window || fail "after the delete question closed, Delete did nothing"
shot 5b-delete-again
xdotool key space
wait_for 30 has_no_other_window || fail "Space did not close the delete question"
sleep 0.5
test -e "$PROJECT/doomed.tvk" || fail "a Space on the new delete question deleted the file"
xdotool key Delete
wait_for 30 has_other_window || fail "after the delete question was cancelled, Delete did nothing"
xdotool key Tab space
wait_for 30 has_no_other_window || fail "the delete question did not close"
wait_for 30 test ! -e "$PROJECT/doomed.tvk" || fail "doomed.tvk was not deleted"

step "6. closing an inactive terminal tab gives the focus to the terminal"
# The terminal's session column: "+" below the first session's tab.
xdotool mousemove --window "$WID" 1200 671 click 1
sleep 1
shot 6a-two-terminals
# The first (inactive) session's bin.
xdotool mousemove --window "$WID" 1260 646 click 1
sleep 1
typed "touch made-by-terminal"
xdotool key Return
wait_for 50 test -e "$PROJECT/made-by-terminal" || fail "after closing a terminal tab the typed command went nowhere"
shot 6b-closed-terminal

step "7. home through the discard question: the welcome screen has the keys"
quick_open "beta"
typed "dirty"
xdotool mousemove --window "$WID" 37 88 click 1
wait_for 30 has_other_window || fail "going home with a dirty file did not ask first"
shot 7a-discard-question
xdotool key Tab space
wait_for 30 has_no_other_window || fail "the discard question did not close"
sleep 1
shot 7b-welcome
# The sidebar ends at 216 px; one zoom step moves its edge to 238 px.
xdotool key ctrl+equal
sleep 1
shot 7c-zoomed
(($(colour_count 7c-zoomed 3B3B4D 238 400 1 200 4) > 150)) || fail "Ctrl+= did not zoom the welcome screen"
xdotool key ctrl+0
sleep 0.5
xdotool key ctrl+o
wait_for 50 has_other_window || fail "Ctrl+O did not open the folder picker"
shot 7d-folder-picker
xdotool key Escape
wait_for 50 has_no_other_window || fail "Escape did not close the folder picker"
sleep 0.5
xdotool key ctrl+shift+n
sleep 1
typed "after-home"
xdotool key Return
wait_for 50 test -d "$HOME/TarvikProjects/after-home" || fail "Ctrl+Shift+N and the typed name did not create the project"
shot 7e-new-project-opened

step "8. home again: Tab reaches a recent project and Enter opens it"
xdotool mousemove --window "$WID" 37 88 click 1
sleep 1
# The sidebar's four entries, the two buttons, the newest project's tile and
# its remove button, then the tile of the project before it.
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab
shot 8a-tile-focused
xdotool key Return
sleep 1
quick_open "beta"
typed "reopened"
expect_saved beta.tvk 'reopened' "Tab and Enter on the recent project did not open it"
shot 8b-reopened

echo "PASS: the focus follows what the user did"
