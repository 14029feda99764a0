#!/usr/bin/env bash
# Quick taps in the editor, as xdotool (or a fast typist) gives them, each key up again before
# the shortcuts' next poll: a Tab between "ab" and "cd" types three spaces and leaves the focus
# in the text box, and a tapped Ctrl+S saves. The file then holds "ab   cd" before the old text.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
DOC="$DATA/Documents/document1.doc"
printf '\357\273\277Groceries\r\n2\r\nbread\r\n' >"$DOC"

start_tavrel_polled
read -r X Y _ _ < <(window_geometry)

# The colour of one screen pixel, relative to the window.
pixel_now() {
    import -window root -crop "1x1+$((X + $1))+$((Y + $2))" +repage png:- 2>/dev/null |
        convert png:- -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# The menu's indicator (6 wide, left 6) slides beside the Editor button (16,285 230x40 under the
# strip) when the document has opened; until then that spot shows the menu's own colour.
wait_until 10 'MENU=$(pixel_now 9 $((31 + 305))); [ "$MENU" != "0,0,0" ]' || fail "the window is not drawn"
xdotool mousemove --window "$WID" 100 246 click 1   # Documents
open_document() {
    # A double-click on the first row (the page starts at 255, 106 in the window).
    xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
    wait_until 3 '[ "$(pixel_now 9 $((31 + 305)))" != "$MENU" ]'
}
opened=
for _ in 1 2 3 4 5; do
    open_document && { opened=1; break; }
done
[ -n "$opened" ] || fail "the document did not open"
# The indicator at rest: the caret has been placed by then.
wait_until 5 'a=$(pixel_now 9 $((31 + 305))); sleep 0.1; [ "$(pixel_now 9 $((31 + 305)))" = "$a" ]' ||
    fail "the indicator does not come to rest"

# The caret is at the start of the text.
xdotool type --delay 40 ab
xdotool key Tab
xdotool type --delay 40 cd
xdotool key ctrl+s
expected=$(printf '\357\273\277Groceries\r\n2\r\nab   cdbread\r\n' | od -An -c)
wait_until 20 '[ "$(od -An -c "$DOC")" = "$expected" ]' || fail "saved document1.doc: $(od -c "$DOC")"

# Saved, so closing asks nothing and the window ends.
read -r _ _ W _ < <(window_geometry)
xdotool mousemove --window "$WID" $((W - 23)) 15 click 1
wait_tavrel_gone
echo "editor quick keys: passed"
