#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: the three programs under bin/, Tavrel's menu
# entry (checked with desktop-file-validate) naming an icon that the hicolor theme holds at every
# size, each picture of the size its folder says; and Tavrel's --version and --help answering on
# the terminal with no display.
#   test_install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in Tavrel KivsUninstaller kivreg; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done

entry="$prefix/share/applications/com.kivrasoftware.Tavrel.desktop"
[ -f "$entry" ] || fail "no menu entry"
report=$(desktop-file-validate "$entry" 2>&1) || fail "the menu entry is not valid: $report"
[ -z "$report" ] || fail "desktop-file-validate has remarks: $report"
icon=$(sed -n 's/^Icon=//p' "$entry")
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"

sizes=0
for picture in "$prefix"/share/icons/hicolor/*/apps/"$icon".png; do
    [ -f "$picture" ] || fail "no icon $icon in the hicolor theme"
    folder=$(basename "$(dirname "$(dirname "$picture")")")
    actual=$(identify -format '%wx%h' "$picture")
    [ "$actual" = "$folder" ] || fail "$picture is $actual, not $folder"
    sizes=$((sizes + 1))
done
for wanted in 16x16 32x32 48x48 128x128 256x256; do
    [ -f "$prefix/share/icons/hicolor/$wanted/apps/$icon.png" ] || fail "no $wanted icon"
done

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/Tavrel" --version) || fail "--version failed"
[[ "$version" =~ ^Tavrel\ [0-9]+\.[0-9]+ ]] || fail "--version said: $version"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/Tavrel" --help) || fail "--help failed"
grep -q '^Usage: Tavrel' <<<"$help" || fail "--help said: $help"
grep -q -- '--version' <<<"$help" || fail "--help does not name --version"
echo "install: passed ($sizes icon sizes, $version)"
