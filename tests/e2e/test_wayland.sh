#!/usr/bin/env bash
# Tavrel as a Wayland client of a Weston of the script's own: it starts and paints, closes
# through its own close button, keeps the stored window position (Wayland never tells a window
# where it stands) and its font popup opens at the Font Options button.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
source "$(dirname "$0")/weston.sh"
trap 'stop_weston; e2e_cleanup' EXIT
command -v weston >/dev/null || fail "weston is missing (scripts/install-deps.sh installs it)"
start_xvfb
use_temp_home
start_weston
mkdir -p "$DATA/Documents" "$DATA/Settings"
printf '\xEF\xBB\xBFA note\r\n0\r\nsome text\r\n' >"$DATA/Documents/document1.doc"

MAIN=F4F4F4  # the page area, light theme
MENU=EDEDED  # the side menu

# Starts Tavrel and waits until its window is painted; sets LEFT TOP RIGHT BOTTOM on the screen.
start_and_find() {
    "$TAVREL" >"$E2E_TMP/tavrel.log" 2>&1 &
    TAVREL_PID=$!
    local box seen=
    xdotool mousemove 1270 790  # off Weston's output
    # Painted, and the same in two shots in a row.
    wait_until 90 'shot "$E2E_TMP/s.png"; box=$(colour_box "$E2E_TMP/s.png" $MAIN $MENU);
                   [ -n "$box" ] && [ "${box%% *}" -ge 600 ] && [ "$seen" = "$box" ] || { seen=$box; false; }' ||
        fail "no window was painted"
    local w h x y
    read -r w h x y <<<"$box"
    LEFT=$x TOP=$y RIGHT=$((x + w)) BOTTOM=$((y + h))
}

# Waits until Tavrel has ended and its window has left the screen (Weston fades it out).
close_and_wait() {
    xdotool mousemove $((RIGHT - 24)) $((TOP + 15)) click 1
    wait_tavrel_gone 15
    wait_until 30 'shot "$E2E_TMP/s.png"; [ -z "$(colour_box "$E2E_TMP/s.png" $MAIN $MENU)" ]' || fail "the closed window stayed on the screen"
}

formset_line() { sed -n "$1p" "$DATA/Settings/formset.ini" | tr -d '\r'; }

# A first start, closed by its own close button: the position stored is a real one.
start_and_find
close_and_wait
[ -f "$DATA/Settings/formset.ini" ] || fail "no formset.ini after closing"
[ "$(formset_line 1)" = 937 ] && [ "$(formset_line 2)" = 547 ] || fail "stored size $(formset_line 1) x $(formset_line 2)"
[ "$(formset_line 3),$(formset_line 4)" != "0,0" ] || fail "the window's unknown position was stored as 0/0"

# Stored bounds: the size comes back, the position stays as stored.
printf '900\r\n600\r\n123\r\n45\r\nrestored\r\n' >"$DATA/Settings/formset.ini"
start_and_find
echo "window at $LEFT,$TOP to $RIGHT,$BOTTOM"
[ $((RIGHT - LEFT)) -eq 900 ] && [ $((BOTTOM - TOP)) -eq 600 ] ||
    fail "restored at $((RIGHT - LEFT)) x $((BOTTOM - TOP)), not 900 x 600"

# Closed by its own button: the stored position is still the one written above.
close_and_wait
[ "$(formset_line 3),$(formset_line 4)" = "123,45" ] || fail "the stored position became $(formset_line 3),$(formset_line 4)"
[ "$(formset_line 1),$(formset_line 2)" = "900,600" ] || fail "the stored size became $(formset_line 1),$(formset_line 2)"

# The font popup opens at its button (the window restored again): Documents, the first row,
# then Font Options. The side menu gains its Editor entry once the document is open.
start_and_find
editor_entry_shown() {
    shot "$E2E_TMP/e.png"
    [ "$(convert "$E2E_TMP/e.png" -crop 70x24+$((LEFT + 75))+$((TOP + 324)) -fill black +opaque "#$MENU" \
         -fill white -opaque "#$MENU" -format '%[fx:mean < 0.97]' info:)" = 1 ]
}
xdotool mousemove $((LEFT + 80)) $((TOP + 246)) click 1
wait_until 30 'editor_entry_shown || { xdotool mousemove $((LEFT + 475)) $((TOP + 226)) click --repeat 2 --delay 80 1; sleep 1; false; }' ||
    fail "the editor did not open"
BX=$((RIGHT - 95)) BY=$((BOTTOM - 21))
# Where a popup at the button lies: up to its size (500 x 250) beside the button; the caret
# blinking at the start of the text stays out of it.
AROUND="560x300+$((BX - 530))+$((BY - 275))"
xdotool mousemove $BX $BY
# The picture to compare with: once the button's hover fade has ended (two shots alike).
shot "$E2E_TMP/before.png"
wait_until 10 'shot "$E2E_TMP/again.png"; [ "$(changed_box "$E2E_TMP/before.png" "$E2E_TMP/again.png" "$AROUND")" = "" ] ||
               { mv "$E2E_TMP/again.png" "$E2E_TMP/before.png"; false; }' || fail "the window never settled"
xdotool click 1
wait_until 10 'shot "$E2E_TMP/after.png"; changed=$(changed_box "$E2E_TMP/before.png" "$E2E_TMP/after.png" "$AROUND");
               read -r cw ch cx cy <<<"$changed"; [ "${cw:-0}" -ge 400 ]' ||
    fail "the font popup did not open"
read -r cw ch cx cy <<<"$changed"
echo "button at $BX,$BY; the picture changed over ${cw}x$ch+$cx+$cy"
# Beside the mouse on the button, or held on the screen right next to it.
[ $((BX - cx)) -ge -20 ] && [ $((BX - cx)) -le "$cw" ] && [ $((BY - cy)) -ge -20 ] && [ $((BY - cy)) -le "$ch" ] ||
    fail "the popup (${cw}x$ch+$cx+$cy) is not at its button ($BX,$BY)"
xdotool mousemove $((LEFT + 600)) $((TOP + 60)) click 1  # a click beside the popup closes it
wait_until 10 'shot "$E2E_TMP/after.png"; changed=$(changed_box "$E2E_TMP/before.png" "$E2E_TMP/after.png" "$AROUND");
               read -r cw ch cx cy <<<"$changed"; [ "${cw:-0}" -lt 400 ]' || fail "a click beside the font popup did not close it"
# Nothing was typed: the close button closes without asking to save (the input method's
# empty event as the text box took the focus back once counted as a change).
xdotool mousemove $((RIGHT - 24)) $((TOP + 15)) click 1
wait_until 15 '! kill -0 "$TAVREL_PID" 2>/dev/null' || fail "closing after the font popup asked to save an unchanged document"
wait_tavrel_gone 5
wait_until 30 'shot "$E2E_TMP/s.png"; [ -z "$(colour_box "$E2E_TMP/s.png" $MAIN $MENU)" ]' || fail "the closed window stayed on the screen"

# The session's end (SIGTERM) closes as the close button does, and keeps the stored position.
start_and_find
kill "$TAVREL_PID"
wait_tavrel_gone 15
[ "$(formset_line 3),$(formset_line 4)" = "123,45" ] ||
    fail "after SIGTERM the stored position became $(formset_line 3),$(formset_line 4)"

if grep -q "does not support setting window opacity" "$E2E_TMP/tavrel.log"; then fail "opacity warnings on Wayland"; fi
echo "Wayland: passed"
