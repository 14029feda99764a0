#!/usr/bin/env bash
# Processor time the gallery's themed form takes while it sits idle (its theme manager polls
# the registry store every 100 ms): started alone (--themed-form) under Xvfb with a temporary
# home, left 2 s to settle, then utime + stime from /proc/<pid>/stat over the given seconds,
# as a percentage of one core.
#
#   bench/idle_themed_form.sh <gallery binary> [seconds]
#
# IDLE_STORE=1 first writes "AppsUseLightTheme" 1 into the temporary store, so the poll reads
# an existing store instead of finding none (needs build/tests/registry_set_dword).
set -euo pipefail

gallery=${1:?usage: $0 <gallery binary> [seconds]}
seconds=${2:-30}
tmp=$(mktemp -d)
XVFB_PID=
gallery_pid=
cleanup() {
    [ -n "$gallery_pid" ] && kill "$gallery_pid" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=../tests/e2e/xvfb.sh
source "$(dirname "$0")/../tests/e2e/xvfb.sh"
start_own_xvfb || { echo "idle_themed_form.sh: no Xvfb" >&2; exit 1; }

export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_RUNTIME_DIR="$tmp/runtime" KIV_REGISTRY_DIR="$tmp/registry" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

label="themed form idle, no registry store"
if [ "${IDLE_STORE:-0}" = 1 ]; then
    "$(dirname "$gallery")/../../tests/registry_set_dword" "$KIV_REGISTRY_DIR" \
        'Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' AppsUseLightTheme 1
    label="themed form idle, store with AppsUseLightTheme"
fi
"$gallery" --themed-form >"$tmp/gallery.log" 2>&1 &
gallery_pid=$!
sleep 2
kill -0 "$gallery_pid" 2>/dev/null || { echo "idle_themed_form.sh: the gallery ended early" >&2; cat "$tmp/gallery.log" >&2; exit 1; }

ticks() { sed 's/^.*) //' "/proc/$gallery_pid/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=${EPOCHREALTIME/,/.}
sleep "$seconds"
after=$(ticks)
end=${EPOCHREALTIME/,/.}
awk -v l="$label" -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%s: %.2f%% of one core (%d ticks of 1/%d s in %.1f s)\n", l, 100 * t / hz / (e - s), t, hz, e - s }'
