#!/usr/bin/env bash
# Notes made through New Document, the dialog answered once with Enter and once with its Ok
# button; the first note gets a line and is saved; the window closes with the caption's label.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
start_tavrel
read -r X Y W H < <(window_geometry)

# Documents, then New Document; the name is typed and confirmed with Enter.
click_at 100 246
click_at 375 156
dialog=$(find_window "Create new document") || fail "no name dialog"
xdotool type --delay 20 "Shopping list"
xdotool key Return
wait_bytes "$DATA/Documents/document1.doc" "$(fixture new 'Shopping list')"
wait_until 20 editor_entry_shown || fail "the new note did not open"
settle

# The note is open in the editor: a line typed and saved with the save button.
xdotool type --delay 20 "milk"
click_at $((255 + 612 + 20)) $((31 + 75 + 30 + 18))
wait_bytes "$DATA/Documents/document1.doc" "$(fixture saved '\357\273\277Shopping list\r\n0\r\nmilk\r\n')"

# A second note, confirmed with the dialog's Ok button.
click_at 100 246
click_at 375 156
dialog=$(find_window "Create new document") || fail "no second name dialog"
xdotool type --delay 20 "Second"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH - 95 + 45)) $((HEIGHT - 35 + 15)) click 1
wait_bytes "$DATA/Documents/document2.doc" "$(fixture second 'Second')"
settle

click_at $((W - 23)) 15
wait_tavrel_exit
[ -f "$DATA/Settings/formset.ini" ] || fail "no formset.ini after close"
echo "new document: passed"
