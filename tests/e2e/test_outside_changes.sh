#!/usr/bin/env bash
# Other programs at work in the Documents folder, writing as sync tools do (a temporary file
# renamed over the target): files added and removed show in the list and vanish from it without
# Refresh; the open document without edits shows the new text (a save then writes exactly that);
# with edits, Ctrl+S asks first, and Escape leaves the other program's text in the file.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
home_with_document '\357\273\277Groceries\r\n0\r\nbread\r\n'

# Writes $2 to $1 as a sync tool does.
sync_write() {
    printf '%b' "$2" >"$E2E_TMP/incoming"
    mv "$E2E_TMP/incoming" "$1"
}
# Whether the status line under the editor shows a note (dark orange text).
note_shown() {
    read -r X Y _ _ < <(window_geometry)
    shot "$E2E_TMP/status.png"
    [ "$(convert "$E2E_TMP/status.png" -crop 300x18+$((X + 255 + 28))+$((Y + 106 + 441 - 32)) +repage \
        -fuzz 18% -fill black -opaque 'rgb(192,96,0)' -fill white +opaque black \
        -format "%[fx:minima.intensity]" info:)" = 0 ]
}

start_tavrel
click_at 100 246   # Documents
wait_until 10 'row_has_title 0' || fail "the first document is not listed"
row_has_title 1 && fail "a second row before any was added"

sync_write "$DOCS/document2.doc" 'Arrived from outside'
wait_until 10 'row_has_title 1' || fail "a document added outside did not appear without Refresh"
rm "$DOCS/document1.doc"
wait_until 10 '! row_has_title 1' || fail "a document removed outside did not vanish without Refresh"

# Open the remaining one (now document2.doc, the first row).
open_first_row

# No edits: the new text shows. Saving then writes that text in the document format.
sync_write "$DOCS/document2.doc" 'Arrived from outside\n3\nrewritten elsewhere'
wait_until 10 'note_shown' || fail "no note that the document was reloaded"
save_and_wait "$DOCS/document2.doc"
expected=$(printf '\357\273\277Arrived from outside\r\n3\r\nrewritten elsewhere\r\n' | od -An -c)
[ "$(od -An -c "$DOCS/document2.doc")" = "$expected" ] ||
    fail "the editor did not hold the reloaded text: $(od -c "$DOCS/document2.doc")"

# With edits: Ctrl+S asks; Escape cancels and the other program's text stays in the file.
xdotool type --delay 20 "mine "
wait_until 10 'recovery_holds "mine "' || fail "the typing did not reach the text"
sync_write "$DOCS/document2.doc" 'Arrived from outside\n3\ntheirs, synced'
wait_until 10 'note_shown' || fail "no note that the document changed outside"
press_ctrl_s 0.2
find_window "Changed outside Tavrel" >/dev/null || fail "Ctrl+S over a changed file asked nothing"
shot "$E2E_TMP/question.png"
xdotool key Escape   # the question is the active window
wait_until 5 '! xdotool search --onlyvisible --name "^Changed outside Tavrel\$" >/dev/null 2>&1' ||
    fail "Escape did not close the question"
[ "$(cat "$DOCS/document2.doc")" = "$(printf 'Arrived from outside\n3\ntheirs, synced')" ] ||
    fail "the file was written over: $(od -c "$DOCS/document2.doc" | head)"

kill -TERM "$TAVREL_PID"
wait_tavrel_gone
echo "outside changes: passed"
