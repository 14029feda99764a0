#!/usr/bin/env bash
# A documents folder holding a named pipe and a link to /dev/zero beside a note: Tavrel starts,
# lists them without reading them and keeps answering. Then, on a disk that is full, a save shows
# the error box and leaves the note byte for byte; once there is room again the save goes through.
# The disk is a small tmpfs: where mounting is not allowed, that half is skipped with a message.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
docs="$DATA/Documents"
mkdir -p "$docs"
disk=no
if mount -t tmpfs -o size=256k tmpfs "$docs" 2>/dev/null; then
    disk=yes
    unmount_disk() { umount -l "$docs" 2>/dev/null || true; e2e_cleanup; }
    trap unmount_disk EXIT
else
    echo "skipping the full disk: cannot mount a small tmpfs here"
fi
note=$(printf '\357\273\277Groceries\r\n0\r\nbread\r\n')
printf '%s' "$note" >"$docs/document1.doc"
mkfifo "$docs/document2.doc"
ln -s /dev/zero "$docs/document3.doc"
if [ $disk = yes ]; then
    # In a subfolder, which the list does not read.
    mkdir "$docs/fill"
    dd if=/dev/zero of="$docs/fill/filler" bs=4k 2>/dev/null || true
fi
cp "$docs/document1.doc" "$E2E_TMP/note.before"
start_tavrel

# The Documents page lists all of them; the window keeps answering (Settings page, then back).
click_at 100 246
shot "$E2E_TMP/list.png"
click_at 100 400
click_at 100 246
kill -0 "$TAVREL_PID" || fail "Tavrel ended"
rss=$(awk '/VmRSS/ {print $2}' "/proc/$TAVREL_PID/status")
[ "$rss" -lt 1000000 ] || fail "Tavrel holds $rss kB after listing /dev/zero"
if [ $disk = no ]; then
    echo "full disk and hostile folder: passed (without the full disk)"
    exit 0
fi

# Open the note (first row), type, Ctrl+S: the disk is full.
open_first_row
xdotool type --delay 20 "milk"
press_ctrl_s
# The error box: a second window of that title.
other_window() {
    local id
    errorbox=
    for id in $(xdotool search --onlyvisible --name '^Tavrel$' 2>/dev/null); do
        [ "$id" != "$WID" ] && errorbox=$id
    done
    [ -n "$errorbox" ]
}
wait_until 10 other_window || fail "no error box after a save on a full disk"
shot "$E2E_TMP/full.png"
same_bytes "$docs/document1.doc" "$E2E_TMP/note.before" "the note after the failed save"
[ -z "$(find "$docs" -name '*.kivsave')" ] || fail "a temporary file was left: $(ls -A "$docs")"
xdotool windowfocus --sync "$errorbox" key Return
wait_until 10 '! other_window' || fail "the error box stayed after Enter"

# Room again: the same save goes through.
rm -f "$docs/fill/filler"
xdotool windowfocus --sync "$WID"
settle
save_and_wait "$docs/document1.doc"
same_bytes "$docs/document1.doc" "$(fixture saved '\357\273\277Groceries\r\n0\r\nmilkbread\r\n')"
echo "full disk and hostile folder: passed"
