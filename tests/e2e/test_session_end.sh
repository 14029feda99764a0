#!/usr/bin/env bash
# A session that ends without asking. SIGTERM with unsaved text: Tavrel closes at once with status
# 0, the settings written (the collapsed menu, the geometry) and the text left in its recovery
# file, the document untouched. The next start shows the text again, unsaved; SIGINT ends that one
# the same way. A kill -9 with unsaved text: the recovery file, written within seconds of the
# typing, brings the text back at the next start, and saving it removes the recovery file. While
# Tavrel runs, a second start raises the running window and ends with status 0.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
home_with_document '\357\273\277Journal\r\n0\r\nfirst entry\r\n'
original=$(od -An -c "$DOCS/document1.doc")

# Ends Tavrel with signal $1 and checks its status is 0.
end_with() {
    kill -"$1" "$TAVREL_PID"
    wait_tavrel_exit_status
    [ "$STATUS" = 0 ] || fail "SIG$1 ended Tavrel with status $STATUS"
}
wait_tavrel_exit_status() {
    wait_until 10 '! kill -0 "$TAVREL_PID" 2>/dev/null' || fail "Tavrel did not end"
    STATUS=0
    wait "$TAVREL_PID" || STATUS=$?
    TAVREL_PID=
}

start_tavrel
open_first_document
xdotool type --delay 20 "typed before the signal "
click_at 30 71   # collapse the menu: a setting that only the close writes

# A second start on the same data folder raises this window and ends.
"$TAVREL" >"$E2E_TMP/second.log" 2>&1 &
second=$!
wait_until 10 '! kill -0 "$second" 2>/dev/null' || fail "the second start did not end"
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || fail "the second start ended with $status: $(cat "$E2E_TMP/second.log")"
grep -q "already running" "$E2E_TMP/second.log" || fail "the second start said: $(cat "$E2E_TMP/second.log")"
[ "$(xdotool search --onlyvisible --name '^Tavrel$' | wc -l)" = 1 ] || fail "a second window opened"

end_with TERM
[ -f "$DATA/Settings/minimise_menu.dat" ] || fail "the menu setting was not written"
[ -f "$DATA/Settings/formset.ini" ] || fail "formset.ini was not written"
recovery_holds "typed before the signal first entry" || fail "no recovery file with the text: $(ls -la "$DATA/Recovery" 2>&1)"
[ "$(od -An -c "$DOCS/document1.doc")" = "$original" ] || fail "the document was written without asking"

# The next start shows the text, unsaved: SIGINT closes it the same way and keeps the text.
start_tavrel
end_with INT
recovery_holds "typed before the signal first entry" || fail "the recovery file is gone after SIGINT"

# A kill -9 after typing: the text comes back and a save keeps it.
start_tavrel
xdotool type --delay 20 "after the kill "
wait_until 10 'recovery_holds "after the kill typed before"' || fail "the recovery file did not follow the typing"
kill -9 "$TAVREL_PID"
wait "$TAVREL_PID" 2>/dev/null || true
TAVREL_PID=
start_tavrel
click_at 400 400   # into the text box: the shortcut acts in the focused box of the active window
save_and_wait "$DOCS/document1.doc"
expected=$(printf '\357\273\277Journal\r\n0\r\nafter the kill typed before the signal first entry\r\n' | od -An -c)
[ "$(od -An -c "$DOCS/document1.doc")" = "$expected" ] || fail "after the restart: $(od -c "$DOCS/document1.doc")"
wait_until 5 '! ls "$DATA"/Recovery/*.recovery >/dev/null 2>&1' || fail "the recovery file stayed after the save"
end_with TERM
echo "session end: passed"
