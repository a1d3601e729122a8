#!/usr/bin/env bash
# Figures of the whole program that a benchmark binary can't give, printed one per line:
#   idle_cpu_percent      CPU of the game idling in a window, % of one core, on the core screen
#                         (level LEVEL) and on the map of a returning player (the opening
#                         dialogue left unread), measured from SETTLE_SECONDS after the start,
#                         once the ambient loops have rested (8 s without input, then the
#                         cycle under way); under Xvfb when it is installed, skipped without a
#                         display
#   headless_idle_percent CPU of a headless run without --frames (paced to real time)
#   frames1_wall_ms       wall time of `--headless --frames 1` on a fresh data folder (median)
#   frames1_cpu_ms        CPU time (user + system) of that run (median; steadier on a busy machine)
#   frames1_fsyncs        fsync/fdatasync calls in that run, and the milliseconds they took
#
#   bench/measure_process.sh [path/to/quillbay]     (default: build/release/main/quillbay)
#   IDLE_SECONDS=10 RUNS=15 LEVEL=12 SETTLE_SECONDS=16 bench/measure_process.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/main/quillbay}"
idle_seconds="${IDLE_SECONDS:-10}"
runs="${RUNS:-15}"
level="${LEVEL:-12}"
settle_seconds="${SETTLE_SECONDS:-16}"
[[ -x "$game" ]] || { echo "no game binary at $game (make build-release)" >&2; exit 1; }

work="$(mktemp -d /tmp/qb-measure-XXXXXX)"
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ticks_per_second="$(getconf CLK_TCK)"
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Runs the game on the screen named first (core: level-design mode on LEVEL; map: a returning
# player, made by a short headless run first), lets it settle, and prints its CPU over idle_seconds.
idle_cpu() {
    local screen="$1"
    shift
    local data="$work/idle-$RANDOM"
    mkdir -p "$data"
    local args=()
    if [[ "$screen" == core ]]; then
        args=(--levelindex "$level")
    else
        "$game" --headless --frames 300 --data-dir "$data" >/dev/null 2>&1
    fi
    "$game" --data-dir "$data" "${args[@]}" "$@" >"$data/out.txt" 2>&1 &
    game_pid=$!
    sleep "$settle_seconds"  # start-up, the level's appearance, the loops coming to rest
    if ! kill -0 "$game_pid" 2>/dev/null; then
        echo "the game ended early:" >&2
        tail -5 "$data/out.txt" >&2
        game_pid=""
        return 1
    fi
    local t0 c0 t1 c1
    t0="$(date +%s.%N)"; c0="$(cpu_ticks "$game_pid")"
    sleep "$idle_seconds"
    t1="$(date +%s.%N)"; c1="$(cpu_ticks "$game_pid")"
    kill -TERM "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    awk -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f\n", 100 * c / hz / (t1 - t0) }'
}

# ---- idle window ----
display="${DISPLAY:-}"
if command -v Xvfb >/dev/null; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
fi
if [[ -n "$display" ]]; then
    echo "idle_cpu_percent $(DISPLAY="$display" SDL_VIDEODRIVER=x11 idle_cpu core) (core screen, level $level, ${idle_seconds} s from ${settle_seconds} s, display $display)"
    echo "idle_cpu_percent $(DISPLAY="$display" SDL_VIDEODRIVER=x11 idle_cpu map) (map screen, ${idle_seconds} s from ${settle_seconds} s, display $display)"
else
    echo "idle_cpu_percent skipped (no display and no Xvfb)"
fi

# ---- headless without a frame limit ----
echo "headless_idle_percent $(idle_cpu core --headless) (core screen, level $level, ${idle_seconds} s)"

# ---- --headless --frames 1 ----
walls=()
cpus=()
TIMEFORMAT='%3U %3S'
for ((i = 0; i < runs; i++)); do
    data="$work/frames1-$i"
    start="$(date +%s%N)"
    cpu="$({ time "$game" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1; } 2>&1)"
    end="$(date +%s%N)"
    walls+=("$(( (end - start) / 1000 ))")
    cpus+=("$(awk '{printf "%d", ($1 + $2) * 1000000}' <<<"$cpu")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
awk -v us="$(median "${walls[@]}")" -v n="$runs" 'BEGIN { printf "frames1_wall_ms %.1f (median of %d fresh data folders)\n", us / 1000, n }'
awk -v us="$(median "${cpus[@]}")" -v n="$runs" 'BEGIN { printf "frames1_cpu_ms %.1f (median of %d)\n", us / 1000, n }'

if command -v strace >/dev/null; then
    data="$work/frames1-strace"
    strace -f -qq -c -e trace=fsync,fdatasync -o "$work/strace.txt" "$game" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1 || true
    awk '/fsync|fdatasync/ { calls += $4; secs += $2 } END { printf "frames1_fsyncs %d calls, %.1f ms\n", calls, secs * 1000 }' "$work/strace.txt"
fi
