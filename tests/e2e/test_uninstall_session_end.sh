#!/usr/bin/env bash
# The uninstaller asked to end by SIGTERM or SIGINT (a log-out, Ctrl+C) closes as its close button
# would and ends with status 0, leaving the installed program as it was.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
folder="$HOME/.local/opt/$APP"
mkdir -p "$HOME/.local/opt"
demo_install "$folder"

for signal in TERM INT; do
    start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
    kill -"$signal" "$UNINSTALLER_PID"
    wait_until 10 '! kill -0 "$UNINSTALLER_PID" 2>/dev/null' || fail "SIG$signal did not end the uninstaller"
    status=0
    wait "$UNINSTALLER_PID" || status=$?
    UNINSTALLER_PID=
    [ "$status" = 0 ] || fail "SIG$signal ended the uninstaller with status $status"
    [ -x "$folder/KivsUninstaller" ] || fail "SIG$signal removed the install folder"
    "$KIVREG" query "$UNINSTALL_KEY" /v DisplayName >/dev/null || fail "SIG$signal removed the uninstall entry"
done
echo "uninstaller session end: passed"
