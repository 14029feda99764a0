#!/usr/bin/env bash
# A document opened from the list with a double-click, a line typed, saved with Ctrl+S held
# for a moment (the shortcut is polled): the file holds the title, the icon line and the text.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
home_with_document '\357\273\277Groceries\r\n2\r\nbread\r\n'
start_tavrel
open_first_document

# The caret is at the start of the text: a line goes in front of "bread".
xdotool type --delay 20 "milk"
xdotool key Return
settle
save_and_wait "$DOCS/document1.doc"
same_bytes "$DOCS/document1.doc" "$(fixture saved '\357\273\277Groceries\r\n2\r\nmilk\r\nbread\r\n')"

# Saved, so closing asks nothing and the window ends.
read -r X Y W H < <(window_geometry)
click_at $((W - 23)) 15
wait_tavrel_exit
echo "edit and save: passed"
