#!/usr/bin/env bash
# Stress, outside CI: a termination request at a random moment of brisvane-cli extract-tree, again and
# again, over ten copies of a library; counts the runs that left a temporary file in the
# output folder.
#
#     bench/interrupt-race.sh [RUNS] [CLI]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-40}
cli=${2:-$here/build/bin/brisvane-cli}
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
# Ten copies of shell32.dll: 1 840 saves, so most of a run is saving.
for copy in 0 1 2 3 4 5 6 7 8 9; do cp "$corpus/shell32.dll" "$work/tree/shell32-$copy.dll"; done
stray=0
for ((run = 0; run < runs; ++run)); do
  mkdir -p "$work/out" # kept: saves replace earlier files, as a second run does
  "$cli" extract-tree "$work/tree" -o "$work/out" >/dev/null 2>&1 &
  sleep "0.$((RANDOM % 2))$((RANDOM % 10))$((RANDOM % 10))"
  # SIGTERM: a script's background jobs ignore SIGINT. Both are held back alike during a save.
  kill -TERM $! 2>/dev/null || true
  wait $! 2>/dev/null || true
  if compgen -G "$work/out/.brisvane*" >/dev/null; then
    stray=$((stray + 1))
    rm -f "$work/out"/.brisvane*
  fi
done
echo "$stray of $runs interrupted runs left a temporary behind ($cli)"
