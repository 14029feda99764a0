#!/usr/bin/env bash
# Delete in the tools' boxes, typed as a person types it: in the digits-only boxes (the colour
# picker's decimal box, the Unix time box) it deletes the character after the caret; in the
# readable time box it starts no conversion (the Unix box keeps what it holds). Read back
# through the clipboard.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
export LC_ALL=en_US.UTF-8 2>/dev/null  # Qt reads it; the C library need not know it

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Waits until the clipboard holds $1, at most $3 seconds (default 10); $2 names what is read.
wait_clipboard() {
    local want=$1
    wait_until "${3:-10}" '[ "$(clipboard)" = "$want" ]' || fail "$2: the clipboard holds '$(clipboard)', not '$want'"
}

# Runs `action` until the clipboard holds `expected`: the clicks land on the tool once its
# slide has brought it in.
retry_until_clipboard() {
    local expected=$1 what=$2 action=$3
    for _ in $(seq 10); do
        "$action"
        wait_until 2 '[ "$(clipboard)" = "$expected" ]' && return 0
    done
    fail "$what: the clipboard holds '$(clipboard)', not '$expected'"
}

# Page coordinates: right of the 255-pixel menu, under the 31-pixel caption strip and the
# 75-pixel page title; the holder puts a tool at (20, 80) of the page.
PAGE_X=255
PAGE_Y=$((31 + 75))
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
tool_click() { click $((PAGE_X + 20 + $1)) $((PAGE_Y + 80 + $2)); }
grid_click() { click $((PAGE_X + 35 + $1)) $((PAGE_Y + 64 + $2)); }

echo none | xclip -selection clipboard
start_tavrel_polled
click 130 291                # the side menu's Tools (16,240 230x40 under the strip)
grid_click 108 20            # Tool_1 "Color Picker" (5,0 207x40)

# The copy button puts the decimal box's text on the clipboard.
copy_decimal() { tool_click 180 210; }   # CopyColorBt (164,195 33x30)
retry_until_clipboard 16580608 "the decimal box at the start" copy_decimal
tool_click 30 209            # ColorDEc (19,195 144x29)
xdotool key Home Delete
copy_decimal
wait_clipboard 6580608 "the decimal box after Home and Delete"

click $((PAGE_X + 25 + 17)) $((PAGE_Y + 30 + 17))   # toolback (25,30 35x35)
grid_click 340 65            # Tool_4 "⌚ Time Converter" (237,45 207x40)
unix_to_readable() {
    tool_click 338 92        # Time_Unix (259,75 158x35)
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 86400
    xdotool key Return
    tool_click 98 92         # Time_Normal (19,75 158x35)
    xdotool key ctrl+a ctrl+c
}
retry_until_clipboard 1/2/1970 "the readable form of 86400" unix_to_readable

# The Unix box now says 0, the readable box still 1/2/1970: a conversion started by Delete in
# the readable box would write 86400 into the Unix box.
copy_unix() {
    tool_click 338 92
    xdotool key ctrl+a ctrl+c
}
tool_click 338 92
xdotool key ctrl+a
xdotool type --delay 30 0
copy_unix
wait_clipboard 0 "the Unix box after typing 0"
tool_click 98 92
xdotool key End Delete
copy_unix
wait_clipboard 0 "the Unix box after Delete in the readable box"

# Delete edits the digits-only Unix box.
tool_click 338 92
xdotool key ctrl+a
xdotool type --delay 30 86400
xdotool key Home Delete
copy_unix
wait_clipboard 6400 "the Unix box after Home and Delete"
shot "$E2E_TMP/time.png"

read -r _ _ W _ < <(window_geometry)
click $((W - 23)) 15
wait_tavrel_gone
echo "tool boxes delete: passed"
