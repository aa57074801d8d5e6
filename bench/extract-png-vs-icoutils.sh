#!/bin/bash
# Times `brisvane-cli extract shell32.dll --png` against what a Linux user does today for the same
# pictures: `wrestool -x -t 14` and then `icotool -x` of each group's largest image, in one
# hyperfine run. The peer runs in two ways: one icotool per group (each group file with its own
# image index), and, kinder to it, one icotool per distinct index over all files that share it.
# The image indexes are worked out before timing. Beside them in the same run: the old build
# (BRISVANE_OLD_CLI, by default /work/old/build/bin/brisvane-cli, left out when missing) and the floor of
# the file work, `split` writing our 184 pictures' bytes as 184 files in one process. Prints the
# ratios of medians; target: median ours / median batched peer <= 0.05, exits 1 when missed.
# Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-/work/old/build/bin/brisvane-cli}
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
for tool in hyperfine wrestool icotool python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
done
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)
shell32="$dir/shell32.dll"

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
out="$work/out"

# Each group's largest image (largest area, then most bits, then the later), counted from 1
# among the images present, as icotool counts them in wrestool's file.
mkdir "$work/groups"
wrestool -x -t 14 -o "$work/groups" "$shell32"
"$cli" list "$shell32" --json | python3 -c '
import json, sys
base, groups, out, script = sys.argv[1:5]
by_index = {}
with open(script, "w") as per_group:
    per_group.write("set -e\nwrestool -x -t 14 -o %s/ico %s\n" % (out, sys.argv[5]))
    for g in json.load(sys.stdin):
        present = [i for i in g["images"] if i["size"] is not None]
        best = max(range(len(present)), key=lambda k: (present[k]["width"] * present[k]["height"], present[k]["bits"], k)) + 1
        name = "%s/ico/%s_14_%s_%s.ico" % (out, base, g["name"], g["language"])
        per_group.write("icotool -x -i %d -o %s/png %s\n" % (best, out, name))
        by_index.setdefault(best, []).append(name)
with open(script.replace("per-group", "batched"), "w") as batched:
    batched.write("set -e\nwrestool -x -t 14 -o %s/ico %s\n" % (out, sys.argv[5]))
    for best, names in sorted(by_index.items()):
        batched.write("icotool -x -i %d -o %s/png %s\n" % (best, out, " ".join(names)))
' shell32.dll "$work/groups" "$out" "$work/per-group.sh" "$shell32"

prepare="sh -c \"rm -rf '$out' && mkdir -p '$out/ico' '$out/png'\""
# Both must write every group's picture, or the race means nothing.
sh -c "rm -rf '$out' && mkdir -p '$out/ico' '$out/png'" && bash "$work/per-group.sh"
theirs=$(find "$out/png" -type f | wc -l)
ours=$("$cli" extract "$shell32" --png -o "$out/png" | sed -n 's/.* \([0-9]*\) written.*/\1/p')
echo "shell32.dll: pictures written: brisvane-cli $ours, icotool $theirs"
[[ "$ours" == "$theirs" ]] || { echo "bench: the two did not write the same pictures" >&2; exit 2; }
# The floor of the file work: the same bytes as 184 files, without our whole-or-nothing saves.
cat "$out"/png/*.png >"$work/all-pictures"

commands=(--command-name brisvane "'$cli' extract '$shell32' --png -o '$out/png'")
if [[ -x "$old" ]]; then
    commands+=(--command-name "old brisvane" "'$old' extract '$shell32' --png -o '$out/png'")
fi
commands+=(--command-name "wrestool+icotool per group" "bash '$work/per-group.sh'"
    --command-name "wrestool+icotool batched" "bash '$work/batched.sh'"
    --command-name "floor: split into $ours files" "split -n $ours '$work/all-pictures' '$out/png/p'")
uptime
hyperfine --warmup 1 --runs 10 --style basic -N --prepare "$prepare" --export-json "$work/png.json" "${commands[@]}"
uptime
python3 - "$work/png.json" <<'EOF'
import json, sys
median = {r["command"]: r["median"] * 1000.0 for r in json.load(open(sys.argv[1]))["results"]}
for name, ms in median.items():
    print("%-30s median %8.1f ms" % (name, ms))
batched = median["wrestool+icotool batched"]
for ours in ("old brisvane", "brisvane"):
    if ours in median:
        print("%-12s / batched peer: %.4f, / per-group peer: %.4f" % (
            ours, median[ours] / batched, median[ours] / median["wrestool+icotool per group"]))
floor = [ms for name, ms in median.items() if name.startswith("floor")][0]
print("floor / batched peer: %.4f" % (floor / batched))
ratio = median["brisvane"] / batched
print("median ratio ours / batched peer: %.4f (target <= 0.05: %s)" % (ratio, "met" if ratio <= 0.05 else "NOT met"))
sys.exit(0 if ratio <= 0.05 else 1)
EOF
