#!/usr/bin/env bash
# Stress, outside CI: a 14.8 MB library copied over itself in a loop (cp truncates, then writes)
# while brisvane-cli extract-tree reads its folder. Counts the runs that died of a signal; a
# mapped file used to raise SIGBUS when it was cut short under the reader.
#
#     bench/overwrite-race.sh [RUNS] [CLI]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-300}
cli=${2:-$here/build/bin/brisvane-cli}
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
work=$(mktemp -d)
trap 'kill "$writer" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/tree" "$work/out"
cp "$corpus/shell32.dll" "$work/shell32.dll"
cp "$work/shell32.dll" "$work/tree/shell32.dll"
( while :; do cp "$work/shell32.dll" "$work/tree/shell32.dll"; done ) &
writer=$!
died=0
for ((run = 0; run < runs; ++run)); do
  status=0
  "$cli" extract-tree "$work/tree" -o "$work/out" >/dev/null 2>&1 || status=$?
  if ((status > 128)); then
    died=$((died + 1))
  fi
done
echo "$died of $runs runs died of a signal ($cli)"
