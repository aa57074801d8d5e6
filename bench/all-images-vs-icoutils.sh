#!/bin/bash
# Times `brisvane-cli extract shell32.dll --png --all-images` against what a Linux user does today
# for every image of every icon: `wrestool -x -t 14` and then `icotool -x` of every group file, in
# one hyperfine run. The peer runs in two ways: one icotool per group file, and, kinder to it, one
# icotool over all of them. Beside them in the same run: the old build (BRISVANE_OLD_CLI, by
# default /work/old/brisvane-cli, left out when missing), which has no --all-images, doing the
# nearest it can (`--png`, one picture a group), and the floor of the file work, `split` writing
# the bytes of our pictures as as many files in one process. Prints the ratios of medians;
# target: median ours / median batched peer <= 0.05, exits 1 when missed.
# Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-/work/old/brisvane-cli}
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
for tool in hyperfine wrestool icotool python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
done
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)
shell32="$dir/shell32.dll"

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
out="$work/out"

# The group files' names, known before timing.
mkdir "$work/groups"
wrestool -x -t 14 -o "$work/groups" "$shell32"
{
    echo "set -e"
    echo "wrestool -x -t 14 -o '$out/ico' '$shell32'"
    for ico in "$work"/groups/*.ico; do
        echo "icotool -x -o '$out/png' '$out/ico/$(basename "$ico")'"
    done
} >"$work/per-group.sh"
printf "set -e\nwrestool -x -t 14 -o '%s/ico' '%s'\nicotool -x -o '%s/png' '%s'/ico/*.ico\n" \
    "$out" "$shell32" "$out" "$out" >"$work/batched.sh"

prepare="sh -c \"rm -rf '$out' && mkdir -p '$out/ico' '$out/png'\""
# Both must write every image, or the race means nothing.
sh -c "rm -rf '$out' && mkdir -p '$out/ico' '$out/png'" && bash "$work/batched.sh"
theirs=$(find "$out/png" -type f | wc -l)
rm -rf "$out/png" && mkdir "$out/png"
ours=$("$cli" extract "$shell32" --png --all-images -o "$out/png" | sed -n 's/.* \([0-9]*\) written.*/\1/p')
echo "shell32.dll: images written: brisvane-cli $ours, icotool $theirs"
[[ "$ours" == "$theirs" ]] || { echo "bench: the two did not write the same images" >&2; exit 2; }
# The floor of the file work: the same bytes as as many files, without our whole-or-nothing saves.
cat "$out"/png/*.png >"$work/all-pictures"

commands=(--command-name brisvane "'$cli' extract '$shell32' --png --all-images -o '$out/png'")
if [[ -x "$old" ]]; then
    commands+=(--command-name "old brisvane --png" "'$old' extract '$shell32' --png -o '$out/png'")
fi
commands+=(--command-name "wrestool+icotool per group" "bash '$work/per-group.sh'"
    --command-name "wrestool+icotool batched" "bash '$work/batched.sh'"
    --command-name "floor: split into $ours files" "split -n $ours '$work/all-pictures' '$out/png/p'")
cat /proc/loadavg
hyperfine --warmup 1 --runs 10 --style basic -N --prepare "$prepare" --export-json "$work/all.json" "${commands[@]}"
cat /proc/loadavg
python3 - "$work/all.json" <<'PY'
import json, sys
median = {r["command"]: r["median"] * 1000.0 for r in json.load(open(sys.argv[1]))["results"]}
for name, ms in median.items():
    print("%-30s median %8.1f ms" % (name, ms))
batched, per_group = median["wrestool+icotool batched"], median["wrestool+icotool per group"]
for name, ms in median.items():
    if not name.startswith("wrestool"):
        print("%-30s / batched peer: %.4f, / per-group peer: %.4f" % (name, ms / batched, ms / per_group))
ratio = median["brisvane"] / batched
print("median ratio ours / batched peer: %.4f (target <= 0.05: %s)" % (ratio, "met" if ratio <= 0.05 else "NOT met"))
sys.exit(0 if ratio <= 0.05 else 1)
PY
