#!/bin/bash
# Writes cmake/run_code_order.txt: every function of the game's binary that a real run executes
# (start-up, the map, a level played by clicks, the popups those clicks open; in windows under
# Xvfb and headless). The release link places them right after the tap's functions
# (cmake/tap_code_order.txt), so the code a run touches is dense and the rest of .text is never
# read in: the kernel maps file pages 64 KB around each touched one.
#
#   bench/run_code_order.sh [build/release]          writes the list
#   bench/run_code_order.sh --check [build/release]  how many listed names the binary lacks, and
#                                                    the functions outside both lists that runs
#                                                    at full speed enter
#   PLAY_SECONDS=120 (each run under callgrind) NATIVE_SECONDS=60 (each run at full speed)
#   NATIVE_ROUNDS=3 (the full-speed runs made again, each clicking elsewhere)
#   KEEP=1    keeps the profiles, the traces and the game's logs
#   MERGE=1   adds to the list there (the names the binary still holds): the clicks are random,
#             so each run reaches a few popups the last one missed
#   FROM=DIR  makes the list from the profiles and traces a KEEP=1 run kept in DIR
#
# Two passes, each with its runs at once: callgrind sees every function a run executes but runs
# the game some fifty times slower; bench/code_trace.c, preloaded, catches at full speed where
# code pages are entered (the popups a slow game never reaches, and the cold parts GCC splits
# off functions, which callgrind's lists lacked). About ten minutes. Run it again when much code has moved; a name
# that no longer exists is skipped by the linker, so a stale list only costs the gain.
set -euo pipefail
export LC_ALL=C  # one collation for sort, comm and join
src=$(cd "$(dirname "$0")/.." && pwd)
check=no
[[ ${1:-} == --check ]] && { check=yes; shift; }
build=${1:-$src/build/release}
game=$build/main/quillbay
out=$src/cmake/run_code_order.txt
tap=$src/cmake/tap_code_order.txt
play_seconds=${PLAY_SECONDS:-120}
native_seconds=${NATIVE_SECONDS:-60}
native_rounds=${NATIVE_ROUNDS:-3}
[[ -x $game ]] || { echo "no game binary at $game" >&2; exit 1; }
tools="cc Xvfb xdotool addr2line"
[[ $check == no ]] && tools="$tools valgrind callgrind_annotate"
for tool in $tools; do
    command -v $tool >/dev/null || { echo "run_code_order.sh needs $tool" >&2; exit 1; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    [[ -n ${KEEP:-} ]] && echo "profiles, traces and logs kept in $tmp" >&2 || rm -rf "$tmp"
}
trap cleanup EXIT
cc -O2 -shared -fPIC -pthread "$src/bench/code_trace.c" -o "$tmp/code_trace.so"
cp "$game" "$tmp/quillbay"  # the traces' addresses are read against the binary that ran

grind() {  # grind NAME ARGS...: the game under callgrind, its profile in $tmp/NAME.cg
    local name=$1
    shift
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$tmp/$name.cg" \
        "$game" "$@" > "$tmp/$name.log" 2>&1
}

trace() {  # trace NAME ARGS...: the game at full speed, where it entered code in $tmp/NAME.trace
    local name=$1
    shift
    QB_TRACE_OUT="$tmp/$name.trace" LD_PRELOAD="$tmp/code_trace.so" "$game" "$@" > "$tmp/$name.log" 2>&1
}

# Clicks at random places of a W x H window for S seconds, P seconds apart.
click() {
    local w=$1 h=$2 s=$3 pause=$4 end
    end=$(( $(date +%s) + s ))
    while (( $(date +%s) < end )); do
        xdotool mousemove $(( w / 10 + RANDOM % (w * 8 / 10) )) $(( h / 10 + RANDOM % (h * 8 / 10) )) \
            click 1 >/dev/null 2>&1 || true
        sleep "$pause"
    done
}

# windowed RUNNER NAME W H SECONDS ARGS...: the game in its own Xvfb display, sized W x H and
# clicked for SECONDS (none: left alone for 20 s), under RUNNER (grind or trace).
windowed() {
    local runner=$1 name=$2 w=$3 h=$4 seconds=$5 display wid="" i
    shift 5
    display=":$((200 + (RANDOM + $$) % 300))"
    Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    DISPLAY=$display SDL_VIDEODRIVER=x11 $runner "$name" "$@" &
    local app=$!
    export DISPLAY=$display
    for i in $(seq 1 60); do
        wid=$(xdotool search --pid "$(pgrep -P $app | head -n 1)" 2>/dev/null | head -n 1 || true)
        [[ -n $wid ]] && break
        sleep 1
    done
    [[ -n $wid ]] && xdotool windowmove "$wid" 0 0 windowsize "$wid" "$w" "$h" >/dev/null 2>&1 || true
    sleep 5
    if (( seconds > 0 )); then
        click "$w" "$h" "$seconds" "$([[ $runner == grind ]] && echo 1 || echo 0.3)"
    else
        sleep 20
    fi
    # The game ends on SIGTERM as on a closed window, so callgrind writes its profile.
    pkill -TERM -P $app 2>/dev/null || true
    wait $app || true
    kill $xvfb 2>/dev/null || true
}

