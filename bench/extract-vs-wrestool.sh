#!/bin/bash
# Times `brisvane-cli extract` against `wrestool -x -t 14` on Wine's libraries with hyperfine:
# shell32.dll head to head in one run with the old build (BRISVANE_OLD_CLI, by default
# /work/old/build/bin/brisvane-cli, left out when missing) and the floor, `split` writing the same
# bytes as 184 files in one process (target: median ratio ours/wrestool <= 0.05), then files of 1,
# 10 and all of shell32's icons, to show the cost follows the icons written, not the file size.
# Exits 1 when the ratio misses the target. Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C # the "first by name" pick must not depend on the locale

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
old=${BRISVANE_OLD_CLI:-/work/old/build/bin/brisvane-cli}
if [[ ! -x "$cli" ]]; then
    echo "bench: $cli is missing; build it first:" >&2
    echo "  cmake --preset default && cmake --build --preset default" >&2
    exit 2
fi
for tool in hyperfine wrestool python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is not installed" >&2; exit 2; }
done

# The Wine corpus: the tests' fetch script when it is there, the same two steps otherwise.
if [[ -f "$root/tests/corpus/fetch-wine-corpus.sh" ]]; then
    dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)
else
    cache="${XDG_CACHE_HOME:-$HOME/.cache}/brisvane"
    dir="$cache/wine/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
    if [[ ! -d "$dir" ]]; then
        mkdir -p "$cache"
        (cd "$cache" && apt-get download libwine >&2 && dpkg-deb -x libwine_*.deb wine)
    fi
fi
shell32="$dir/shell32.dll"
[[ -f "$shell32" ]] || { echo "bench: no $shell32" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$work/out"
# No shell around the commands: the small files run in a few ms, below what hyperfine can
# subtract for a shell's start-up.
runs=(--warmup 3 --runs 30 --style basic -N --prepare "sh -c \"rm -rf '$out' && mkdir '$out'\"")

icons_of() { "$cli" list "$1" 2>/dev/null | head -n 1 || true; }

# The first file by name with exactly 1 group icon, and the first with exactly 10.
one="" ten=""
for f in "$dir"/*; do
    [[ -f "$f" ]] || continue
    case "$(icons_of "$f")" in
    1) [[ -n "$one" ]] || one="$f" ;;
    10) [[ -n "$ten" ]] || ten="$f" ;;
    esac
    if [[ -n "$one" && -n "$ten" ]]; then break; fi
done
[[ -n "$one" && -n "$ten" ]] || { echo "bench: no file with 1 and 10 icons in $dir" >&2; exit 2; }

# Both must write every icon, or the race means nothing.
mkdir "$work/ours" "$work/theirs"
"$cli" extract "$shell32" -o "$work/ours" >/dev/null
wrestool -x -t 14 -o "$work/theirs" "$shell32"
icons=$(icons_of "$shell32") ours=$(find "$work/ours" -type f | wc -l) theirs=$(find "$work/theirs" -type f | wc -l)
echo "shell32.dll: $icons icons; files written: brisvane-cli $ours, wrestool $theirs"
[[ "$ours" == "$icons" && "$theirs" == "$icons" ]] || { echo "bench: the two did not write the same icons" >&2; exit 2; }

# The floor of the file work: our icons' bytes as as many files, without whole-or-nothing saves.
cat "$work"/ours/* >"$work/all-icons"
head=(--command-name "brisvane shell32.dll" "'$cli' extract '$shell32' -o '$out'")
[[ -x "$old" ]] && head+=(--command-name "old brisvane shell32.dll" "'$old' extract '$shell32' -o '$out'")
head+=(--command-name "wrestool shell32.dll" "wrestool -x -t 14 -o '$out' '$shell32'"
    --command-name "floor: split into $icons files" "split -n $icons '$work/all-icons' '$out/i'")
echo "== shell32.dll: brisvane-cli extract vs wrestool -x -t 14"
uptime
hyperfine "${runs[@]}" --export-json "$work/head.json" "${head[@]}"
uptime

echo
echo "== the same on files of fewer icons (shell32.dll's figures are reused from above)"
args=()
for f in "$one" "$ten"; do
    name=$(basename "$f")
    args+=(--command-name "brisvane $name" "'$cli' extract '$f' -o '$out'")
    args+=(--command-name "wrestool $name" "wrestool -x -t 14 -o '$out' '$f'")
done
hyperfine "${runs[@]}" --export-json "$work/few.json" "${args[@]}"

table=()
for f in "$one" "$ten" "$shell32"; do
    table+=("$(basename "$f")" "$(icons_of "$f")" "$(stat -c %s "$f")")
done
echo
python3 - "$work/head.json" "$work/few.json" "${table[@]}" <<'EOF'
import json, sys

median = {}  # command name -> median ms
for path in sys.argv[1:3]:
    for r in json.load(open(path))["results"]:
        median[r["command"]] = r["median"] * 1000.0
rows = sys.argv[3:]

# "+/icon": what each icon beyond the first adds over the 1-icon file, start-up left out.
print("%-13s %5s %8s | %8s %8s %8s | %8s %8s %8s" % (
    "file", "icons", "KiB", "ours ms", "ms/icon", "+/icon", "wres ms", "ms/icon", "+/icon"))
base = None
for i in range(0, len(rows), 3):
    name, icons, size = rows[i], int(rows[i + 1]), int(rows[i + 2])
    ours, wres = median["brisvane " + name], median["wrestool " + name]
    if base is None:
        base = (icons, ours, wres)
    extra = lambda t, t1: "%8.3f" % ((t - t1) / (icons - base[0])) if icons > base[0] else "%8s" % "-"
    print("%-13s %5d %8d | %8.2f %8.3f %s | %8.2f %8.3f %s" % (
        name, icons, size // 1024, ours, ours / icons, extra(ours, base[1]),
        wres, wres / icons, extra(wres, base[2])))

wres = median["wrestool shell32.dll"]
print()
for name in ("old brisvane shell32.dll", "brisvane shell32.dll"):
    if name in median:
        print("%-26s %8.2f ms, / wrestool %.4f" % (name, median[name], median[name] / wres))
floor = [ms for name, ms in median.items() if name.startswith("floor")][0]
print("%-26s %8.2f ms, / wrestool %.4f" % ("floor (split)", floor, floor / wres))
ratio = median["brisvane shell32.dll"] / wres
met = ratio <= 0.05
print("\nshell32.dll median ratio ours/wrestool: %.4f (target <= 0.05: %s)" % (ratio, "met" if met else "MISSED"))
sys.exit(0 if met else 1)
EOF
