#!/usr/bin/env bash
# Hostile and broken install reports: a report naming the home as the install folder ends on
# the failure page and removes nothing, also after Close; a report with too few lines and a
# missing report end in the error dialog, and the program ends without touching anything.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
start_xvfb
use_temp_home

folder="$HOME/.local/opt/$APP"
mkdir -p "$HOME/Documents"
echo mine >"$HOME/Documents/precious.txt"
demo_install "$folder"

# 1. The home as the install folder.
printf '<?xml version="1.0"?>\r\n<InstallReport>\r\nAppName:%s\r\nInstallPath:%s/x/..\r\nStartMenu:true\r\nDesktop:true\r\nExe:x\r\n' \
    "$APP" "$HOME" >"$folder/InstallReport.xml"
start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
click_navigation
wait_for_result_page failure 15 || fail "no failure page for the home as install folder"
[ ! -e "$XDG_DATA_HOME/applications/$APP.desktop" ] || fail "the shortcut stage did not run"
"$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the uninstall entry went although the run failed before it"
click_navigation
wait_uninstaller_exit
# Nothing may happen now; watched for longer than a delayed removal's two seconds.
stays_for 3 '[ "$(cat "$HOME/Documents/precious.txt" 2>/dev/null)" = mine ] && [ -x "$folder/KivsUninstaller" ]' ||
    fail "a file in the home or the install folder was removed"

# 2. A report with too few lines: a clear message, and the program ends.
printf 'header\nheader\nAppName:%s\nInstallPath:%s\n' "$APP" "$folder" >"$folder/InstallReport.xml"
"$folder/KivsUninstaller" >"$E2E_TMP/tavrel.log" 2>&1 &
UNINSTALLER_PID=$!
answer_error_dialog "a short report"
[ -x "$folder/KivsUninstaller" ] || fail "a short report removed the install folder"

# 3. No report at all.
rm "$folder/InstallReport.xml"
"$folder/KivsUninstaller" >"$E2E_TMP/tavrel.log" 2>&1 &
UNINSTALLER_PID=$!
answer_error_dialog "no report"
[ -x "$folder/KivsUninstaller" ] || fail "the install folder was touched without a report"
echo "hostile reports: passed"
