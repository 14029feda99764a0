#!/usr/bin/env bash
# A run killed at each stage can be run again to its end: killed once the shortcuts are gone,
# frozen and killed while the folder's files go (tens of thousands of them), and killed on the
# success page before Close. Each time the uninstaller and its report are still in the folder
# and the uninstall entry is there until the folder's files are gone; the rerun ends on the
# success page and the folder goes after Close. Nothing outside the install folder changes.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
start_xvfb
use_temp_home

opt="$HOME/.local/opt"
folder="$opt/$APP"
programs="$XDG_DATA_HOME/applications/$APP.desktop"
mkdir -p "$opt" "$HOME/Documents"
echo keep >"$opt/beside.txt"
echo mine >"$HOME/Documents/precious.txt"

# Installs the demo with $1 folders of 1000 files each.
install_with_files() {
    demo_install "$folder"
    for d in $(seq "$1"); do
        mkdir -p "$folder/data/$d"
        (cd "$folder/data/$d" && touch $(seq -f 'file%g' 1000))
    done
}

# The files left under the folder's data. The uninstaller deletes while find walks, and find
# ends with status 1 on an entry that went meanwhile: under pipefail that would end the script
# with no message.
files_left() {
    find "$folder/data" -type f 2>/dev/null | wc -l
    return 0
}

outside_state() {
    tree_state "$HOME" "$folder" "$HOME/.cache" "$programs" "$HOME/Desktop/$APP.desktop"
}

killed_run_can_be_rerun() {
    local stage=$1
    echo "$stage: the uninstaller and its report are there: $(ls "$folder" | tr '\n' ' ')"
    [ -x "$folder/KivsUninstaller" ] && [ -f "$folder/InstallReport.xml" ] ||
        fail "$stage: the uninstaller or its report went with the kill"
    local before
    before=$(outside_state)
    uninstall_to_success "$folder/KivsUninstaller" "rerun after a kill $stage"
    wait_gone "$folder" 10 || fail "$stage: the install folder is still there after the rerun"
    if "$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1; then fail "$stage: the entry is still there"; fi
    [ "$(outside_state)" = "$before" ] || fail "$stage: something outside the install folder changed"
    [ "$(cat "$HOME/Documents/precious.txt")" = mine ] && [ "$(cat "$opt/beside.txt")" = keep ] ||
        fail "$stage: a file outside the install folder changed"
    echo "$stage: the rerun completed"
}

# 1. Killed once the first stage has removed the shortcuts.
install_with_files 1
start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
click_navigation
wait_gone "$programs" 15 || fail "the shortcut did not go"
kill -KILL "$UNINSTALLER_PID"
wait "$UNINSTALLER_PID" 2>/dev/null || true
UNINSTALLER_PID=
"$KIVREG" query "$UNINSTALL_KEY" >/dev/null || fail "the entry went in the first stage"
killed_run_can_be_rerun "after the shortcuts"

# 2. Frozen while the files go, then killed: some are gone, some are left.
total=40000
install_with_files 40
start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
click_navigation
deadline=$(($(date +%s) + 30))
while :; do
    count=$(files_left)
    [ "$count" -lt "$total" ] && break
    [ "$(date +%s)" -lt "$deadline" ] || fail "the folder's files did not start to go"
    sleep 0.02
done
kill -STOP "$UNINSTALLER_PID"
count=$(files_left)
kill -KILL "$UNINSTALLER_PID"
wait "$UNINSTALLER_PID" 2>/dev/null || true
UNINSTALLER_PID=
echo "killed with $count of $total files left"
[ "$count" -gt 0 ] || fail "the removal ended before it could be stopped; no kill in the middle of it"
"$KIVREG" query "$UNINSTALL_KEY" >/dev/null || fail "the entry went before the folder's files"
killed_run_can_be_rerun "while the files went"

# 3. Killed on the success page, before Close: the entry is gone, the uninstaller and its
# report are what is left; a rerun ends on the success page and Close removes them.
install_with_files 1
start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
click_navigation
wait_for_result_page success 30 || fail "no success page"
kill -KILL "$UNINSTALLER_PID"
wait "$UNINSTALLER_PID" 2>/dev/null || true
UNINSTALLER_PID=
[ "$(ls "$folder" | tr '\n' ' ')" = "InstallReport.xml KivsUninstaller " ] ||
    fail "the folder holds more than the uninstaller and its report: $(ls "$folder")"
killed_run_can_be_rerun "on the success page"
echo "uninstall kills: passed"
