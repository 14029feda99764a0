#!/usr/bin/env bash
# The demo install removed as a user does it: start the installed uninstaller, press Uninstall,
# wait for the success page, close. The shortcuts and the uninstall entry go at once; what is
# left of the install folder goes two seconds after the program ended, while a file beside the
# folder and the file a link inside it pointed to stay.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
start_xvfb
use_temp_home

folder="$HOME/.local/opt/$APP"
mkdir -p "$HOME/.local/opt"
echo keep >"$HOME/.local/opt/beside.txt"
echo "linked to" >"$HOME/outside.txt"
demo_install "$folder"
ln -s "$HOME/outside.txt" "$folder/link-to-outside"
ln -s "$HOME" "$folder/link-to-home"

programs="$XDG_DATA_HOME/applications/$APP.desktop"
desktop="$HOME/Desktop/$APP.desktop"
[ -f "$programs" ] && [ -f "$desktop" ] || fail "the demo install made no shortcuts"
"$KIVREG" query "$UNINSTALL_KEY" /v DisplayName >/dev/null || fail "the demo install wrote no uninstall entry"

start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
read -r _ _ W H < <(window_geometry)
[ "$W $H" = "694 371" ] || fail "window is $W x $H"
shot "$E2E_TMP/welcome.png"

click_navigation
wait_for_result_colour "#008000" 15 || fail "no success page"
[ ! -e "$programs" ] || fail "the programs shortcut is still there"
[ ! -e "$desktop" ] || fail "the desktop shortcut is still there"
if "$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi

# Something that could not be removed while the program ran (here: written again since) is
# left for the final removal, with a link out of the folder in it.
mkdir -p "$folder/leftover"
echo log >"$folder/leftover/log.txt"
ln -s "$HOME/outside.txt" "$folder/leftover/link"

click_navigation
wait_uninstaller_exit
ended=$(date +%s.%N)
gone=
for _ in $(seq 80); do
    if [ ! -e "$folder" ]; then gone=$(date +%s.%N); break; fi
    sleep 0.1
done
[ -n "$gone" ] || fail "the install folder is still there 8 s after the program ended"
echo "the install folder went $(awk -v a="$ended" -v b="$gone" 'BEGIN { printf "%.1f", b - a }') s after the program ended"
[ "$(cat "$HOME/.local/opt/beside.txt")" = keep ] || fail "the file beside the folder was touched"
[ "$(cat "$HOME/outside.txt")" = "linked to" ] || fail "the linked file was touched"
[ -d "$HOME/.local/share" ] || fail "the home was touched"
echo "uninstall: passed"
