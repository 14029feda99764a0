#!/usr/bin/env bash
# A document opened from the list with a double-click, a line typed, saved with Ctrl+S held
# for a moment (the shortcut is polled): the file holds the title, the icon line and the text.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
printf '\357\273\277Groceries\r\n2\r\nbread\r\n' >"$DATA/Documents/document1.doc"
start_tavrel

# Documents, then a double-click on the first row (the page starts at 255, 106 in the window).
click_at 100 246
xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
settle

# The caret is at the start of the text: a line goes in front of "bread".
xdotool type --delay 20 "milk"
xdotool key Return
settle
save_and_wait "$DATA/Documents/document1.doc"
same_bytes "$DATA/Documents/document1.doc" "$(fixture saved '\357\273\277Groceries\r\n2\r\nmilk\r\nbread\r\n')"

# Saved, so closing asks nothing and the window ends.
read -r X Y W H < <(window_geometry)
click_at $((W - 23)) 15
wait_tavrel_exit
echo "edit and save: passed"
