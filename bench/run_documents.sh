#!/usr/bin/env bash
# Benchmark sections for Tavrel's documents, beside the standard tools on the same files:
#   - the document index (IndexDocuments) beside `cat` and `grep -rilF` reading every file
#     (budget: 0.8x grep),
#   - the search over documents in memory beside `grep -rilF` on the files (budget: 0.1x grep,
#     and 16 ms), and the whole search from a fresh start,
#   - creating a new document (write it, rebuild the index).
# The functions are meant to be sourced by bench/run.sh; run alone, this script does all three:
#   bench/run_documents.sh [build-dir]
# Needs hyperfine and the benchmark programs bench_documents and bench_search in the build.

# Writes `count` documents of about `bytes` bytes each into `dir` (created), as a save writes
# them: UTF-8 byte-order mark, title, icon line, text lines, CR LF after every line.
documents_generate() {
    local dir=$1 count=${2:-10000} bytes=${3:-5120}
    mkdir -p "$dir"
    awk -v dir="$dir" -v count="$count" -v bytes="$bytes" 'BEGIN {
        n = split("alpha Beta gamma delta Note notebook lorem ipsum dolor sit amet elit Sed tempor labore magna - \342\227\217 caf\303\251 r\303\251sum\303\251 and the of", words, " ")
        srand(20240501)
        for (i = 1; i <= count; i++) {
            file = dir "/document" i ".doc"
            text = "\357\273\277Document title " i "\r\n0\r\n"
            while (length(text) < bytes) {
                k = 3 + int(rand() * 14)
                line = ""
                for (w = 0; w < k; w++)
                    line = line (w ? " " : "") words[1 + int(rand() * n)]
                text = text line "\r\n"
            }
            printf "%s", text > file
            close(file)
        }
    }'
}

# Median wall time in milliseconds of a shell command, warm cache (hyperfine warms up first);
# a non-zero exit (grep finding nothing) is not a failure.
documents_time_command() {
    local csv
    csv=$(mktemp)
    hyperfine --style none --ignore-failure --warmup 2 --runs "${DOCUMENTS_RUNS:-10}" --export-csv "$csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.1f", $4 * 1000 }' "$csv"
    rm -f "$csv"
}

# Median real time in milliseconds of one Google Benchmark, run on the documents in `dir`.
documents_bench_median() {
    local program=$1 filter=$2 dir=$3
    KIV_BENCH_DOCS="$dir" "$program" --benchmark_filter="^${filter}\$" --benchmark_repetitions="${DOCUMENTS_RUNS:-10}" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_median"?$/ {
            unit = $5; gsub(/"/, "", unit)
            factor = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1000 : 1
            printf "%.1f", $3 * factor; exit }'
}

