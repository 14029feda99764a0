#!/usr/bin/env bash
# A keyword typed on the Home page finds a document by its title and by its text; opening the
# text result selects the keyword, so a word typed then replaces it, and Ctrl+S saves that.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
printf '\357\273\277Apple pie\r\n0\r\nfirst line\r\nan apple a day\r\n' >"$DATA/Documents/document1.doc"
printf '\357\273\277Other\r\n0\r\nnothing here\r\n' >"$DATA/Documents/document2.doc"
start_tavrel

# The search box on the Home page (page at 255, 106; box at 30, 112, 400 x 34).
click_at $((255 + 30 + 100)) $((106 + 112 + 17))
shot "$E2E_TMP/before.png"
xdotool type --delay 60 "apple"
# Two rows of 60 from 20, 200, drawn over what the page showed there before: the area of the
# rows changes; the list ends with them and the tools heading follows 10 below, so the strip
# just below the rows shows no text.
rows="300x120+$((255 + 20 + 56))+$((106 + 200))"
below="300x8+$((255 + 20 + 56))+$((106 + 200 + 121))"
changed=
wait_until 10 'shot "$E2E_TMP/results.png";
    changed=$(compare -metric AE -crop "$rows" "$E2E_TMP/before.png" "$E2E_TMP/results.png" null: 2>&1 || true);
    [ "${changed%% *}" -gt 200 ] 2>/dev/null' || fail "the result rows did not appear ($changed pixels changed)"
settle
shot "$E2E_TMP/results.png"
spread=$(convert "$E2E_TMP/results.png" -crop "$below" -format '%[fx:maxima.intensity-minima.intensity]' info:)
awk -v s="$spread" 'BEGIN { exit !(s < 0.05) }' || fail "something drawn below the two rows (spread $spread)"

# The text result, with a double-click.
xdotool mousemove --window "$WID" $((255 + 20 + 200)) $((106 + 200 + 60 + 30)) click --repeat 2 --delay 80 1
wait_until 20 editor_entry_shown || fail "the result did not open"
settle
xdotool type --delay 20 "orange"
save_and_wait "$DATA/Documents/document1.doc"
same_bytes "$DATA/Documents/document1.doc" "$(fixture saved '\357\273\277Apple pie\r\n0\r\nfirst line\r\nan orange a day\r\n')"
same_bytes "$DATA/Documents/document2.doc" "$(fixture other '\357\273\277Other\r\n0\r\nnothing here\r\n')"

read -r X Y W H < <(window_geometry)
click_at $((W - 23)) 15
wait_tavrel_exit
echo "search and open: passed"
