#!/bin/bash
# Writes cmake/run_code_order.txt: every function of the game's binary that a real run executes
# (start-up, the map, a level played by clicks, the popups those clicks open; in a window under
# Xvfb and headless). The release link places them right after the tap's functions
# (cmake/tap_code_order.txt), so the code a run touches is dense and the rest of .text is never
# read in: the kernel maps file pages 64 KB around each touched one.
#
#   bench/run_code_order.sh [build/release]          (PLAY_SECONDS=120 per window run)
#   bench/run_code_order.sh --check [build/release]  how many listed names the binary lacks
#   KEEP=1 bench/run_code_order.sh                   keeps the profiles and the game's logs
#   MERGE=1 bench/run_code_order.sh                  adds to the list there (names the binary
#                                                    still holds): the clicks are random, so
#                                                    each run reaches a few popups the last missed
#
# Takes about five minutes: callgrind runs the release game five times, three of them in windows
# at once. Run it again when much code has moved; a name that no longer exists is skipped by the
# linker (the script warns when many are gone), so a stale list only costs the gain.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
check=no
[[ ${1:-} == --check ]] && { check=yes; shift; }
build=${1:-$src/build/release}
game=$build/main/quillbay
out=$src/cmake/run_code_order.txt
tap=$src/cmake/tap_code_order.txt
play_seconds=${PLAY_SECONDS:-120}
[[ -x $game ]] || { echo "no game binary at $game" >&2; exit 1; }
if [[ $check == yes ]]; then
    listed=$(grep -cv '^#' "$out")
    gone=$(comm -23 <(grep -v '^#' "$out" | sort -u) <(nm "$game" | awk '{print $NF}' | sort -u) | wc -l)
    echo "$gone of $listed names in $out are not in $game"
    (( gone * 10 > listed )) && echo "warning: make the list again (bench/run_code_order.sh)" >&2
    exit 0
fi
for tool in valgrind callgrind_annotate Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "run_code_order.sh needs $tool" >&2; exit 1; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    [[ -n ${KEEP:-} ]] && echo "profiles and logs kept in $tmp" >&2 || rm -rf "$tmp"
}
trap cleanup EXIT

grind() {  # grind NAME ARGS...: the game under callgrind, its profile in $tmp/NAME.cg
    local name=$1
    shift
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$tmp/$name.cg" \
        "$game" "$@" > "$tmp/$name.log" 2>&1
}

# Clicks at random places of the middle of a W x H window for S seconds, slowly enough for a
# game under callgrind to draw in between.
click() {
    local w=$1 h=$2 s=$3 end
    end=$(( $(date +%s) + s ))
    while (( $(date +%s) < end )); do
        xdotool mousemove $(( w / 10 + RANDOM % (w * 8 / 10) )) $(( h / 10 + RANDOM % (h * 8 / 10) )) \
            click 1 >/dev/null 2>&1 || true
        sleep 1
    done
}

# windowed NAME W H ARGS...: the game in its own Xvfb display, sized W x H and clicked.
windowed() {
    local name=$1 w=$2 h=$3 display wid="" i
    shift 3
    display=":$((200 + (RANDOM + $$) % 300))"
    Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    DISPLAY=$display SDL_VIDEODRIVER=x11 grind "$name" "$@" &
    local app=$!
    export DISPLAY=$display
    for i in $(seq 1 60); do
        wid=$(xdotool search --pid "$(pgrep -P $app -n || echo $app)" 2>/dev/null | head -n 1 || true)
        [[ -z $wid ]] && wid=$(xdotool search --name . 2>/dev/null | head -n 1 || true)
        [[ -n $wid ]] && break
        sleep 1
    done
    [[ -n $wid ]] && xdotool windowmove "$wid" 0 0 windowsize "$wid" "$w" "$h" >/dev/null 2>&1 || true
    sleep 5
    click "$w" "$h" "$play_seconds"
    # The game ends on SIGTERM like a closed window, so callgrind writes its profile.
    pkill -TERM -P $app 2>/dev/null || true
    wait $app || true
    kill $xvfb 2>/dev/null || true
}

# Headless: a first start (it makes the player returning), the map and a level.
grind first --headless --frames 300 --data-dir "$tmp/data-first"
cp -r "$tmp/data-first" "$tmp/data-map"
cp -r "$tmp/data-first" "$tmp/data-level"
cp -r "$tmp/data-first" "$tmp/data-big"
grind headless-level --headless --frames 300 --data-dir "$tmp/data-first" --levelindex 45 &
pids+=($!)
# Windows: a returning player's map clicked about (levels, popups), a level played at two sizes.
windowed window-map 540 960 --data-dir "$tmp/data-map" &
pids+=($!)
windowed window-level 540 960 --data-dir "$tmp/data-level" --levelindex 45 &
pids+=($!)
windowed window-big 1080 1920 --data-dir "$tmp/data-big" --levelindex 12 &
pids+=($!)
wait "${pids[@]}"
pids=()

for cg in "$tmp"/*.cg*; do
    callgrind_annotate --inclusive=no --threshold=100 "$cg" |
        sed -n 's/^ *[0-9][0-9,]* .*:\([_A-Za-z0-9.$]*\)\('"'"'[0-9]*\)\{0,1\} \[.*\/quillbay\]$/\1/p'
done | grep -v '^0x' > "$tmp/ran"  # not the unnamed stubs callgrind shows by address
if [[ -n ${MERGE:-} && -f $out ]]; then
    comm -12 <(grep -v '^#' "$out" | sort -u) <(nm "$game" | awk '{print $NF}' | sort -u) >> "$tmp/ran"
fi
sort -u "$tmp/ran" > "$tmp/names"
# The tap's functions come first in the link already.
grep -v '^#' "$tap" | sort -u > "$tmp/tap"
comm -23 "$tmp/names" "$tmp/tap" > "$tmp/run"
{
    echo "# The functions a run of the game executes beyond a tap frame's, placed after them by the"
    echo "# release link. Made by bench/run_code_order.sh; one mangled name a line."
    cat "$tmp/run"
} > "$out"
echo "$(wc -l < "$tmp/run") functions in $out"

