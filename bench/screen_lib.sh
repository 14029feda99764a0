# Shared steps of the benchmark scripts that measure a program on a screen of their own: an
# Xvfb, a temporary home, the built X helpers, the program's window found, the program ended.
# Source it, then call screen_setup <script name>.
#
# After screen_setup: bench_tmp is the script's temporary folder (removed at exit), and the
# program whose process id the script keeps in `pid` is ended at exit, as is the Xvfb.

# shellcheck source=../tests/e2e/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb.sh"

XVFB_PID=
pid=
bench_name=${bench_name:-benchmark}

die() { echo "$bench_name: $*" >&2; exit 1; }

screen_cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$bench_tmp"
}

# $1 names the script in messages. Starts the Xvfb and points HOME, the XDG folders and the
# registry store into the temporary folder; no session bus, so the desktop's theme stays out.
screen_setup() {
    bench_name=$1
    bench_tmp=$(mktemp -d)
    trap screen_cleanup EXIT
    start_own_xvfb || die "no Xvfb came up"
    export HOME="$bench_tmp/home" XDG_DATA_HOME="$bench_tmp/home/.local/share" XDG_CONFIG_HOME="$bench_tmp/home/.config"
    export XDG_STATE_HOME="$bench_tmp/home/.local/state" XDG_RUNTIME_DIR="$bench_tmp/runtime"
    export KIV_REGISTRY_DIR="$bench_tmp/registry"
    export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$bench_tmp/no-session-bus"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The path of the X helper $2 (pixel_wait, ping_window, window_settle) built in build folder $1.
screen_helper() {
    local path="$1/tests/e2e/$2"
    [ -x "$path" ] || die "missing $path (build first)"
    echo "$path"
}

# Polls every $3 seconds (default 0.05), at most 20 s, for the shown window titled like the
# pattern $2 of process $1, and prints its id.
screen_window() {
    local found= end=$((SECONDS + 20))
    while [ -z "$found" ]; do
        found=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        [ $SECONDS -lt $end ] || die "no window '$2' appeared"
        sleep "${3:-0.05}"
    done
    echo "$found"
}

# Ends the program the script started (pid).
stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# The milliseconds from $1 to $2, both EPOCHREALTIME readings taken with "${EPOCHREALTIME/,/.}".
elapsed_ms() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

# The demo program installed into folder $2 with the uninstaller of build folder $1.
install_demo() {
    APP_NAME="Bench Demo" UNINSTALLER="$1/uninstaller/KivsUninstaller" KIVREG="$1/tools/kivreg/kivreg" \
        bash "$(dirname "${BASH_SOURCE[0]}")/../examples/demo-install/install.sh" "$2" >"$bench_tmp/install.log" 2>&1 ||
        die "the demo install failed: $(tail -3 "$bench_tmp/install.log")"
}
