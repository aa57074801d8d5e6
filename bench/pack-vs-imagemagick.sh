#!/bin/bash
# Times making an icon file of seven sizes from one 256 x 256 PNG: `brisvane-cli pack OUT.ico
# IN.png --sizes 16,24,32,48,64,128,256` against ImageMagick's `convert IN.png -define
# icon:auto-resize=256,128,64,48,32,24,16 OUT.ico`, in one hyperfine run, with the floor
# (`brisvane-cli --version`) beside. The picture is an icon's: a rounded square in a gradient with
# soft edges and a ring on it, 8-bit RGBA, drawn by ImageMagick here. The old build has no pack.
# Target: median ours / median ImageMagick <= 0.05; exits 1 when missed. Builds nothing: run the
# default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
peer=$(command -v convert) || { echo "bench: ImageMagick's convert is not installed" >&2; exit 2; }

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$peer" -size 256x256 xc:none \( -size 256x256 gradient:'#4090ff'-'#103070' \) \
    \( -size 256x256 xc:black -fill white -draw "roundrectangle 16,16 239,239 40,40" -blur 0x1 \) \
    -delete 0 -alpha off -compose copy_opacity -composite \
    -fill '#ffd040' -stroke '#805000' -strokewidth 6 -draw "circle 128,128 128,60" "PNG32:$work/in.png"

# Both must make the same seven images for the times to be compared.
"$cli" pack "$work/ours.ico" "$work/in.png" --sizes 16,24,32,48,64,128,256
"$peer" "$work/in.png" -define icon:auto-resize=256,128,64,48,32,24,16 "$work/theirs.ico"
sizes() { icotool -l "$1" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+).*/\1x\2/' | sort -n | tr '\n' ' '; }
if command -v icotool >/dev/null; then
    echo "ours:        $(sizes "$work/ours.ico")"
    echo "ImageMagick: $(sizes "$work/theirs.ico")"
    [[ "$(sizes "$work/ours.ico")" == "$(sizes "$work/theirs.ico")" ]] || { echo "bench: the two make different sizes" >&2; exit 2; }
fi

uptime
hyperfine --warmup 3 --runs 40 --style basic -N --export-json "$work/pack.json" \
    --command-name brisvane "'$cli' pack '$work/ours.ico' '$work/in.png' --sizes 16,24,32,48,64,128,256" \
    --command-name floor "'$cli' --version" \
    --command-name imagemagick "'$peer' '$work/in.png' -define icon:auto-resize=256,128,64,48,32,24,16 '$work/theirs.ico'"
uptime
python3 "$root/bench/median-ratio.py" "$work/pack.json" floor imagemagick 1 | sed 's/ (target.*//'
python3 "$root/bench/median-ratio.py" "$work/pack.json" brisvane imagemagick 0.05 | tee "$work/verdict"
grep -q ': met)' "$work/verdict"
