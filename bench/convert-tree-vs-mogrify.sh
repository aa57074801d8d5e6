#!/usr/bin/env bash
# brisvane-cli convert-tree over a folder of real icon files (every group icon wrestool takes out
# of Wine's libraries) against ImageMagick's mogrify -format bmp over the same files, one
# hyperfine run. Target: median ratio at most 0.05. (One of them, winecfg's 194 x 313 logo, is a
# PNG image that the reader refuses, so brisvane-cli exits 1 by design: -i keeps timing.)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/brisvane-cli"
[ -x "$cli" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
command -v mogrify >/dev/null || { echo "mogrify missing: apt-get install imagemagick" >&2; exit 2; }
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
icons=${XDG_CACHE_HOME:-$HOME/.cache}/brisvane/wine-icons
if [ ! -f "$icons/.complete" ]; then
  rm -rf "$icons" && mkdir -p "$icons"
  wrestool -x -t 14 -o "$icons" "$corpus"/* 2>/dev/null || true
  touch "$icons/.complete"
fi
echo "$(ls "$icons" | grep -c '\.ico$') icon files in $icons" >&2

out=$(mktemp -d -p "${BRISVANE_BENCH_DIR:-/tmp}")
json=$(mktemp)
trap 'rm -rf "$out" "$json"' EXIT
hyperfine -N -i --warmup 2 --runs 10 --export-json "$json" \
  --prepare "bash -c 'rm -rf $out && mkdir $out'" \
  -n brisvane "$cli convert-tree $icons -o $out --keep-going" \
  -n mogrify "bash -c 'mogrify -path $out -format bmp $icons/*.ico'"
"$here/bench/median-ratio.py" "$json" brisvane mogrify 0.05
