#!/usr/bin/env bash
# The gallery asked to end by SIGTERM or SIGINT closes its windows and ends with status 0.
GALLERY=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
for signal in TERM INT; do
    "$GALLERY" >"$E2E_TMP/tavrel.log" 2>&1 &
    pid=$!
    wait_until 20 '[ -n "$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -1)" ]' ||
        fail "the gallery showed no window"
    kill -"$signal" "$pid"
    wait_until 10 '! kill -0 "$pid" 2>/dev/null' || fail "SIG$signal did not end the gallery"
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "SIG$signal ended the gallery with status $status"
done
echo "gallery session end: passed"
