#!/usr/bin/env bash
# Installs a small demo program the way an installer does on this system, so that
# KivsUninstaller can be tried on it:
#   - a folder with the program's files and KivsUninstaller copied into it,
#   - InstallReport.xml beside the uninstaller (lines 3 to 7: name, folder, the two shortcut
#     flags, the program's file),
#   - a ".desktop" shortcut in the programs folder and one on the desktop,
#   - the uninstall entry HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<name>
#     in the registry store (64-bit view), written with kivreg.
#
# Usage: install.sh [INSTALL_FOLDER]
#   INSTALL_FOLDER   default: ~/.local/opt/Kivra Demo
# Environment: BUILD (default: the repository's build/), UNINSTALLER and KIVREG (the two
# programs; default: inside BUILD), APP_NAME (default: Kivra Demo).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD:-$here/../../build}
uninstaller=${UNINSTALLER:-$build/uninstaller/KivsUninstaller}
kivreg=${KIVREG:-$build/tools/kivreg/kivreg}
app_name=${APP_NAME:-Kivra Demo}
install_dir=${1:-$HOME/.local/opt/$app_name}

die() { echo "install.sh: $*" >&2; exit 1; }
[ -x "$uninstaller" ] || die "no KivsUninstaller at $uninstaller (build first: make build)"
[ -x "$kivreg" ] || die "no kivreg at $kivreg (build first: make build)"
case "$install_dir" in /*) ;; *) install_dir="$PWD/$install_dir" ;; esac
case "$app_name" in */* | *\\*) die "the program's name may not hold / or \\" ;; esac

# The shell folders as the programs see them: the store's value when it has one (its
# %USERPROFILE% is the home with a trailing /), else the desktop's own folders.
shell_folder() {
    local value
    if value=$("$kivreg" query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v "$1" 2>/dev/null |
        sed -n 's/^    .*    REG_[A-Z_]*SZ    //p'); [ -n "$value" ]; then
        value=${value//\%USERPROFILE\%/$HOME/}
        value=${value//\%UserProfile\%/$HOME/}
        echo "$value"
    else
        echo "$2"
    fi
}
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
desktop_default=$HOME/Desktop
if command -v xdg-user-dir >/dev/null 2>&1; then desktop_default=$(xdg-user-dir DESKTOP); fi
programs_dir=$(shell_folder Programs "$data_home/applications")
desktop_dir=$(shell_folder Desktop "$desktop_default")

echo "Installing \"$app_name\" into $install_dir"
mkdir -p "$install_dir/bin" "$install_dir/share" "$programs_dir" "$desktop_dir"
cat >"$install_dir/bin/kivra-demo" <<'EOF'
#!/bin/sh
echo "Hello from the Kivra demo program."
EOF
chmod +x "$install_dir/bin/kivra-demo"
printf 'A demo program, installed to try KivsUninstaller.\n' >"$install_dir/share/readme.txt"
cp "$uninstaller" "$install_dir/KivsUninstaller"

# Only the line positions count; lines 1 and 2 are free for a header.
cat >"$install_dir/InstallReport.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<InstallReport>
AppName:$app_name
InstallPath:$install_dir
StartMenu:true
Desktop:true
ExeLocation:$install_dir/bin/kivra-demo
</InstallReport>
EOF

for dir in "$programs_dir" "$desktop_dir"; do
    cat >"$dir/$app_name.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=$app_name
Exec="$install_dir/bin/kivra-demo"
Terminal=true
EOF
done

key="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_name"
"$kivreg" add "$key" /v DisplayName /d "$app_name" /reg:64 /f >/dev/null
"$kivreg" add "$key" /v DisplayVersion /d 1.0 /reg:64 /f >/dev/null
"$kivreg" add "$key" /v Publisher /d KivraSoftware /reg:64 /f >/dev/null
"$kivreg" add "$key" /v InstallLocation /d "$install_dir" /reg:64 /f >/dev/null
"$kivreg" add "$key" /v UninstallString /d "$install_dir/KivsUninstaller" /reg:64 /f >/dev/null

echo "Shortcuts: $programs_dir/$app_name.desktop and $desktop_dir/$app_name.desktop"
echo "Uninstall entry: $key"
echo "To uninstall: \"$install_dir/KivsUninstaller\""
