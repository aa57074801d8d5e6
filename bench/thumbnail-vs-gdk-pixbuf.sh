#!/bin/bash
# Times file-manager thumbnails of icon files, one process per file as a thumbnailer entry runs
# them: `brisvane-cli thumbnail -s 128` against the desktop's own thumbnailer for icons,
# `gdk-pixbuf-thumbnailer -s 128` (gdk-pixbuf's ico loader), in one hyperfine run. The icon files
# are every icon group of Wine's Windows libraries, saved whole by `brisvane-cli extract
# --original`; only files both make a thumbnail of are timed. Beside them, the floor
# (`brisvane-cli --version`, one process per file) and, when BRISVANE_OLD_CLI names another
# build's brisvane-cli, that build. Target: median ours / median gdk-pixbuf <= 0.4; exits 1 when
# missed. Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-}
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
[[ -z "$old" || -x "$old" ]] || { echo "bench: BRISVANE_OLD_CLI=$old is not a program" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
peer=$(command -v gdk-pixbuf-thumbnailer) || { echo "bench: gdk-pixbuf-thumbnailer is not installed" >&2; exit 2; }
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
icons="$work/icons"
out="$work/out"
mkdir "$icons" "$out"
for file in "$dir"/*; do
    count=$("$cli" list "$file" 2>/dev/null | head -n 1) || continue
    [[ "${count:-0}" -gt 0 ]] || continue
    mkdir "$icons/${file##*/}"
    "$cli" extract --original "$file" -o "$icons/${file##*/}" >/dev/null
done

for script in ours old floor gdk-pixbuf; do printf 'set -e\n' >"$work/$script.sh"; done
files=0
while IFS= read -r -d '' icon; do
    name=${icon#"$icons/"}
    name=${name//\//_}
    if "$cli" thumbnail -s 128 "$icon" "$out/ours.png" && "$peer" -s 128 "$icon" "$out/theirs.png" 2>/dev/null; then
        printf "'%s' thumbnail -s 128 '%s' '%s/%s.ours.png'\n" "$cli" "$icon" "$out" "$name" >>"$work/ours.sh"
        printf "'%s' thumbnail -s 128 '%s' '%s/%s.old.png'\n" "$old" "$icon" "$out" "$name" >>"$work/old.sh"
        printf "'%s' --version >/dev/null\n" "$cli" >>"$work/floor.sh"
        printf "'%s' -s 128 '%s' '%s/%s.theirs.png'\n" "$peer" "$icon" "$out" "$name" >>"$work/gdk-pixbuf.sh"
        files=$((files + 1))
    else
        echo "$name: skipped, not both made a thumbnail"
    fi
done < <(find "$icons" -name '*.ico' -print0 | sort -z)
echo "icon files that both thumbnail: $files"
[[ $files -gt 0 ]] || { echo "bench: no files to time" >&2; exit 2; }

commands=(--command-name brisvane "bash '$work/ours.sh'")
[[ -z "$old" ]] || commands+=(--command-name old "bash '$work/old.sh'")
commands+=(--command-name floor "bash '$work/floor.sh'" --command-name gdk-pixbuf "bash '$work/gdk-pixbuf.sh'")
uptime
# Each run writes new files, as under a file manager, which names a fresh output file in a folder
# of its own; replacing a file instead makes ext4 start writing it out at once, in both programs.
hyperfine --warmup 1 --runs 5 --style basic -N --prepare "rm -f '$out'/*.png" --export-json "$work/thumbnail.json" "${commands[@]}"
uptime
python3 "$root/bench/per-file-medians.py" "$work/thumbnail.json" "$files" gdk-pixbuf 0.4
