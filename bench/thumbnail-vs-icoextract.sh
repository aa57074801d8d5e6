#!/bin/bash
# Times file-manager thumbnails of every file in Wine's Windows library folder that has icons,
# one process per file as a thumbnailer entry runs them: `brisvane-cli thumbnail -s 128` against
# icoextract's thumbnailer (Debian's python3-icoextract, with Pillow), in one hyperfine run. Only
# files both make a thumbnail of are timed. Beside them, the floor (`brisvane-cli --version`, one
# process per file: starting and ending this binary, nothing else) and, when BRISVANE_OLD_CLI
# names another build's brisvane-cli, that build. Target: median ours / median icoextract <= 0.04;
# exits 1 when missed. Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-}
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
[[ -z "$old" || -x "$old" ]] || { echo "bench: BRISVANE_OLD_CLI=$old is not a program" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
# Debian's python, where python3-icoextract is installed, whatever python3 is first on PATH.
python=/usr/bin/python3
"$python" -c 'import icoextract.scripts.thumbnailer, PIL' 2>/dev/null ||
    { echo "bench: python3-icoextract and python3-pil are not installed" >&2; exit 2; }
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
out="$work/out"
mkdir "$out"
# The console script exe-thumbnailer that Debian's package leaves out, run as the entry would.
peer="$work/exe-thumbnailer"
printf '#!%s\nimport sys\nfrom icoextract.scripts.thumbnailer import main\nsys.exit(main())\n' "$python" >"$peer"
chmod +x "$peer"

for script in ours old floor icoextract; do printf 'set -e\n' >"$work/$script.sh"; done
files=0
for file in "$dir"/*; do
    count=$("$cli" list "$file" 2>/dev/null | head -n 1) || continue
    [[ "${count:-0}" -gt 0 ]] || continue
    name=$(basename "$file")
    if "$cli" thumbnail -s 128 "$file" "$out/ours.png" && "$peer" -s 128 "$file" "$out/theirs.png" 2>/dev/null; then
        printf "'%s' thumbnail -s 128 '%s' '%s/%s.ours.png'\n" "$cli" "$file" "$out" "$name" >>"$work/ours.sh"
        printf "'%s' thumbnail -s 128 '%s' '%s/%s.old.png'\n" "$old" "$file" "$out" "$name" >>"$work/old.sh"
        printf "'%s' --version >/dev/null\n" "$cli" >>"$work/floor.sh"
        printf "'%s' -s 128 '%s' '%s/%s.theirs.png'\n" "$peer" "$file" "$out" "$name" >>"$work/icoextract.sh"
        files=$((files + 1))
    else
        echo "$name: skipped, not both made a thumbnail"
    fi
done
echo "files with icons that both thumbnail: $files"
[[ $files -gt 0 ]] || { echo "bench: no files to time" >&2; exit 2; }

commands=(--command-name brisvane "bash '$work/ours.sh'")
[[ -z "$old" ]] || commands+=(--command-name old "bash '$work/old.sh'")
commands+=(--command-name floor "bash '$work/floor.sh'" --command-name icoextract "bash '$work/icoextract.sh'")
uptime
# Each run writes new files, as under a file manager, which names a fresh output file in a folder
# of its own; replacing a file instead makes ext4 start writing it out at once, in both programs.
hyperfine --warmup 1 --runs 5 --style basic -N --prepare "rm -f '$out'/*.png" --export-json "$work/thumbnail.json" "${commands[@]}"
uptime
python3 "$root/bench/per-file-medians.py" "$work/thumbnail.json" "$files" icoextract 0.04