# Both passes: a first start headless (it makes the player returning), then the map and levels.
pass() {
    local runner=$1 seconds=$2 n=$1
    rm -rf "$tmp/data-$n"*
    $runner $n-first --headless --frames 300 --data-dir "$tmp/data-$n"
    for copy in map idle level big; do cp -r "$tmp/data-$n" "$tmp/data-$n-$copy"; done
    $runner $n-headless-level --headless --frames 300 --data-dir "$tmp/data-$n" --levelindex 45 &
    pids+=($!)
    windowed $runner $n-map 540 960 "$seconds" --data-dir "$tmp/data-$n-map" &
    pids+=($!)
    windowed $runner $n-idle 1080 1920 0 --data-dir "$tmp/data-$n-idle" &
    pids+=($!)
    windowed $runner $n-level 540 960 "$seconds" --data-dir "$tmp/data-$n-level" --levelindex 45 &
    pids+=($!)
    windowed $runner $n-big 1080 1920 "$seconds" --data-dir "$tmp/data-$n-big" --levelindex 12 &
    pids+=($!)
    wait "${pids[@]}"
    pids=()
}

# The functions the traces entered, by name (the symbol at or before each address).
traced_names() {
    cat "$@" 2>/dev/null | sort -u | addr2line -f -e "$tmp/quillbay" | awk 'NR % 2 == 1 && $0 != "??"'
}

# The functions of the game's binary callgrind saw run, but the unnamed stubs it shows by address.
profiled_names() {
    local cg
    for cg in "$@"; do
        callgrind_annotate --inclusive=no --threshold=100 "$cg" |
            sed -n 's/^ *[0-9][0-9,]* .*:\([_A-Za-z0-9.$]*\)\('"'"'[0-9]*\)\{0,1\} \[.*\/quillbay\]$/\1/p'
    done | grep -v '^0x' || true
}

# ran SCENARIO...: the functions the runs of those scenarios executed, by both passes.
ran() {
    local s
    for s in "$@"; do
        profiled_names "$tmp"/grind-$s.cg*
        traced_names "$tmp"/trace-$s.trace
    done | sort -u
}

listed() { grep -hv '^#' "$@" | sort -u; }

if [[ $check == yes ]]; then
    listed_count=$(grep -cv '^#' "$out")
    gone=$(comm -23 <(listed "$out") <(nm "$game" | awk '{print $NF}' | sort -u) | wc -l)
    echo "$gone of $listed_count names in $out are not in $game"
    (( gone * 10 > listed_count )) && echo "warning: make the list again (bench/run_code_order.sh)" >&2
    pass trace "$native_seconds"
    # By address: a constructor's C1 and C2 names share a body, and either name orders it.
    nm "$game" | awk 'NF == 3 {print $3, $1}' | sort > "$tmp/address-of"
    addresses() { join - "$tmp/address-of" | awk '{print $2}' | sort -u; }
    traced_names "$tmp"/*.trace | sort -u | addresses > "$tmp/entered"
    listed "$out" "$tap" | addresses > "$tmp/listed"
    echo "runs at full speed entered $(wc -l < "$tmp/entered") functions," \
        "$(comm -23 "$tmp/entered" "$tmp/listed" | wc -l) of them in neither list"
    exit 0
fi

if [[ -n ${FROM:-} ]]; then
    cp "$FROM"/*.cg* "$FROM"/*.trace "$FROM"/quillbay "$tmp"/  # what a KEEP=1 run kept
else
    pass grind "$play_seconds"
    for round in $(seq 1 "$native_rounds"); do pass trace "$native_seconds"; done
fi
ran first idle map level big headless-level > "$tmp/names"
if [[ -n ${MERGE:-} && -f $out ]]; then
    comm -12 <(listed "$out") <(nm "$game" | awk '{print $NF}' | sort -u) | sort -u - "$tmp/names" -o "$tmp/names"
fi
# In the order of what a run needs: what both the map and a level run, then what only the map
# runs, then what only a level does, then the rest (a first start, the popups clicks reach).
# Each screen then reads its own stretch of code, not pages strewn over all of it.
ran idle > "$tmp/map"
ran level big headless-level > "$tmp/level"
comm -12 "$tmp/map" "$tmp/level" > "$tmp/group.0"
comm -23 "$tmp/map" "$tmp/level" > "$tmp/group.1"
comm -13 "$tmp/map" "$tmp/level" > "$tmp/group.2"
sort -u "$tmp/map" "$tmp/level" | comm -23 "$tmp/names" - > "$tmp/group.3"
# The tap's functions come first in the link already.
listed "$tap" > "$tmp/tap"
for g in 0 1 2 3; do comm -12 "$tmp/group.$g" "$tmp/names" | comm -23 - "$tmp/tap"; done > "$tmp/run"
{
    echo "# The functions a run of the game executes beyond a tap frame's, placed after them by the"
    echo "# release link. Made by bench/run_code_order.sh; one mangled name a line."
    cat "$tmp/run"
} > "$out"
echo "$(wc -l < "$tmp/run") functions in $out"
