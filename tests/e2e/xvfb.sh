# Starts an Xvfb of its own for a script: the server picks a free display itself and reports
# it (-displayfd), so scripts started together never share one server. -noreset: by default the
# server resets when its last client leaves, and a program restarted at that moment finds no
# display. The screen is 1280x800 unless $1 gives another WxHxD. Exports DISPLAY and sets
# XVFB_PID; returns non-zero when no server came up. Source it.
start_own_xvfb() {
    local report screen=${1:-1280x800x24}
    report=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$report" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        if [ -s "$report" ]; then
            export DISPLAY=":$(head -n 1 "$report" | tr -d '[:space:]')"
            rm -f "$report"
            for _ in $(seq 50); do
                xdpyinfo >/dev/null 2>&1 && return 0
                sleep 0.1
            done
            return 1
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$report"
    return 1
}
