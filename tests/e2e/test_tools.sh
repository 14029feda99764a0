#!/usr/bin/env bash
# The Tools page driven where the window places it: the key press detector names F5 and a
# click on its code puts "116" on the clipboard; the time converter turns the Unix time 86400
# into the readable date, which Ctrl+A and Ctrl+C copy. Run under two locales, whose short
# dates differ, without touching the machine's settings.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home

# Both selections hold `expected` within a few seconds (Tavrel owns them, xclip asks it).
wait_clipboard() {
    local expected=$1 what=$2 got=
    for _ in $(seq 50); do
        got=$(clipboard)
        if [ "$got" = "$expected" ] && [ "$(xclip -o 2>/dev/null || true)" = "$expected" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "$what: the clipboard holds '$got', not '$expected'"
}

# Page coordinates: the content starts right of the 255-pixel menu, under the 31-pixel caption
# strip and the 75-pixel page title. The holder puts a tool at (20, 80) of the page.
PAGE_X=255
PAGE_Y=$((31 + 75))
tool_click() { click_at $((PAGE_X + 20 + $1)) $((PAGE_Y + 80 + $2)); }
grid_click() { click_at $((PAGE_X + 35 + $1)) $((PAGE_Y + 64 + $2)); }

detect_f5() {
    tool_click 105 44       # into KeyTestRead (26,27 158x35)
    xdotool key F5
    tool_click 60 138       # KeyID (20,123 277x30)
}

unix_to_readable() {
    tool_click 338 92       # Time_Unix (259,75 158x35)
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 86400
    xdotool key Return
    tool_click 98 92        # Time_Normal (19,75 158x35)
    xdotool key ctrl+a
    xdotool key ctrl+c
}

run_in_locale() {
    local locale=$1 date=$2
    # Qt reads the locale from the environment; the C library need not know it.
    export LC_ALL=$locale 2>/dev/null
    echo "none" | xclip -selection clipboard
    echo "none" | xclip
    start_tavrel
    read -r _ _ W _ < <(window_geometry)
    click_at 130 291        # the side menu's Tools (16,240 230x40 under the strip)
    grid_click 108 65       # Tool_3 "🅰 Keypress Detector" (5,45 207x40)
    retry_until_clipboard 116 "key code of F5 ($locale)" detect_f5
    wait_clipboard 116 "key code of F5 ($locale)"
    shot "$E2E_TMP/keys-$locale.png"

    click_at $((PAGE_X + 25 + 17)) $((PAGE_Y + 30 + 17))   # toolback (25,30 35x35)
    grid_click 340 65       # Tool_4 "⌚ Time Converter" (237,45 207x40)
    retry_until_clipboard "$date" "readable form of 86400 ($locale)" unix_to_readable
    wait_clipboard "$date" "readable form of 86400 ($locale)"
    shot "$E2E_TMP/time-$locale.png"
    click_at $((W - 23)) 15
    wait_tavrel_exit
}

run_in_locale de_DE.UTF-8 "02.01.1970"
run_in_locale en_US.UTF-8 "1/2/1970"
echo "tools: passed"
