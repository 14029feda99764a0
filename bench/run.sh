#!/usr/bin/env bash
# Sets the programs' figures beside the standard tools, on generated data, warm cache.
#
#   bench/run.sh <build folder> [section ...]
#
# Every section is a function `section_<name>` listed in SECTIONS; without names all of them
# run. Data sets live in bench/data/ and are generated once. RUNS sets the repetitions.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
data_dir="$bench_dir/data"
RUNS=${RUNS:-7}

SECTIONS=(treesize index startup pause burst search editor openpause idle controls theme animation themedform tools tools_more image uninstaller scale docmemory growth)

# The documents' generator and their index section.
# shellcheck source=run_documents.sh
source "$bench_dir/run_documents.sh"

# --- shared helpers --------------------------------------------------------------------

die() { echo "run.sh: $*" >&2; exit 1; }

# Median of the numbers on standard input, one per line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Wall-clock milliseconds of one run of a command (its output discarded); the process start
# is included. EPOCHREALTIME needs no process of its own, so the clock adds nothing.
time_once_ms() {
    local start end
    start=${EPOCHREALTIME/,/.}
    "$@" >/dev/null
    end=${EPOCHREALTIME/,/.}
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# Median wall-clock milliseconds of RUNS runs of a command.
time_median_ms() {
    local i
    for ((i = 0; i < RUNS; i++)); do time_once_ms "$@"; done | median
}

# Median real time in milliseconds of a Google Benchmark over RUNS repetitions:
#   bench_median_ms <program> <benchmark name>
bench_median_ms() {
    local program=$1 name=$2
    "$program" --benchmark_filter="^${name}(/|\$)" --benchmark_repetitions="$RUNS" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="$name" '
            # "name_median", or "name/real_time_median" when the benchmark uses real time
            index($1, "\"" name) == 1 && $1 ~ /_median"$/ {
                t = $3; u = $5; gsub(/"/, "", u)
                f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "s") ? 1e3 : 1
                printf "%.3f\n", t * f; found = 1
            }
            END { if (!found) exit 1 }'
}

# One line of a section's table: label, ours, theirs (milliseconds).
print_header() {
    printf '\n== %s\n' "$1"
    printf '%-34s %12s %12s %8s\n' "measure" "ours ms" "tool ms" "ratio"
}
print_row() {
    awk -v l="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-34s %12.1f %12.1f %8.2f\n", l, a, b, a / b }'
}

# --- folder size: GetTreeSize beside du -sb ---------------------------------------------

section_treesize() {
    local program="$build_dir/bench/bench_treesize" tree="$data_dir/tree"
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    if [ ! -d "$tree" ]; then
        echo "generating $tree ..."
        "$program" --generate "$tree" || die "could not generate $tree"
    fi
    local files folders
    files=$(find "$tree" -type f | wc -l)
    folders=$(find "$tree" -mindepth 1 -type d | wc -l)

    export KIV_BENCH_TREE="$tree"
    # Warm the cache for both.
    du -sb "$tree" >/dev/null
    "$program" --benchmark_min_time=0 >/dev/null 2>&1 || true

    local ours theirs
    ours=$(bench_median_ms "$program" BM_GetTreeSize) || die "BM_GetTreeSize did not run"
    theirs=$(time_median_ms du -sb "$tree")

    print_header "folder size: $files files in $folders folders, warm cache, median of $RUNS"
    print_row "GetTreeSize vs du -sb" "$ours" "$theirs"

    # Both count the same files; du also counts every folder's own size.
    local du_bytes folder_bytes our_bytes
    du_bytes=$(du -sb "$tree" | cut -f1)
    folder_bytes=$(find "$tree" -type d -printf '%s\n' | awk '{ s += $1 } END { print s }')
    our_bytes=$("$program" --benchmark_min_time=0 --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /^"BM_GetTreeSize/ { gsub(/"/, "", $8); print $8 }')
    echo "bytes: ours $our_bytes, du -sb $du_bytes minus folders' own $folder_bytes = $((du_bytes - folder_bytes))"
    local empty start_ms
    empty=$(mktemp -d)
    start_ms=$(time_median_ms du -sb "$empty")
    rmdir "$empty"
    echo "the tool's figure includes starting its process (du -sb of an empty folder: $start_ms ms); ours is the walk alone"
}

