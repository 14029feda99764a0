# Steps the accessibility scripts share: a session bus of their own with the accessibility bus
# on it (started on demand by the bus), Qt's bridge switched on, and the reader's helper.
# Source it after lib.sh; the script must run under a session bus of its own (bus_or_reexec).

# Runs the calling script again under a private session bus unless it already has one.
bus_or_reexec() {
    if [ -z "${KIV_A11Y_PRIVATE_BUS:-}" ]; then
        export KIV_A11Y_PRIVATE_BUS=1
        # The accessibility bus keeps its socket in the runtime folder, else in the home's cache,
        # where a run beside this one would take it over: a folder of this run's own.
        local runtime status=0
        runtime=$(mktemp -d)
        chmod 700 "$runtime"
        XDG_RUNTIME_DIR=$runtime HOME=$runtime dbus-run-session -- bash "$@" || status=$?
        rm -rf "$runtime"
        exit "$status"
    fi
}

# The bridge to the accessibility bus, whatever the desktop's setting says.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
# The system interpreter: the desktop bindings are installed for it.
ATSPI="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/atspi_tool.py"
