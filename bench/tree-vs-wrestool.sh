#!/usr/bin/env bash
# One tree command over Wine's x86_64-windows folder against one wrestool call given every file
# of that folder, in one hyperfine run: this build on every processor, this build with one
# worker (BRISVANE_JOBS=1), the old build (BRISVANE_OLD_CLI, default /work/old/brisvane-cli, left
# out when it is missing) and the floor. Prints each median and its ratio to the floor's.
#
#     bench/tree-vs-wrestool.sh TYPE TARGET [OPTION...]
#
# TYPE is wrestool's resource type (14 icon groups, 12 cursor groups), TARGET the ratio this
# build must stay under, the options those of extract-tree.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-/work/old/brisvane-cli}
[ -x "$cli" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
command -v wrestool >/dev/null || { echo "bench: wrestool is not installed" >&2; exit 2; }
type=$1 target=$2
shift 2
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)
out=$(mktemp -d)
json=$(mktemp)
trap 'rm -rf "$out" "$json"' EXIT
options="$*"
rows=(-n brisvane "$cli extract-tree $corpus $options -o $out"
      -n brisvane-one-worker "env BRISVANE_JOBS=1 $cli extract-tree $corpus $options -o $out")
[ -x "$old" ] && rows+=(-n old-build "$old extract-tree $corpus $options -o $out")
hyperfine -N --warmup 2 --runs "${BRISVANE_BENCH_RUNS:-15}" --export-json "$json" --style basic \
  --prepare "bash -c 'rm -rf $out && mkdir $out'" \
  "${rows[@]}" \
  -n wrestool "bash -c 'wrestool -x -t $type -o $out $corpus/* 2>/dev/null; true'" >/dev/null
"$here/bench/ratios-of-medians.py" "$json" wrestool "$target" brisvane
