#!/usr/bin/env bash
# Fails when a test of the build folder $2 carries none of the labels `make check` and
# `make test` choose by (unit, scenario, browser, slow), and names each such test.
set -euo pipefail
ctest_cmd="$1"
build_dir="$2"
listing="$("$ctest_cmd" --test-dir "$build_dir" -N -LE '^(unit|scenario|browser|slow)$')"
unlabelled="$(printf '%s\n' "$listing" | sed -n 's/^ *Test *#[0-9]*: //p')"
if [ -n "$unlabelled" ]; then
    echo "tests without a unit, scenario, browser or slow label:" >&2
    printf '%s\n' "$unlabelled" | sed 's/^/  /' >&2
    exit 1
fi
echo "check_test_labels: every test carries a label"
