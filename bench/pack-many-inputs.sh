#!/usr/bin/env bash
# pack of many inputs to one size: 300 and 600 times a 1024 x 1024 PNG of a few kilobytes (4 MiB of
# pixels each) with `--sizes 16`, each run's time and peak resident memory (`/usr/bin/time -v`),
# the 600 also under a 2 GB address-space limit. With BRISVANE_OLD_CLI set, an older build is
# measured beside this one. Target: the peak stays that of one picture, whatever the count (below
# 64 MB), and every run makes its file.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${CLI:-$here/build/bin/brisvane-cli}
[[ -x "$cli" ]] || { echo "bench: build $cli first" >&2; exit 2; }
command -v convert >/dev/null || { echo "bench: ImageMagick's convert is not installed" >&2; exit 2; }
work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
convert -size 1024x1024 xc:'#204080' -define png:color-type=6 "$work/huge.png"
echo "input: $(stat -c %s "$work/huge.png") bytes, 1024 x 1024"

# One run: "seconds, peak KiB, status" and the message of a failure.
measure() {
  local name=$1 limit=$2 count=$3 bin=$4
  local args=()
  for ((i = 0; i < count; i++)); do args+=("$work/huge.png"); done
  local status=0
  (ulimit -v "$limit"; /usr/bin/time -v -o "$work/time" "$bin" pack "$work/out.ico" "${args[@]}" --sizes 16) \
      2>"$work/err" || status=$?
  local seconds peak
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  echo "$name, $count inputs: $seconds, peak $peak KiB, status $status $(head -c 200 "$work/err")"
}

uptime
for count in 300 600; do
  [ -n "${BRISVANE_OLD_CLI:-}" ] && measure "old" unlimited "$count" "$BRISVANE_OLD_CLI"
  measure "new" unlimited "$count" "$cli"
done
[ -n "${BRISVANE_OLD_CLI:-}" ] && measure "old under 2 GB" $((2000 * 1024)) 600 "$BRISVANE_OLD_CLI"
measure "new under 2 GB" $((2000 * 1024)) 600 "$cli"
uptime
