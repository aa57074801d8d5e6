#!/bin/bash
# Times the program's start-up, to its first window on the screen, against a Qt Widgets program
# that shows one empty window, with hyperfine on a private Xvfb display. Both are the same kind of
# build and stop the same way (bench/FirstShowProbe.cpp). Target: median ours / median empty
# window <= 1.3; exits 1 when the target is missed. Builds nothing: run the default preset first.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
ours="$root/build/bin/brisvane-first-show"
peer="$root/build/bin/empty-window-first-show"
for program in "$ours" "$peer"; do
    if [[ ! -x "$program" ]]; then
        echo "bench: $program is missing; build it first:" >&2
        echo "  cmake --preset default && cmake --build --preset default" >&2
        exit 2
    fi
done
for tool in hyperfine Xvfb jq; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor we give it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
exec 3>&-
[[ -s "$work/display" ]] || { echo "bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Rounds that alternate the two programs, so a slow spell of the machine falls on both alike;
# the medians are taken over every run of every round.
rounds=20
for round in $(seq "$rounds"); do
    hyperfine -N --warmup 2 --runs 10 --style none --export-json "$work/round$round.json" \
        -n brisvane "$ours" -n "empty Qt window" "$peer"
done
jq -s '[.[].results[0].times[]] | sort | .[length / 2 | floor]' "$work"/round*.json >"$work/ours"
jq -s '[.[].results[1].times[]] | sort | .[length / 2 | floor]' "$work"/round*.json >"$work/peer"
ours_median=$(cat "$work/ours")
peer_median=$(cat "$work/peer")
ratio=$(jq -n "$ours_median / $peer_median")
printf 'median to first window over %d runs each: brisvane %.1f ms, empty Qt window %.1f ms, ratio %.2f (target <= 1.3)\n' \
    "$((rounds * 10))" "$(jq -n "$ours_median * 1000")" "$(jq -n "$peer_median * 1000")" "$ratio"
jq -n -e "$ratio <= 1.3" >/dev/null || { echo "bench: start-up target missed" >&2; exit 1; }
