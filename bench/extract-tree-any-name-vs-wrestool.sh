#!/usr/bin/env bash
# brisvane-cli extract-tree --any-name over Wine's x86_64-windows folder (every file read by its
# content, .cpl, .ocx, .drv and .ax too) against wrestool -x -t 14 over every file of that folder
# in one process, same hyperfine run; the walk by name beside them, and with BRISVANE_OLD_CLI= an older
# build's walk by name. Target: median ratio --any-name / wrestool at most 0.05.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/brisvane-cli"
[ -x "$cli" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
out=$(mktemp -d)
json=$(mktemp)
trap 'rm -rf "$out" "$json"' EXIT

old=()
if [ -n "${BRISVANE_OLD_CLI:-}" ]; then
  old=(-n old-by-name "$BRISVANE_OLD_CLI extract-tree $corpus -o $out")
fi
hyperfine -N --warmup 2 --runs 15 --export-json "$json" \
  --prepare "bash -c 'rm -rf $out && mkdir $out'" \
  -n any-name "$cli extract-tree --any-name $corpus -o $out" \
  -n by-name "$cli extract-tree $corpus -o $out" \
  "${old[@]}" \
  -n wrestool "bash -c 'wrestool -x -t 14 -o $out $corpus/* 2>/dev/null; true'"
"$here/bench/median-ratio.py" "$json" any-name wrestool 0.05
