#!/usr/bin/env bash
# brisvane-cli extract-tree over Wine's x86_64-windows folder against wrestool -x -t 14 over every
# file of that folder in one process, same hyperfine run. Target: median ratio at most 0.05.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/brisvane-cli"
[ -x "$cli" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
out=$(mktemp -d)
json=$(mktemp)
trap 'rm -rf "$out" "$json"' EXIT

hyperfine -N --warmup 2 --runs 15 --export-json "$json" \
  --prepare "bash -c 'rm -rf $out && mkdir $out'" \
  -n brisvane "$cli extract-tree $corpus -o $out" \
  -n wrestool "bash -c 'wrestool -x -t 14 -o $out $corpus/* 2>/dev/null; true'"
"$here/bench/median-ratio.py" "$json" brisvane wrestool 0.05
