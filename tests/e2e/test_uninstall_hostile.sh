#!/usr/bin/env bash
# Hostile and broken install reports. A report whose install folder is not the folder the
# uninstaller runs from (its parent, a sibling program, the SSH keys, Tavrel's data folder, the
# registry store, the home) ends on the failure page and changes nothing: every file keeps its
# hash, the shortcuts and the uninstall entry stay, also after Close. A folder mounted inside
# the install folder is neither entered nor removed (where this machine allows mount --bind).
# A report with too few lines and a missing report end in the error dialog, and the program
# ends without touching anything.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
start_xvfb
use_temp_home

MOUNTED=
hostile_cleanup() {
    if [ -n "$MOUNTED" ]; then umount "$MOUNTED" 2>/dev/null || umount -l "$MOUNTED" 2>/dev/null || true; fi
    uninstall_cleanup
}
trap hostile_cleanup EXIT

opt="$HOME/.local/opt"
folder="$opt/$APP"
mkdir -p "$HOME/Documents" "$HOME/.ssh" "$opt/Other App/bin" "$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"
echo mine >"$HOME/Documents/precious.txt"
echo key >"$HOME/.ssh/id_ed25519"
echo other >"$opt/Other App/bin/other"
printf '\xef\xbb\xbfnote\r\n0\r\ntext\r\n' >"$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents/document1.doc"
demo_install "$folder"
"$KIVREG" add "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other App" /v DisplayName /d Other /f >/dev/null

write_report() {
    printf '<?xml version="1.0"?>\r\n<InstallReport>\r\nAppName:%s\r\nInstallPath:%s\r\nStartMenu:true\r\nDesktop:true\r\nExe:x\r\n' \
        "$APP" "$1" >"$folder/InstallReport.xml"
}

# 1. Reports that name another folder: nothing anywhere changes (the registry store is
# checked through its entries; the caches the toolkit may write are not ours).
for target in "$folder/.." "$folder/../Other App" "$HOME/.ssh" "$XDG_DATA_HOME/KivraSoftware" "$KIV_REGISTRY_DIR" \
    "$HOME/x/.."; do
    write_report "$target"
    before=$(tree_state "$HOME" "$HOME/.cache")
    start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
    click_navigation
    wait_for_result_page failure 15 || fail "no failure page for the install folder $target"
    [ -e "$XDG_DATA_HOME/applications/$APP.desktop" ] || fail "a shortcut went for the install folder $target"
    "$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the uninstall entry went for the install folder $target"
    click_navigation
    wait_uninstaller_exit
    [ "$(tree_state "$HOME" "$HOME/.cache")" = "$before" ] || fail "files changed for the install folder $target"
    echo "refused: $target"
done
# A delayed removal, had one started, would run two seconds after the program ended.
stays_for 3 '[ "$(tree_state "$HOME" "$HOME/.cache")" = "$before" ]' || fail "files changed after the last run ended"
[ -f "$KIV_REGISTRY_DIR/HKEY_LOCAL_MACHINE.sqlite" ] || fail "the registry store is gone"
"$KIVREG" query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other App" >/dev/null ||
    fail "another program's entry went"

# 2. A folder of the same file system mounted inside the install folder.
mkdir -p "$HOME/data" "$folder/mounted"
echo "mounted data" >"$HOME/data/precious.txt"
write_report "$folder"
if mount --bind "$HOME/data" "$folder/mounted" 2>"$E2E_TMP/mount.log"; then
    MOUNTED="$folder/mounted"
    data_before=$(tree_state "$HOME/data")
    start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
    click_navigation
    wait_for_result_page failure 15 || fail "no failure page with a folder mounted inside"
    "$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the entry went although a mount stayed in the folder"
    click_navigation
    wait_uninstaller_exit
    stays_for 3 '[ "$(tree_state "$HOME/data")" = "$data_before" ]' || fail "files behind the mount changed"
    [ -x "$folder/KivsUninstaller" ] || fail "the uninstaller went although the run failed"
    umount "$MOUNTED"
    MOUNTED=
    [ "$(cat "$HOME/data/precious.txt")" = "mounted data" ] || fail "the mounted folder's file changed"
    echo "mount inside the folder: left alone"
else
    echo "skipped: mount --bind is not allowed here ($(cat "$E2E_TMP/mount.log"))"
fi
rmdir "$folder/mounted"

# 3. A report with too few lines: a clear message, and the program ends.
printf 'header\nheader\nAppName:%s\nInstallPath:%s\n' "$APP" "$folder" >"$folder/InstallReport.xml"
"$folder/KivsUninstaller" >"$E2E_TMP/tavrel.log" 2>&1 &
UNINSTALLER_PID=$!
answer_error_dialog "a short report"
[ -x "$folder/KivsUninstaller" ] || fail "a short report removed the install folder"

# 4. No report at all.
rm "$folder/InstallReport.xml"
"$folder/KivsUninstaller" >"$E2E_TMP/tavrel.log" 2>&1 &
UNINSTALLER_PID=$!
answer_error_dialog "no report"
[ -x "$folder/KivsUninstaller" ] || fail "the install folder was touched without a report"
[ "$(cat "$HOME/Documents/precious.txt")" = mine ] || fail "a file in the home was removed"
echo "hostile reports: passed"