# Median real time in milliseconds of the first run of a benchmark in a fresh process: what a
# program meets once at start, its memory not yet reused.
documents_bench_first() {
    local program=$1 filter=$2 dir=$3 runs=${DOCUMENTS_RUNS:-10} i times=()
    for ((i = 0; i < runs; i++)); do
        times+=("$(KIV_BENCH_DOCS="$dir" "$program" --benchmark_filter="^${filter}\$" --benchmark_min_time=0 \
            --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /^"?BM_/ {
                unit = $5; gsub(/"/, "", unit)
                factor = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1000 : 1
                printf "%.1f\n", $3 * factor; exit }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# A goal row: label, then ours / theirs, the goal, and the first over the second.
documents_goal_row() {
    awk -v l="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN { r = b > 0 ? a / b : 0; printf "  %-44s %9.2f %9.2f %9.2f\n", l, r, g, r / g }'
}

documents_ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'
}

# The document index and New Document, beside cat.
section_documents() {
    local build=$1 dir=$2 program=$1/bench/bench_documents
    local count cat_ms grep_ms index_ms first_ms new_ms process_ms
    count=$(find "$dir" -maxdepth 1 -type f | wc -l)
    cat "$dir"/* >/dev/null
    cat_ms=$(documents_time_command "cat '$dir'/* >/dev/null")
    index_ms=$(documents_bench_median "$program" "BM_IndexDocuments/real_time" "$dir")
    first_ms=$(documents_bench_first "$program" "BM_IndexDocuments/real_time" "$dir")
    new_ms=$(documents_bench_median "$program" "BM_NewDocument/real_time" "$dir")
    # grep reads every byte of every file when the keyword is nowhere, as the index does; cat
    # also pays for setting up a buffer per file, which grep does not.
    grep_ms=$(documents_time_command "grep -rilF zqxjv '$dir' >/dev/null")
    process_ms=$(documents_time_command "'$program' --index-once '$dir'")
    echo "== Document index: $count documents in $dir (load: $(uptime | sed 's/.*load average: //'))"
    printf '  %-44s %9s ms\n' "cat (all files, warm cache)" "$cat_ms"
    printf '  %-44s %9s ms\n' "grep -rilF zqxjv (reads every file whole)" "$grep_ms"
    printf '  %-44s %9s ms   %s x cat, %s x grep (budget 0.8)\n' "IndexDocuments (median of repeated runs)" \
        "$index_ms" "$(documents_ratio "$index_ms" "$cat_ms")" "$(documents_ratio "$index_ms" "$grep_ms")"
    printf '  %-44s %9s ms   %s x cat, %s x grep (budget 0.8)\n' "IndexDocuments (first run in a process)" "$first_ms" \
        "$(documents_ratio "$first_ms" "$cat_ms")" "$(documents_ratio "$first_ms" "$grep_ms")"
    printf '  %-44s %9s ms   %s x grep (budget 0.8)\n' "IndexDocuments (a whole process, from outside)" \
        "$process_ms" "$(documents_ratio "$process_ms" "$grep_ms")"
    # The goals as rows of three figures (ratio, goal, ratio over goal) for check.sh.
    documents_goal_row "index / grep, repeated runs in a process" "$index_ms" "$grep_ms" 0.8
    documents_goal_row "index / grep, first run in a process" "$first_ms" "$grep_ms" 0.8
    documents_goal_row "index / grep, a whole process" "$process_ms" "$grep_ms" 0.8
    printf '  %-44s %9s ms   %s x the index\n' "New document (write + rebuild the index)" "$new_ms" "$(documents_ratio "$new_ms" "$index_ms")"
}

# The search across documents already in memory, beside grep reading the same files.
section_search() {
    local build=$1 dir=$2 program=$1/bench/bench_search
    local keyword grep_ms task_ms
    local fresh_ms body_ms
    echo "== Search: start to last result, beside grep -rilF on the files; in memory (the index built) and"
    echo "   from a fresh start (the index read, then the search); rare letters, common letters, a common word"
    echo "   load: $(uptime | sed 's/.*load average: //')"
    for keyword in absent:zqxjv letters:stone common:notebook; do
        grep_ms=$(documents_time_command "grep -rilF '${keyword#*:}' '$dir' >/dev/null")
        task_ms=$(documents_bench_median "$program" "BM_SearchTask/${keyword%%:*}/real_time" "$dir")
        fresh_ms=$(documents_bench_median "$program" "BM_IndexAndSearch/${keyword%%:*}/real_time" "$dir")
        printf '  %-44s %9s ms\n' "grep -rilF ${keyword#*:}" "$grep_ms"
        printf '  %-44s %9s ms   %s x grep (budget 0.1, and 16 ms)\n' "search task, \"${keyword#*:}\", in memory" "$task_ms" "$(documents_ratio "$task_ms" "$grep_ms")"
        printf '  %-44s %9s ms   %s x grep\n' "index + search, \"${keyword#*:}\"" "$fresh_ms" "$(documents_ratio "$fresh_ms" "$grep_ms")"
    done
    # A keyword with letters outside ASCII takes the scan that decodes around each candidate.
    body_ms=$(documents_bench_median "$program" "BM_SearchBody/accented" "$dir")
    grep_ms=$(documents_time_command "grep -rilF 'résumé str' '$dir' >/dev/null")
    printf '  %-44s %9s ms   %s x grep -rilF (budget 0.1, and 16 ms)\n' "search body, \"RÉSUMÉ str\", in memory" "$body_ms" "$(documents_ratio "$body_ms" "$grep_ms")"
    echo "   load after: $(uptime | sed 's/.*load average: //')"
}

# The search task over the documents in memory (the index built), for every kind of keyword,
# beside grep -rilF on the same files: rows as run.sh prints them (label, ours, grep, ratio),
# which bench/check.sh holds to 16 ms.
documents_search_rows() {
    local build=$1 dir=$2 keyword word ours theirs
    for keyword in absent:zqxjv letters:stone common:notebook "accented:RÉSUMÉ str" sharp:ß; do
        word=${keyword#*:}
        ours=$(documents_bench_median "$build/bench/bench_search" "BM_SearchTask/${keyword%%:*}/real_time" "$dir")
        theirs=$(documents_time_command "grep -rilF '$word' '$dir' >/dev/null")
        awk -v l="in memory \"$word\" vs grep" -v a="$ours" -v b="$theirs" \
            'BEGIN { printf "%-34s %12.1f %12.1f %8.2f\n", l, a, b, a / b }'
    done
}

# One fresh process of bench_memory over `dir`: its "name value" pairs, one line.
documents_memory_line() {
    "$1/bench/bench_memory" "$2" "${3:-zqxjv}"
}

# A field of such a line.
documents_field() {
    awk -v k="$2" '{ for (i = 1; i < NF; i += 2) if ($i == k) { print $(i + 1); exit } }' <<<"$1"
}

# Memory of one large document, above an empty start: a file of 250 MB of zero bytes (a single
# line, all of it the title) and 250 MB of ordinary text. Rows: label, the index's resident
# memory over the file's bytes, then the index and the file in MB (budget 1.5).
documents_memory() {
    local build=$1 dir=$2 kind line bytes index_kb peak_kb search_kb
    mkdir -p "$dir/zero" "$dir/text"
    [[ -s $dir/zero/big.doc ]] || head -c 250000000 /dev/zero >"$dir/zero/big.doc"
    if [[ ! -s $dir/text/big.doc ]]; then
        documents_generate "$dir/one" 1 65536
        # The same text over and over, a whole line at a time, to 250 MB.
        awk -v want=250000000 'NR <= 2 { head = head $0 "\n"; next } { body = body $0 "\n" }
            END { printf "%s", head; n = length(head); while (n < want) { printf "%s", body; n += length(body) } }' \
            "$dir/one/document1.doc" >"$dir/text/big.doc"
        rm -rf "$dir/one"
    fi
    echo "== Memory of one large document above an empty start (load: $(uptime | sed 's/.*load average: //'))"
    printf '  %-44s %9s %9s %9s\n' "" "ratio" "index MB" "file MB"
    for kind in zero text; do
        line=$(documents_memory_line "$build" "$dir/$kind")
        bytes=$(documents_field "$line" bytes)
        index_kb=$(documents_field "$line" index_kb)
        peak_kb=$(documents_field "$line" index_peak_kb)
        search_kb=$(documents_field "$line" search_peak_kb)
        awk -v l="$kind 250 MB: index memory / bytes" -v i="$index_kb" -v b="$bytes" \
            'BEGIN { printf "  %-44s %9.2f %9.1f %9.1f\n", l, i * 1024 / b, i / 1024, b / 1048576 }'
        awk -v p="$peak_kb" -v s="$search_kb" -v b="$bytes" \
            'BEGIN { printf "  %-44s peak while indexing %.2f x bytes, a search adds up to %.2f x bytes\n", "", p * 1024 / b, s * 1024 / b }'
    done
}

# Growth of the index and the search with the number of documents: 10,000, 50,000 and 100,000
# of the generator's 5 KB documents (the smaller sets are the first files of the largest, linked),
# each measured in a fresh process, with per-document figures so that linearity shows.
documents_growth() {
    local build=$1 dir=$2 count line i
    if [[ $(find "$dir/all" -maxdepth 1 -type f 2>/dev/null | wc -l) -ne 100000 ]]; then
        rm -rf "$dir/all"
        documents_generate "$dir/all" 100000 5120
    fi
    for count in 10000 50000; do
        if [[ $(find "$dir/$count" -maxdepth 1 -type f 2>/dev/null | wc -l) -ne $count ]]; then
            rm -rf "${dir:?}/$count"
            mkdir -p "$dir/$count"
            for ((i = 1; i <= count; i++)); do echo "document$i.doc"; done |
                (cd "$dir/all" && xargs ln -t "$dir/$count")
        fi
    done
    echo "== Growth to 100,000 documents of 5 KB, each set in a fresh process (load: $(uptime | sed 's/.*load average: //'))"
    printf '  %9s %9s %10s %10s %10s %10s %10s %10s %9s\n' documents "files MB" "index ms" "us/doc" "search ms" "us/doc" \
        "index MB" "bytes/doc" "x bytes"
    find "$dir/all" -maxdepth 1 -type f -exec cat {} + >/dev/null
    for count in 10000 50000 100000; do
        local set=$dir/$count
        [[ $count == 100000 ]] && set=$dir/all
        line=$(documents_memory_line "$build" "$set" notebook)
        awk -v d="$(documents_field "$line" documents)" -v b="$(documents_field "$line" bytes)" \
            -v im="$(documents_field "$line" index_ms)" -v sm="$(documents_field "$line" search_ms)" \
            -v kb="$(documents_field "$line" index_kb)" 'BEGIN {
                printf "  %9d %9.1f %10.1f %10.2f %10.1f %10.2f %10.1f %10.0f %9.2f\n", d, b / 1048576, im, im * 1000 / d,
                    sm, sm * 1000 / d, kb / 1024, kb * 1024 / d, kb * 1024 / b }'
    done
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    build=${1:-build}
    for program in "$build/bench/bench_documents" "$build/bench/bench_search"; do
        [[ -x $program ]] || { echo "missing $program: build with Google Benchmark installed" >&2; exit 1; }
    done
    command -v hyperfine >/dev/null || { echo "hyperfine is needed (scripts/install-deps.sh)" >&2; exit 1; }
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    documents_generate "$data/Documents" 10000 5120
    section_documents "$build" "$data/Documents"
    section_search "$build" "$data/Documents"
fi
