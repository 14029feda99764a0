#!/usr/bin/env bash
# Tavrel with the keyboard alone, the focus read back through the accessibility bus: Tab and
# Space reach the pages; the arrows and Enter open the key press detector from the tool grid,
# whose box is left with Escape twice, and Escape closes the tool; Escape and Enter in the
# question before deleting a document delete nothing.
source "$(dirname "$0")/a11y_lib.sh"
bus_or_reexec "$0" "$@"
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
start_openbox
mkdir -p "$DATA/Documents"
DOC="$DATA/Documents/Shopping.txt"
printf 'milk\r\n' >"$DOC"

start_tavrel
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
$ATSPI wait-app Tavrel || fail "Tavrel is not on the accessibility bus"

# Every page by Tab and Space.
for page in About Settings Home; do
    $ATSPI tab-to Tavrel "push button" "$page" || fail "Tab to $page"
    xdotool key space
done
$ATSPI showing Tavrel "push button" "View Tools" || fail "Home did not open"

# The tool grid by arrows, the key press detector by Enter.
$ATSPI tab-to Tavrel "push button" Tools || fail "Tab to Tools"
xdotool key space
$ATSPI tab-to Tavrel "push button" "Color Picker" || fail "Tab to the grid"
xdotool key Down
$ATSPI focused Tavrel "push button" "Keypress Detector" || fail "Down in the grid"
xdotool key Return
$ATSPI focused Tavrel "push button" "Back to the tools" || fail "the open tool has no focus"
$ATSPI tab-to Tavrel text "Key press box" || $ATSPI tab-to Tavrel entry "Key press box" ||
    fail "Tab to the key box"
xdotool key Tab Escape
$ATSPI focused Tavrel text "Key press box" || $ATSPI focused Tavrel entry "Key press box" ||
    fail "Tab or one Escape left the box"
$ATSPI showing Tavrel "push button" "Back to the tools" || fail "one Escape closed the tool"
# Two Escapes within a second leave the box: let the first one's second pass before the pair.
sleep 1.1
xdotool key Escape Escape
$ATSPI focused Tavrel "push button" "Copy the key code" || fail "Escape twice did not leave the box"
xdotool key Escape
$ATSPI focused Tavrel "push button" "Keypress Detector" || fail "Escape did not close the tool"

# The delete question: Enter answers No (its default), Escape answers No too.
$ATSPI tab-to Tavrel "push button" Documents || fail "Tab to Documents"
xdotool key Return
$ATSPI showing Tavrel list Documents || fail "Documents did not open"
$ATSPI tab-to Tavrel list Documents || fail "Tab to the document list"
for answer in Escape Return; do
    xdotool key Home space Delete
    $ATSPI showing Tavrel dialog "Are you sure?" || fail "no question before deleting"
    $ATSPI focused Tavrel "push button" No || fail "the question does not start on No"
    xdotool key "$answer"
    $ATSPI not-showing Tavrel dialog "Are you sure?" || fail "$answer left the question open"
    [ -f "$DOC" ] || fail "$answer in the question deleted the document"
done
[ -f "$DOC" ] || fail "the document is gone"
echo "PASS"
