#!/usr/bin/env bash
# `list --json` of a program of many groups (bench/make-many-groups.py: 4 000 groups of 256
# entries, about 15 MB, about 160 MB of JSON): peak resident memory and wall time of this build and
# the old one (BRISVANE_OLD_CLI, by default /work/old/build/bin/brisvane-cli; left out when
# missing), each the median of RUNS runs (3) under /usr/bin/time -v, the listing into /dev/null,
# and checked byte for byte against the old one's. Goal: memory that does not grow with the listing.
#
#     bench/list-json-memory.sh [GROUPS [ENTRIES]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=$here/build/bin/brisvane-cli
old=${BRISVANE_OLD_CLI:-/work/old/build/bin/brisvane-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "build/bin/brisvane-cli is missing: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/bench/make-many-groups.py" "$work/many.dll" "${1:-4000}" "${2:-256}"
echo "program: $(stat -c %s "$work/many.dll") bytes"

# Prints "NAME KB seconds", the medians of the runs.
measure() {
  local name=$1 binary=$2
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -v "$binary" list --json "$work/many.dll" 2>"$work/time" >/dev/null
    awk -F': ' '/Maximum resident/ {kb = $2} /Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
      for (i = 1; i <= n; ++i) s = s * 60 + p[i]} END {print kb, s}' "$work/time"
  done >"$work/runs"
  local middle=$(((runs + 1) / 2))
  printf "%s %s %s\n" "$name" "$(cut -d' ' -f1 "$work/runs" | sort -n | sed -n "${middle}p")" \
    "$(cut -d' ' -f2 "$work/runs" | sort -g | sed -n "${middle}p")"
}

echo "build      peak KB  wall s"
"$cli" list --json "$work/many.dll" >"$work/new.json"
echo "listing: $(stat -c %s "$work/new.json") bytes"
measure "this" "$cli" | tee "$work/this"
if [[ -x $old ]]; then
  "$old" list --json "$work/many.dll" >"$work/old.json"
  cmp -s "$work/old.json" "$work/new.json" && echo "listings: identical" || { echo "listings differ" >&2; exit 1; }
  measure "old" "$old" | tee "$work/old"
  read -r _ thisKb thisS <"$work/this"
  read -r _ oldKb oldS <"$work/old"
  awk -v tk="$thisKb" -v ok="$oldKb" -v ts="$thisS" -v os="$oldS" \
    'BEGIN {printf "ratio this/old: memory %.4f, time %.3f\n", tk / ok, ts / os}'
fi