# --- documents: the index and New Document beside cat (functions of run_documents.sh) ---------

# The folder of 10,000 documents of 5 KB the document sections share, generated once.
documents_folder() {
    local dir="$data_dir/documents"
    if [ ! -f "$dir/document10000.doc" ]; then
        echo "generating $dir ..." >&2
        rm -rf "$dir"
        documents_generate "$dir" 10000 5120
    fi
    echo "$dir"
}

section_index() {
    command -v hyperfine >/dev/null || die "hyperfine is needed (scripts/install-deps.sh)"
    local dir
    dir=$(documents_folder)
    DOCUMENTS_RUNS=$RUNS section_documents "$build_dir" "$dir"
}

# Resident memory of one 250 MB document, and growth to 100,000 documents (bench_memory).
section_docmemory() {
    [[ -x $build_dir/bench/bench_memory ]] || die "missing $build_dir/bench/bench_memory"
    documents_memory "$build_dir" "$data_dir/memory"
}
section_growth() {
    [[ -x $build_dir/bench/bench_memory ]] || die "missing $build_dir/bench/bench_memory"
    documents_growth "$build_dir" "$data_dir/growth"
}

# --- Tavrel's start: main to the first painted window, and to the documents listed ---------

section_startup() {
    local program="$build_dir/bench/bench_startup" dir i painted=() listed=()
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    dir=$(documents_folder)
    cat "$dir"/* >/dev/null
    "$program" --first-paint >/dev/null 2>&1 || true
    for ((i = 0; i < RUNS; i++)); do
        read -r p l < <(KIV_BENCH_DOCS="$dir" "$program" --first-paint 2>/dev/null) || die "bench_startup failed"
        painted+=("$p")
        listed+=("$l")
    done
    local paint_ms list_ms cat_ms new_ms core_new_ms
    paint_ms=$(printf '%s\n' "${painted[@]}" | median)
    list_ms=$(printf '%s\n' "${listed[@]}" | median)
    cat_ms=$(time_median_ms sh -c "cat '$dir'/* >/dev/null")
    new_ms=$(KIV_BENCH_DOCS="$dir" bench_median_ms "$program" BM_NewDocumentInWindow) || die "BM_NewDocumentInWindow did not run"
    core_new_ms=$(KIV_BENCH_DOCS="$dir" bench_median_ms "$build_dir/bench/bench_documents" BM_NewDocument) ||
        die "BM_NewDocument did not run"

    local grep_ms
    grep_ms=$(time_median_ms grep -rilF zqxjv "$dir")

    # From outside: the program launched under an Xvfb until its window is mapped and painted,
    # beside a minimal Qt window launched in turns with it.
    local runs minimal_map minimal_paint empty_map empty_paint docs_map docs_paint
    runs=$("$bench_dir/startup_window.sh" "$build_dir" "$RUNS" "$dir") || die "startup_window.sh failed"
    startup_median() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' <<<"$runs" | median; }
    minimal_map=$(startup_median minimal 2); minimal_paint=$(startup_median minimal 3)
    empty_map=$(startup_median empty 2); empty_paint=$(startup_median empty 3)
    docs_map=$(startup_median documents 2); docs_paint=$(startup_median documents 3)

    print_header "Tavrel start with $(find "$dir" -maxdepth 1 -type f | wc -l) documents of 5 KB, warm cache, median of $RUNS processes"
    print_row "main to first paint vs budget 500" "$paint_ms" 500
    print_row "main to documents listed vs cat" "$list_ms" "$cat_ms"
    print_row "main to documents listed vs grep" "$list_ms" "$grep_ms"
    print_row "New Document in the window vs core" "$new_ms" "$core_new_ms"
    echo "the window paints before the index is built; the list fills right after (offscreen platform)"
    print_row "launch to mapped, no documents vs minimal" "$empty_map" "$minimal_map"
    print_row "launch to mapped, documents vs minimal" "$docs_map" "$minimal_map"
    print_row "launch to painted, no documents vs minimal" "$empty_paint" "$minimal_paint"
    print_row "launch to painted, documents vs minimal" "$docs_paint" "$minimal_paint"
    echo "from outside, under Xvfb: launched until the X server maps the window, and until it holds a picture;"
    echo "the minimal Qt window (bench/minimal_window.cpp) launched in turns with Tavrel"
    # The goals as rows of three figures (ratio, goal, ratio over goal) for check.sh.
    goal_row() { awk -v l="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN { r = a / b; printf "%-34s %12.2f %12.2f %8.2f\n", l, r, g, r / g }'; }
    goal_row "start / minimal, no documents" "$empty_map" "$minimal_map" 2
    goal_row "start / minimal, documents" "$docs_map" "$minimal_map" 2
    goal_row "documents listed / grep" "$list_ms" "$grep_ms" 1.2
}

# --- the kit's drawing: one paint of each control beside the 16.7 ms of a 60 Hz frame ----------

section_controls() {
    local row program name label ms
    printf '\n== %s\n' "control kit drawing, median of $RUNS, beside one frame at 60 Hz"
    printf '%-34s %12s %12s %8s\n' "measure" "ours ms" "frame ms" "ratio"
    # program:benchmark:label
    for row in \
        "bench_button:BM_ButtonPaintDuringFade:button 110x40, one paint in a fade" \
        "bench_button:BM_ButtonFullFade:button 110x40, a whole fade" \
        "bench_button:BM_CopyRoundRect200x20:CopyRoundRect 200x20" \
        "bench_progress:BM_ProgressPaint/203/5:progress bar 203x5, one paint"; do
        IFS=: read -r program name label <<<"$row"
        program="$build_dir/bench/$program"
        [ -x "$program" ] || die "missing $program (build the benchmarks first)"
        ms=$(bench_median_ms "$program" "$name") || die "$name did not run"
        awk -v l="$label" -v a="$ms" 'BEGIN { printf "%-34s %12.3f %12.3f %8.3f\n", l, a, 16.667, a / 16.667 }'
    done
}

# --- the theme: the hue disc and SetTheme of the whole window, beside one frame at 60 Hz ------

section_theme() {
    local wheel="$build_dir/bench/bench_colorwheel" theme="$build_dir/bench/bench_theme" frame=16.7
    [ -x "$wheel" ] && [ -x "$theme" ] || die "missing $wheel or $theme (build the benchmarks first)"
    local disc dark light dark_paint light_paint
    disc=$(bench_median_ms "$wheel" BM_RenderDisc) || die "BM_RenderDisc did not run"
    dark=$(bench_median_ms "$theme" "BM_SetTheme/light:0/paint:0") || die "BM_SetTheme did not run"
    light=$(bench_median_ms "$theme" "BM_SetTheme/light:1/paint:0") || die "BM_SetTheme did not run"
    dark_paint=$(bench_median_ms "$theme" "BM_SetTheme/light:0/paint:1") || die "BM_SetTheme did not run"
    light_paint=$(bench_median_ms "$theme" "BM_SetTheme/light:1/paint:1") || die "BM_SetTheme did not run"

    print_header "theme, median of $RUNS, beside one frame ($frame ms)"
    print_row "hue disc 123 x 123 vs frame" "$disc" "$frame"
    print_row "SetTheme to dark vs frame" "$dark" "$frame"
    print_row "SetTheme to light vs frame" "$light" "$frame"
    print_row "to dark and painted vs frame" "$dark_paint" "$frame"
    print_row "to light and painted vs frame" "$light_paint" "$frame"
    echo "the window on the Settings page, painted on the offscreen platform"
}

# --- the Tools page: a slide's tick painted in the whole window, beside one frame at 60 Hz ---------

section_tools() {
    local program="$build_dir/bench/bench_tools" frame=16.7 tick back whole
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    tick=$(bench_median_ms "$program" BM_SlideInTick) || die "BM_SlideInTick did not run"
    back=$(bench_median_ms "$program" BM_SlideBackTick) || die "BM_SlideBackTick did not run"
    whole=$(bench_median_ms "$program" BM_WholeSlideIn) || die "BM_WholeSlideIn did not run"

    print_header "Tools page slides, median of $RUNS, beside one frame ($frame ms)"
    print_row "slide-in tick painted vs frame" "$tick" "$frame"
    print_row "slide-back tick painted vs frame" "$back" "$frame"
    print_row "click + 10 painted ticks vs 100" "$whole" 100
    echo "the colour picker sliding in the whole window at its designed size, painted on the offscreen platform; a tick comes every 10 ms"
}

# --- the folder size picked in the window beside du -sb; Replace All over 10,000 lines ------

section_tools_more() {
    local program="$build_dir/bench/bench_tools_more" generator="$build_dir/bench/bench_treesize"
    local tree="$data_dir/tree" ours theirs gap mode
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    if [ ! -d "$tree" ]; then
        [ -x "$generator" ] || die "missing $generator (it generates the tree)"
        echo "generating $tree ..."
        "$generator" --generate "$tree" || die "could not generate $tree"
    fi
    export KIV_BENCH_TREE="$tree"
    # Warm the cache for both.
    du -sb "$tree" >/dev/null
    "$program" --benchmark_filter=BM_FolderSizeInWindow --benchmark_min_time=0 >/dev/null 2>&1 || true

    ours=$(bench_median_ms "$program" BM_FolderSizeInWindow/real_time) || die "BM_FolderSizeInWindow did not run"
    theirs=$(time_median_ms du -sb "$tree")
    gap=$(bench_counter_max "$program" BM_FolderSizeInWindow/real_time max_gap_ms)
    print_header "folder size picked in the window, $(find "$tree" -type f | wc -l) files, warm cache, median of $RUNS"
    print_row "OK to size shown vs du -sb" "$ours" "$theirs"
    echo "target: at most 0.6 x du -sb; the user-interface thread's longest pause meanwhile: $gap ms (at most 16)"
    echo "shown: $("$program" --benchmark_filter=BM_FolderSizeInWindow --benchmark_min_time=0 --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /^"BM_FolderSizeInWindow/ { gsub(/"/, "", $8); print $8 }'), du -sb: $(du -sb "$tree" | cut -f1) bytes with the folders' own"

    print_header "Replace All over 10,000 lines, painted, median of $RUNS, beside 500 ms"
    for mode in 0:unchecked 1:checked 2:grey; do
        ours=$(bench_median_ms "$program" "BM_ReplaceAll/${mode%%:*}/real_time") || die "BM_ReplaceAll did not run"
        print_row "Replace All, ${mode#*:}" "$ours" 500
    done
}

# --- the search typed on the Home page, beside grep -rilF on the same files ----------------

# The largest value of a counter over RUNS repetitions of a benchmark, and its median:
#   bench_counter_max <program> <benchmark> <counter>        prints "max"
#   bench_counter_max <program> <benchmark> <counter> median prints "max median"
bench_counter_max() {
    local program=$1 name=$2 counter=$3 with=${4:-}
    "$program" --benchmark_filter="^${name}\$" --benchmark_repetitions="$RUNS" --benchmark_format=json 2>/dev/null |
        python3 -c 'import json, statistics, sys
runs = [b[sys.argv[1]] for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
print("%.1f" % max(runs) + (" %.1f" % statistics.median(runs) if sys.argv[2] else ""))' "$counter" "$with"
}

section_search() {
    local program="$build_dir/bench/bench_editor" dir keyword word ours theirs gap key
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    dir=$(documents_folder)
    export KIV_BENCH_DOCS="$dir"
    cat "$dir"/* >/dev/null
    print_header "search typed on the Home page, $(find "$dir" -maxdepth 1 -type f | wc -l) documents of 5 KB, median of $RUNS"
    # Rare letters, common letters that occur nowhere (the scan's worst case), a common word.
    for keyword in absent:zqxjv letters:stone common:notebook; do
        word=${keyword#*:}
        ours=$(bench_median_ms "$program" "BM_SearchInWindow/${keyword%%:*}/real_time") || die "BM_SearchInWindow did not run"
        theirs=$(time_median_ms grep -rilF "$word" "$dir")
        print_row "key to last result \"$word\" vs grep" "$ours" "$theirs"
        gap=$(bench_counter_max "$program" "BM_SearchInWindow/${keyword%%:*}/real_time" max_gap_ms)
        key=$(bench_counter_max "$program" "BM_SearchInWindow/${keyword%%:*}/real_time" key_ms)
        echo "  user-interface thread while searching \"$word\": longest gap between 1 ms ticks $gap ms, the key press itself $key ms (worst of $RUNS)"
    done
    echo "the window's figure is the key press to the end step with every row in the list and drawn (checked on the list's pixels); the documents are indexed before; grep's includes its process start"
    echo "target: at most 0.1 x grep and 16 ms a search; load: $(uptime | sed 's/.*load average: //')"
    echo "from a fresh start (the index read, then the search): bench/run_documents.sh, section search"
    command -v hyperfine >/dev/null || die "hyperfine is needed (scripts/install-deps.sh)"
    echo "the search task alone, the index in memory (median of $RUNS; keywords of every kind, one outside ASCII):"
    DOCUMENTS_RUNS=$RUNS documents_search_rows "$build_dir" "$dir"
}

# --- the editor with a 10 MB document -------------------------------------------------------

section_editor() {
    local program="$build_dir/bench/bench_editor" open_ms whole_ms typed_ms save_ms gap gap_median
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    open_ms=$(bench_median_ms "$program" BM_OpenDocument10MB/real_time) || die "BM_OpenDocument10MB did not run"
    whole_ms=$(bench_median_ms "$program" BM_OpenDocument10MBWhole/real_time) || die "BM_OpenDocument10MBWhole did not run"
    typed_ms=$(bench_median_ms "$program" BM_OpenDocument10MBAndType/real_time) || die "BM_OpenDocument10MBAndType did not run"
    save_ms=$(bench_median_ms "$program" BM_SaveDocument10MB/real_time) || die "BM_SaveDocument10MB did not run"
    read -r gap gap_median < <(bench_counter_max "$program" BM_OpenDocument10MBWhole/real_time max_gap_ms median)
    print_header "editor, one document of 10 MB (134,000 lines), median of $RUNS"
    print_row "open, shown and answering vs 300" "$open_ms" 300
    print_row "save (write + index) vs budget 300" "$save_ms" 300
    printf '%-34s %12.1f\n' "whole text in the box (worker)" "$whole_ms"
    printf '%-34s %12.1f\n' "open and a key typed at once" "$typed_ms"
    echo "  user-interface thread from the open to the whole text in place: longest gap between 1 ms ticks $gap_median ms (median of $RUNS), $gap ms at worst (the process's first open is the cold one)"
    echo "a click, a paste, a save or a find before the whole text is in waits for it; keys well inside the part shown act at once"
    section_editor_long
}

# --- opening a 10 MB document, from outside ---------------------------------------------------

section_openpause() {
    local tavrel="$build_dir/tavrel/Tavrel" kind where idle opened
    [ -x "$tavrel" ] || die "missing $tavrel (build first)"
    export E2E_HELPERS=${E2E_HELPERS:-$build_dir/tests/e2e}
    print_header "Tavrel under Xvfb: longest answer to a ping every 5 ms while a 10 MB document opens; median of $RUNS"
    echo "  (the peer: the same window pinged as long with no document opened, in the same run)"
    for where in menu text; do
        idle=$(NO_OPEN=1 bash "$bench_dir/open_pause.sh" "$tavrel" lines "$where" "$RUNS" | median) || die "open_pause.sh failed"
        for kind in lines line; do
            opened=$(bash "$bench_dir/open_pause.sh" "$tavrel" "$kind" "$where" "$RUNS" | median) || die "open_pause.sh failed"
            print_row "open $kind, over the $where vs 50" "$opened" 50
        done
        printf '%-34s %12.1f\n' "no open, over the $where" "$idle"
    done
    echo "  lines: 134,000 lines; line: one line of 10 MB with spaces. The ping is an XDND hover, as a drag from another program; machine: $(uptime | sed 's/.*load/load/')"
}

# --- the editor with long lines -------------------------------------------------------------

section_editor_long() {
    local program="$build_dir/bench/bench_editor" tavrel="$build_dir/tavrel/Tavrel" kind run
    [ -x "$program" ] && [ -x "$tavrel" ] || die "missing $program or $tavrel (build first)"
    print_header "editor, 10 MB documents: one line with spaces, one without, 100,000 lines; median of $RUNS"
    "$program" --benchmark_filter='^BM_Long' --benchmark_repetitions="$RUNS" --benchmark_format=json 2>/dev/null |
        python3 -c '
import json, statistics, sys
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault((b["name"].split("/")[0], b["label"]), []).append(b)
def figure(family, label, key):
    values = [b[key] for b in runs[(family, label)]]
    return statistics.median(values), max(values)
row = "%-34s %12.1f %12s %8s"
for label in ("spaces", "no_spaces", "lines"):
    t, _ = figure("BM_LongOpen", label, "real_time")
    print(row % ("open " + label + " vs 300", t, 300, "%.2f" % (t / 300)))
    whole, _ = figure("BM_LongOpen", label, "whole_ms")
    gap, gap_max = figure("BM_LongOpen", label, "max_gap_ms")
    print("  whole text in the box %.0f ms; the window thread meanwhile: longest pause %.1f ms (worst run %.1f)" % (whole, gap, gap_max))
    first, first_max = figure("BM_LongFirstKey", label, "max_ms")
    print(row % ("first key " + label + " vs 100", first, 100, "%.2f" % (first / 100)))
    keys, keys_max = figure("BM_LongKeys", label, "max_ms")
    median, _ = figure("BM_LongKeys", label, "median_ms")
    print(row % ("later keys, worst " + label + " vs 50", keys, 50, "%.2f" % (keys / 50)))
    print("  later keys: median %.1f ms, worst of all runs %.1f ms; first key worst of all runs %.1f ms" % (median, keys_max, first_max))
    idle, idle_max = figure("BM_LongIdle", label, "cpu_percent")
    print("  idle with the caret blinking, in the process: %.2f %% of a core (worst run %.2f)" % (idle, idle_max))
'
    echo "keys: press to character in the text and the box repainted, in the process (offscreen); the first key right after the open, the later ones in the middle of the text"
    printf '\n== %s\n' "the real program under Xvfb, measured from outside (idle 5 s with the caret blinking; Ctrl+S held to the file replaced; close button to the process's end)"
    printf '%-24s %14s %10s %10s\n' "document" "idle % core" "save ms" "close ms"
    for kind in spaces:10 no_spaces:10 lines:10 no_spaces:50; do
        run=$(bash "$bench_dir/editor_outside.sh" "$tavrel" "${kind%%:*}" "${kind#*:}" 5) || die "editor_outside.sh ${kind} failed"
        read -r name mb idle save close <<<"$run"
        printf '%-24s %14s %10s %10s\n' "$name, $mb MB" "$idle" "$save" "$close"
    done
    echo "  idle includes the editor's two shortcut components, which poll the keyboard every 10 ms while the editor shows"
}

# --- the window's longest pause while 10,000 documents are indexed, from outside ----------------

section_pause() {
    local dir pauses
    dir=$(documents_folder)
    pauses=$("$bench_dir/window_pause.sh" "$build_dir/tavrel/Tavrel" "$dir" "$RUNS" 3) || die "window_pause.sh failed"
    print_header "Tavrel with 10,000 documents: longest answer to a ping over the first 3 s, median of $RUNS processes"
    print_row "longest pause vs budget 50" "$(median <<<"$pauses")" 50
    echo "  every run: $(tr '\n' ' ' <<<"$pauses")ms (pinged every 5 ms from the window's mapping on)"
}

# --- the window's longest pause while 10,000 documents arrive from outside ---------------------

section_burst() {
    local pauses
    pauses=$("$bench_dir/folder_burst.sh" "$build_dir/tavrel/Tavrel" 10000 "$RUNS" 8) || die "folder_burst.sh failed"
    print_header "Tavrel on its Documents page while 10,000 documents of 5 KB are renamed into the folder: longest answer to a ping over 8 s, median of $RUNS processes"
    print_row "longest pause vs budget 50" "$(median <<<"$pauses")" 50
    echo "  every run: $(tr '\n' ' ' <<<"$pauses")ms (pinged every 5 ms; the burst starts 0.3 s in)"
}

# --- the Home page left alone ---------------------------------------------------------------

section_idle() {
    printf '\n== Tavrel idle on the Home page under Xvfb\n'
    "$bench_dir/idle_cpu.sh" "$build_dir/tavrel/Tavrel" 10
}

# --- the animation engine and the themed form -------------------------------------------------

section_animation() {
    local program="$build_dir/bench/bench_themed_form" row duration nominal ms latency
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    printf '\n== %s\n' "one animation of 25 steps, Start to OnDone, median of $RUNS"
    printf '%-34s %12s %12s %8s\n' "measure" "ours ms" "nominal ms" "ratio"
    for duration in 250 80; do
        ms=$(bench_median_ms "$program" "BM_AnimationLength/$duration/iterations:20/manual_time") || die "BM_AnimationLength did not run"
        nominal=$(awk -v d="$duration" 'BEGIN { r = d / 25; i = int(r); if (r - i > 0.5 || (r - i == 0.5 && i % 2)) i++; print 25 * i }')
        print_row "$duration ms animation vs steps x interval" "$ms" "$nominal"
        latency=$(awk -v a="$ms" -v n="$nominal" 'BEGIN { printf "%.2f", (a - n) / 25 }')
        echo "  the hand-off and the sleep's overshoot: $latency ms per step"
    done
}

section_themedform() {
    local program="$build_dir/bench/bench_themed_form" gallery="$build_dir/examples/gallery/gallery" ms
    [ -x "$program" ] && [ -x "$gallery" ] || die "missing $program or $gallery (build first)"
    ms=$(bench_median_ms "$program" "BM_ThemeChange50Children/iterations:10/manual_time") || die "BM_ThemeChange50Children did not run"
    print_header "themed form, median of $RUNS"
    print_row "50 children: store change to last colour vs 500" "$ms" 500
    echo "  includes the wait for the manager's 100 ms poll and the 80 ms fade (offscreen platform)"
    local switches
    switches=$("$bench_dir/themed_form_switch.sh" "$build_dir" "$RUNS") || die "themed_form_switch.sh failed"
    print_row "store change to colour on screen vs 500" "$(median <<<"$switches")" 500
    echo "  the gallery's themed form under Xvfb, from outside; every switch: $(tr '\n' ' ' <<<"$switches")ms"
    "$bench_dir/idle_themed_form.sh" "$gallery" 30
    echo "  budget 0.3 % of one core"
}

# --- the picture control: a 1920 x 1080 picture scaled into 400 x 300, beside one frame at 60 Hz ---

section_image() {
    local program="$build_dir/bench/bench_image" row name label ms
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    printf '\n== %s\n' "picture control 1920 x 1080 into 400 x 300, median of $RUNS, beside one frame at 60 Hz"
    printf '%-34s %12s %12s %8s\n' "measure" "ours ms" "frame ms" "ratio"
    # benchmark:label
    for row in \
        "BM_ImageRepaint/smooth:1/alpha:0:repaint, smooth" \
        "BM_ImageRepaint/smooth:1/alpha:1:repaint, smooth, alpha" \
        "BM_ImageRepaint/smooth:0/alpha:0:repaint, plain" \
        "BM_ImageNewPicture/smooth:1/alpha:0:new picture, smooth" \
        "BM_ImageNewPicture/smooth:1/alpha:1:new picture, smooth, alpha"; do
        name=${row%:*}
        label=${row##*:}
        ms=$(bench_median_ms "$program" "$name/real_time") || die "$name did not run"
        print_row "$label" "$ms" 16.7
    done
    echo "  offscreen platform; a new picture includes its conversion for drawing"
}

# --- the window repainted at the design scale and at twice it, beside one frame at 60 Hz ------

section_scale() {
    local program="$build_dir/bench/bench_scale" frame=16.7 page one two
    [ -x "$program" ] || die "missing $program (build the benchmarks first)"
    printf '\n== %s\n' "full repaint at 1x and 2x, median of $RUNS"
    printf '%-34s %12s %12s %8s %12s\n' "page" "1x ms" "2x ms" "2x/1x" "2x vs frame"
    for page in 0 1; do
        one=$(bench_median_ms "$program" "BM_WindowRepaint/tools:$page/ratio:100") || die "BM_WindowRepaint did not run"
        two=$(bench_median_ms "$program" "BM_WindowRepaint/tools:$page/ratio:200") || die "BM_WindowRepaint did not run"
        awk -v l="$([ $page = 0 ] && echo Home || echo Tools)" -v a="$one" -v b="$two" -v f="$frame" \
            'BEGIN { printf "%-34s %12.2f %12.2f %8.2f %12.2f\n", l, a, b, b / a, b / f }'
    done
    echo "every custom control's picture painted again and the window painted, offscreen platform (goal: 2x <= 3 x 1x and < $frame ms)"
}

# --- KivsUninstaller: its start from outside, and a page slide in its window -----------------

section_uninstaller() {
    local program="$build_dir/bench/bench_uninstaller" start_ms built_ms slide_ms places worst worst_median
    [ -x "$program" ] && [ -x "$build_dir/uninstaller/KivsUninstaller" ] || die "missing $program or KivsUninstaller (build first)"
    start_ms=$("$bench_dir/uninstaller_start.sh" "$build_dir" "$RUNS" | median) || die "the uninstaller's start was not measured"
    built_ms=$(bench_median_ms "$program" BM_WindowBuiltAndPainted) || die "BM_WindowBuiltAndPainted did not run"
    slide_ms=$(bench_median_ms "$program" "BM_PageSlide/iterations:10/manual_time") || die "BM_PageSlide did not run"
    read -r worst worst_median < <(bench_counter_max "$program" "BM_PageSlide/iterations:10/manual_time" worst_ms median)
    read -r _ places < <(bench_counter_max "$program" "BM_PageSlide/iterations:10/manual_time" places median)
    print_header "KivsUninstaller, median of $RUNS"
    print_row "launch to first painted window vs 300" "$start_ms" 300
    print_row "page slide, 25 steps vs 1.2 x 250" "$slide_ms" 300
    local clicks
    clicks=$("$bench_dir/uninstaller_slide.sh" "$build_dir" "$RUNS") || die "uninstaller_slide.sh failed"
    print_row "Uninstall click to page 2 at rest vs 400" "$(median <<<"$clicks")" 400
    echo "  the start: the installed program launched under Xvfb until the X server shows its Uninstall button painted;"
    echo "  of it, the window built, its pictures read and painted once in-process: $built_ms ms"
    echo "  the slide: Uninstall pressed to page 1 hidden behind page 2 at rest, every step painted (offscreen platform);"
    echo "  page 2 took $places places on the way (the jump to the right edge and the animation's distinct values);"
    echo "  the slowest slide of any repetition $worst ms, of the median repetition $worst_median ms"
    echo "  the click: the installed program under Xvfb, from outside, a fresh demo install each run; every run: $(tr '\n' ' ' <<<"$clicks")ms"
}

# --- main ----------------------------------------------------------------------------------

[ $# -ge 1 ] || die "usage: $0 <build folder> [section ...]"
build_dir=$(cd "$1" && pwd) || die "no build folder $1"
shift
mkdir -p "$data_dir"

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${SECTIONS[@]}")
for section in "${wanted[@]}"; do
    declare -F "section_$section" >/dev/null || die "unknown section $section (known: ${SECTIONS[*]})"
    "section_$section"
done
