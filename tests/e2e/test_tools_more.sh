#!/usr/bin/env bash
# Two more tools driven where the window places them. The smart text replace: three lines "x"
# pasted into its memo, "x" replaced by "1" with the incremental box checked, and the memo's
# text copied back out reads "1", "2", "3". The icon converter: E734 in the hexadecimal box
# and its "Go" put "#$E734" in the literal box, which Ctrl+A and Ctrl+C copy.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home

# Page coordinates: the content starts right of the 255-pixel menu, under the 31-pixel caption
# strip and the 75-pixel page title. The holder puts a tool at (20, 80) of the page and keeps
# 40 pixels free below it.
PAGE_X=255
PAGE_Y=$((31 + 75))
tool_click() { click_at $((PAGE_X + 20 + $1)) $((PAGE_Y + 80 + $2)); }
grid_click() { click_at $((PAGE_X + 35 + $1)) $((PAGE_Y + 64 + $2)); }

echo "none" | xclip -selection clipboard
start_tavrel
read -r _ _ W H < <(window_geometry)
# The replace tool's bottom row keeps its distance to the tool's bottom edge; the tool is at
# least its designed 310 pixels high.
TOOL_H=$((H - PAGE_Y - 80 - 40))
[ "$TOOL_H" -ge 310 ] || TOOL_H=310
BOTTOM=$((TOOL_H - 311))

click_at 130 291            # the side menu's Tools (16,240 230x40 under the strip)
grid_click 340 111          # Tool_6 "⌨ Smart Text Replace" (237,91 207x40)

# The memo's start text comes out once the tool has slid into place.
copy_memo() {
    tool_click 200 150      # ReplMemo (15,90, filling the tool)
    xdotool key ctrl+a ctrl+c
}
retry_until_clipboard "Paste the text you want to work with here" "the memo's start text" copy_memo

printf 'x\nx\nx' | xclip -selection clipboard
tool_click 200 150
xdotool key ctrl+a ctrl+v
tool_click 99 63            # ToolReplace_Old (19,49 160x28)
xdotool key ctrl+a BackSpace
xdotool type --delay 30 x
tool_click 293 63           # ToolReplace_New (213,49 160x29)
xdotool key ctrl+a BackSpace
xdotool type --delay 30 1
tool_click 332 $((BOTTOM + 294))   # IncRepl's box (320,281 153x27, anchored to the bottom)
tool_click 427 65           # ToolReplace_All (379,51 96x29)
retry_until_clipboard $'1\n2\n3' "the memo after Replace All" copy_memo
shot "$E2E_TMP/replace.png"

click_at $((PAGE_X + 25 + 17)) $((PAGE_Y + 30 + 17))   # toolback (25,30 35x35)
grid_click 340 20           # Tool_2 "🌠 Icon Selector" (237,0 207x40)
hex_to_literal() {
    tool_click 364 173      # Edit3 (325,160 79x27)
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 E734
    tool_click 463 173      # CButton4 (424,159 78x28)
    tool_click 58 99        # Edit2 (19,86 79x27)
    xdotool key ctrl+a ctrl+c
}
retry_until_clipboard '#$E734' "the literal of E734" hex_to_literal
shot "$E2E_TMP/icons.png"

click_at $((W - 23)) 15
wait_tavrel_exit
echo "tools more: passed"
