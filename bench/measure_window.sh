#!/usr/bin/env bash
# What the game's window costs while it sits idle, the way bench/measure_process.sh reads it
# (from /proc, under its own Xvfb), one line per screen and window size:
#   window <screen> <W>x<H> cpu_percent C wakeups_per_s W threads T rss_mib R peak_mib P
# cpu_percent   user + system time over IDLE_SECONDS, % of one core
# wakeups_per_s context switches of all the process's threads over those seconds, per second
#               (each sleep that ends is one; a sleeping window has next to none)
# threads       the process's threads at the end; rss_mib its resident memory then, peak_mib
#               the most it ever held (VmHWM)
# Screens: "map" (a returning player's map, the opening dialogue left unread) and "level"
# (level LEVEL in level-design mode). With PLAY_SECONDS > 0 the level is first played that
# long by clicks at random places over the board (the peak then includes that play); then
# SETTLE_SECONDS pass with no input, for the ambient loops to rest, before the idle seconds.
#
#   bench/measure_window.sh [path/to/quillbay]     (default: build/release/main/quillbay)
#   SIZES="540x960 1080x1920" LEVEL=45 IDLE_SECONDS=10 SETTLE_SECONDS=16 PLAY_SECONDS=30 bench/measure_window.sh
#   PEER="gnome-mahjongg" bench/measure_window.sh   # the same figures for another program, in
#                                                    # the same display, started by that command
#   CLICK_SEED=7 PLAY_SECONDS=30 bench/measure_window.sh   # the same places clicked in every run
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/main/quillbay}"
idle_seconds="${IDLE_SECONDS:-10}"
settle_seconds="${SETTLE_SECONDS:-16}"
play_seconds="${PLAY_SECONDS:-0}"
level="${LEVEL:-45}"
sizes="${SIZES:-540x960 1080x1920}"
screens="${SCREENS:-map level}"
peer="${PEER:-}"
[[ -x "$game" ]] || { echo "no game binary at $game (make build-release)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure_window.sh needs Xvfb" >&2; exit 1; }

work="$(mktemp -d /tmp/qb-window-XXXXXX)"
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The largest size asked for decides the virtual screen.
max_w=540 max_h=960
for s in $sizes; do
    w="${s%x*}" h="${s#*x}"
    (( w > max_w )) && max_w="$w"
    (( h > max_h )) && max_h="$h"
done
# The display is picked before the clicks are seeded, so two seeded runs get different ones.
display=":$((200 + (RANDOM + $$) % 300))"
[[ -n "${CLICK_SEED:-}" ]] && RANDOM="$CLICK_SEED"
Xvfb "$display" -screen 0 "${max_w}x${max_h}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY="$display" SDL_VIDEODRIVER=x11

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
status_kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# Moves the process's first window to the screen's corner and sizes it W x H.
size_window() {
    local pid="$1" w="$2" h="$3" wid="" i
    command -v xdotool >/dev/null || { echo "no xdotool: the window keeps its own size" >&2; return; }
    for i in $(seq 1 20); do
        wid="$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)"
        [[ -n "$wid" ]] && break
        sleep 0.5
    done
    [[ -n "$wid" ]] || { echo "no window of process $pid to size" >&2; return; }
    xdotool windowmove "$wid" 0 0 windowsize "$wid" "$w" "$h" >/dev/null 2>&1 || true
}

# Clicks at random places of the middle of a W x H window for S seconds.
play() {
    local pid="$1" w="$2" h="$3" s="$4" end
    command -v xdotool >/dev/null || return 0
    end=$(( $(date +%s) + s ))
    while (( $(date +%s) < end )) && kill -0 "$pid" 2>/dev/null; do
        xdotool mousemove $(( w / 10 + RANDOM % (w * 8 / 10) )) $(( h * 2 / 10 + RANDOM % (h * 6 / 10) )) click 1 >/dev/null 2>&1 || true
        sleep 0.3
    done
}

# Starts the command given, sizes its window, plays, settles, then prints its idle figures.
measure() {
    local label="$1" w="$2" h="$3" playing="$4"
    shift 4
    "$@" >"$work/out.txt" 2>&1 &
    app_pid=$!
    sleep 2
    size_window "$app_pid" "$w" "$h"
    (( playing > 0 )) && play "$app_pid" "$w" "$h" "$playing"
    sleep "$settle_seconds"
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "$label ended early:" >&2
        tail -5 "$work/out.txt" >&2
        app_pid=""
        return 1
    fi
    local t0 c0 x0 t1 c1 x1 threads rss peak
    t0="$(date +%s.%N)"; c0="$(cpu_ticks "$app_pid")"; x0="$(switches "$app_pid")"
    sleep "$idle_seconds"
    t1="$(date +%s.%N)"; c1="$(cpu_ticks "$app_pid")"; x1="$(switches "$app_pid")"
    threads="$(ls /proc/"$app_pid"/task | wc -l)"
    rss="$(status_kib "$app_pid" VmRSS)"; peak="$(status_kib "$app_pid" VmHWM)"
    kill -TERM "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    awk -v l="$label" -v size="${w}x${h}" -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
        -v x="$((x1 - x0))" -v th="$threads" -v rss="$rss" -v peak="$peak" \
        'BEGIN { printf "window %s %s cpu_percent %.2f wakeups_per_s %.1f threads %d rss_mib %.1f peak_mib %.1f\n",
                 l, size, 100 * c / hz / (t1 - t0), x / (t1 - t0), th, rss / 1024, peak / 1024 }'
}

for size in $sizes; do
    w="${size%x*}" h="${size#*x}"
    for screen in $screens; do
        data="$work/data-$screen-$size"
        mkdir -p "$data"
        if [[ "$screen" == map ]]; then
            "$game" --headless --frames 300 --data-dir "$data" >/dev/null 2>&1
            measure map "$w" "$h" 0 "$game" --data-dir "$data" || true
        else
            measure "level-$level" "$w" "$h" "$play_seconds" "$game" --data-dir "$data" --levelindex "$level" || true
        fi
        rm -rf "$data"
    done
    if [[ -n "$peer" ]]; then
        # shellcheck disable=SC2086
        measure peer "$w" "$h" 0 $peer || true
    fi
done
