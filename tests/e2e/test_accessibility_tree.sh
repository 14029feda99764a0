#!/usr/bin/env bash
# Tavrel as a screen reader meets it on the desktop's accessibility bus: every showing control
# on the Home, Documents, Tools and About pages has a clean name; the title bar's buttons are
# there; a side-menu entry pressed through its action opens its page; the tool buttons under an
# open tool are not showing; a document row's delete glyph is a button of its own and the current
# page's menu entry is checked.
source "$(dirname "$0")/a11y_lib.sh"
bus_or_reexec "$0" "$@"
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
printf 'milk\r\n' >"$DATA/Documents/Shopping.txt"

start_tavrel
$ATSPI wait-app Tavrel || fail "Tavrel is not on the accessibility bus"
$ATSPI clean-names Tavrel || fail "Home"
for name in Minimize Maximize Close Home Documents Tools About Settings "View Tools"; do
    $ATSPI showing Tavrel "push button" "$name" || fail "no button $name"
done

# Pages opened through the side menu's Press action, as a reader's user opens them.
$ATSPI press Tavrel "push button" Documents || fail "pressing Documents"
$ATSPI showing Tavrel list Documents || fail "the document list did not show"
$ATSPI showing Tavrel "push button" "New Document" || fail "no New Document button"
# The row shows the document's title, its first line.
$ATSPI showing Tavrel "push button" "Delete milk" || fail "the row's delete glyph is no button"
$ATSPI state Tavrel "push button" Documents checked || fail "Documents is not the checked menu entry"
$ATSPI clean-names Tavrel || fail "Documents"

$ATSPI press Tavrel "push button" About || fail "pressing About"
$ATSPI showing Tavrel "push button" "Web site" || fail "the About page's links"
$ATSPI clean-names Tavrel || fail "About"

$ATSPI press Tavrel "push button" Settings || fail "pressing Settings"
$ATSPI showing Tavrel "check box" "Light Theme" || fail "the theme check box"
$ATSPI state Tavrel "check box" "Light Theme" checked || fail "Light Theme is not checked"

$ATSPI press Tavrel "push button" Tools || fail "pressing Tools"
$ATSPI press Tavrel "push button" "Time Converter" || fail "opening the time converter"
$ATSPI showing Tavrel "push button" "Back to the tools" || fail "the open tool's back button"
$ATSPI not-showing Tavrel "push button" "Color Picker" || fail "the covered grid is showing"
$ATSPI clean-names Tavrel || fail "an open tool"
echo "PASS"
