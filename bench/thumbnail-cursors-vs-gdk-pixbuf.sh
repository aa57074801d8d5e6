#!/bin/bash
# Thumbnails of cursor and animated cursor files, one process per file as a thumbnailer entry
# runs them: `brisvane-cli thumbnail -s 128` against `gdk-pixbuf-thumbnailer -s 128` (gdk-pixbuf's
# ico and ani loaders), which decides whether our thumbnailer entry claims image/x-win-bitmap and
# application/x-navi-animation. The files: every cursor group of Wine's Windows libraries written
# by `extract-tree --cursors --original`, a PNG-compressed cursor and a 1-bit one made by
# `icotool -c --cursor`, and the .cur and .ani files of any folders given as arguments (the wx
# examples hold three). First who makes a thumbnail of which file, then one hyperfine run over
# the files both thumbnail. Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
command -v icotool >/dev/null || { echo "bench: icotool is not installed" >&2; exit 2; }
command -v convert >/dev/null || { echo "bench: ImageMagick's convert is not installed" >&2; exit 2; }
peer=$(command -v gdk-pixbuf-thumbnailer) || { echo "bench: gdk-pixbuf-thumbnailer is not installed" >&2; exit 2; }
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cursors="$work/cursors"
out="$work/out"
mkdir "$cursors" "$out"
"$cli" extract-tree "$dir" --cursors --original -o "$cursors" >/dev/null
convert -size 256x256 gradient:red-blue "$work/big.png"
convert -size 32x32 xc:black "$work/black.png"
icotool -c --cursor --hotspot-x=5 --hotspot-y=5 -r "$work/big.png" -o "$cursors/png256.cur"
icotool -c --cursor -o "$cursors/mono.cur" "$work/black.png"
for folder in "$@"; do
    find "$folder" -type f \( -iname '*.cur' -o -iname '*.ani' \) -exec cp -t "$cursors" {} +
done

printf 'set -e\n' >"$work/ours.sh"
printf 'set -e\n' >"$work/gdk-pixbuf.sh"
files=0 ours=0 theirs=0 all=0
for file in "$cursors"/*; do
    name=${file##*/}
    all=$((all + 1))
    mine=no peers=no
    "$cli" thumbnail -s 128 "$file" "$out/ours.png" 2>/dev/null && mine=yes && ours=$((ours + 1))
    rm -f "$out/theirs.png"
    "$peer" -s 128 "$file" "$out/theirs.png" 2>/dev/null && [[ -s "$out/theirs.png" ]] && peers=yes && theirs=$((theirs + 1))
    [[ $mine == yes && $peers == yes ]] || echo "$name: brisvane $mine, gdk-pixbuf $peers"
    if [[ $mine == yes && $peers == yes ]]; then
        printf "'%s' thumbnail -s 128 '%s' '%s/%s.ours.png'\n" "$cli" "$file" "$out" "$name" >>"$work/ours.sh"
        printf "'%s' -s 128 '%s' '%s/%s.theirs.png'\n" "$peer" "$file" "$out" "$name" >>"$work/gdk-pixbuf.sh"
        files=$((files + 1))
    fi
done
echo "files: $all; brisvane made $ours thumbnails, gdk-pixbuf $theirs; both: $files"
[[ $files -gt 0 ]] || { echo "bench: no files to time" >&2; exit 2; }
uptime
hyperfine --runs 1 --style basic -N --command-name brisvane "bash '$work/ours.sh'" \
    --command-name gdk-pixbuf "bash '$work/gdk-pixbuf.sh'"
uptime
