#!/usr/bin/env bash
# The crafted shapes of bench/make-crafted-shapes.py, each command timed once with the old build
# beside the new: seconds, peak resident memory and the bytes written (standard output included),
# "(1)" for exit status 1. Every run is stopped after TIMEOUT seconds (20) and held to 8 GB of
# address space; "timeout" or "killed" says so, with the peak memory until then.
#
#     BRISVANE_OLD_CLI=/work/old/build/bin/brisvane-cli bench/crafted-shapes.sh [NEW_CLI]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
new=${1:-$here/build/bin/brisvane-cli}
old=${BRISVANE_OLD_CLI:-/work/old/build/bin/brisvane-cli}
limit=${TIMEOUT:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/bench/make-crafted-shapes.py" "$work/in"

# One run: "seconds peak-MB written-MB", or what stopped it.
run() {
    local cli=$1 file=$2; shift 2
    rm -rf "$work/out" && mkdir "$work/out"
    local stats
    stats=$( (ulimit -v 8388608; cd "$work/out" &&
              /usr/bin/time -f "%e %M" -o "$work/time" timeout "$limit" "$cli" "$@" >"$work/stdout" 2>/dev/null); echo $?)
    local written
    written=$(( $(du -sb "$work/out" | cut -f1) + $(stat -c %s "$work/stdout") ))
    local peak
    peak=$(tail -1 "$work/time" | awk '{ printf "%d MB", $2 / 1024 }')
    case $stats in
    124) echo "timeout, $peak" ;;
    137 | 134 | 139) echo "killed, $peak" ;;
    *) tail -1 "$work/time" | awk -v w="$written" -v rc="$stats" '{ printf "%.2f s %d MB %.1f MB%s", $1, $2 / 1024, w / 1048576, rc ? " (1)" : "" }' ;;
    esac
}

printf '%-22s %-20s %-30s %-30s\n' file command old new
for file in ico-4000.ico ico-65535.ico ico-png.ico pe-1000x65535.dll pe-131070x65535.dll ne-100000x65535.exe \
            pe-131070-dib.dll pe-5000-256.dll pe-16x48.dll; do
    in=$work/in/$file
    for command in "list" "list --json" "thumbnail" "extract" "extract --png" "extract --original"; do
        case $command in
        thumbnail) args=(thumbnail -s 256 "$in" "$work/out/t.png") ;;
        extract*) args=($command "$in" -o "$work/out") ;;
        *) args=($command "$in") ;;
        esac
        printf '%-22s %-20s %-30s %-30s\n' "$file" "$command" "$(run "$old" "$file" "${args[@]}")" \
            "$(run "$new" "$file" "${args[@]}")"
    done
done
