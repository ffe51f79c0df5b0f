#!/usr/bin/env bash
# Runs every fuzz target of a TW_FUZZ build over its corpus (tests/fuzz/corpus/<target>: the
# seeds and every crashing input found so far), then mutates for SECONDS more, all targets at
# once, the page's store among them (tests/fuzz/web_store_fuzz.mjs, in Node). New interesting
# inputs go to BUILD/corpus/<target>, never into the tree; a crash is written to
# BUILD/crashes/ and fails the run, naming the input to keep as a regression case.
#
#   bash tests/fuzz/run.sh BUILD SECONDS
set -uo pipefail
build=$1
seconds=$2
here="$(cd "$(dirname "$0")" && pwd)"
targets=(font png particle store script settings command_line)

work="$build/fuzz-run"
rm -rf "$work/tmp" "$work/logs"
mkdir -p "$work/tmp" "$work/logs" "$build/crashes"
export TMPDIR="$work/tmp"
# Leaks are looked for too; a report aborts the run as any other fault does.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    "$build/tests/fuzz/${t}_fuzz" "$build/corpus/$t" "$here/corpus/$t" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$t-" >"$work/logs/$t.log" 2>&1 &
    pids+=($!)
done

# The page's store is JavaScript: its harness mutates in Node, beside the others.
web_pid=""
if command -v node >/dev/null; then
    node "$here/web_store_fuzz.mjs" "$here/corpus/web_store" "$seconds" "" "$build/crashes" \
        >"$work/logs/web_store.log" 2>&1 &
    web_pid=$!
fi

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/logs/$t.log" | grep -o '[0-9]*$')
        echo "fuzz $t: passed (${runs:-?} inputs in ${seconds} s, corpus $(ls "$here/corpus/$t" | wc -l) files)"
    else
        failed=$((failed + 1))
        echo "fuzz $t: FAILED (log: $work/logs/$t.log)"
        grep -E 'ERROR|SUMMARY|runtime error|fuzz property|Test unit written' "$work/logs/$t.log" | head -20
    fi
done
total=${#targets[@]}
if [ -n "$web_pid" ]; then
    total=$((total + 1))
    if wait "$web_pid"; then
        echo "fuzz web_store: passed ($(grep -o '[0-9]* cases' "$work/logs/web_store.log") in ${seconds} s, corpus $(ls "$here/corpus/web_store" | wc -l) files)"
    else
        failed=$((failed + 1))
        echo "fuzz web_store: FAILED"
        cat "$work/logs/web_store.log"
    fi
else
    echo "fuzz web_store: skipped (no node)"
fi
echo "$((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
