#!/usr/bin/env bash
# The window's longest pause while a burst of documents arrives in its Documents folder from
# outside, as a sync tool delivers them (each file renamed in from beside the folder), measured from
# outside the process: Tavrel runs under Xvfb with its Documents page showing, is pinged
# (tests/e2e/ping_window.c) every 5 ms for the given seconds, and 0.3 s into that the whole burst is
# moved in; the seconds are to cover the rebuilds that follow. Prints the longest answer in ms of
# each run.
#
#   bench/folder_burst.sh <Tavrel> <files> <runs> <seconds>
set -euo pipefail

program=$1 files=$2 runs=$3 seconds=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
XVFB_PID=
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../tests/e2e/xvfb.sh
source "$here/../tests/e2e/xvfb.sh"
# shellcheck source=run_documents.sh
source "$here/run_documents.sh"
start_own_xvfb || { echo "folder burst: no Xvfb" >&2; exit 1; }
cc -O1 -o "$work/ping_window" "$here/../tests/e2e/ping_window.c" -lX11

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/runtime" KIV_REGISTRY_DIR="$work/registry" QT_QPA_PLATFORM=xcb
export QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
documents="$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"
mkdir -p "$XDG_RUNTIME_DIR" "$documents"
chmod 700 "$XDG_RUNTIME_DIR"
documents_generate "$work/generated" "$files" 5120

for ((i = 0; i < runs; i++)); do
    rm -rf "$documents" "$work/staging"
    mkdir -p "$documents"
    printf 'Already here' >"$documents/document0.doc"
    cp -r "$work/generated" "$work/staging"
    cat "$work/staging"/* >/dev/null
    "$program" >"$work/program.log" 2>&1 &
    pid=$!
    window=
    for ((t = 0; t < 400; t++)); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tavrel$' 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "folder burst: no window" >&2; exit 1; }
    sleep 1
    xdotool mousemove --window "$window" 100 246 click 1   # the Documents page
    sleep 0.5
    "$work/ping_window" "$window" "$seconds" 5 >"$work/ping.txt" &
    pinger=$!
    sleep 0.3
    find "$work/staging" -type f -exec mv -t "$documents" {} +
    wait "$pinger"
    awk '{ print $6 }' "$work/ping.txt"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
done
