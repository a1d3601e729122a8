#!/bin/bash
# Writes cmake/tap_code_order.txt: the functions a tap frame runs, which the release link
# places side by side (see cmake/qb.cmake). A cold tap then fetches a few contiguous pages of
# code instead of lines strewn over the whole binary.
#
#   bench/core_game/tap_code_order.sh [build/release]
#
# Takes a few minutes: callgrind runs the first-tap benchmark (200 games at 300 tiles) and
# collects only the measured frames (the benchmark toggles collection around them). Run it
# again when the tap's code has changed a lot; names that no longer exist are skipped by the
# linker, so a stale list only costs the gain, never the build.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
bench=$build/bench/core_game/core_game_bench
out=$src/cmake/tap_code_order.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

valgrind --tool=callgrind --collect-atstart=no --demangle=no --callgrind-out-file="$tmp/cg.out" \
    "$bench" --benchmark_filter='BM_GameFirstTapFrame/300' > "$tmp/log" 2>&1
# Every function of the benchmark's own binary that ran in a measured frame (the shared
# libraries are laid out by their own builds).
callgrind_annotate --inclusive=no --threshold=100 "$tmp/cg.out" |
    sed -n 's/^ *[0-9][0-9,]* .*:\([_A-Za-z0-9.$]*\)\('"'"'[0-9]*\)\{0,1\} \[.*core_game_bench\]$/\1/p' |
    sort -u > "$tmp/names"
{
    echo "# The functions a tap frame runs, grouped by the release link. Made by"
    echo "# bench/core_game/tap_code_order.sh; one mangled name a line."
    echo "qb_tap_code_begin"  # the marks around the list (core_game/scene/tap_code.cpp)
    grep -v '^qb_tap_code_' "$tmp/names"
    echo "qb_tap_code_end"
} > "$out"
echo "$(wc -l < "$tmp/names") functions in $out"
