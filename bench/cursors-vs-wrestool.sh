#!/bin/bash
# The cursor groups of Wine's Windows libraries written as cursor files: `brisvane-cli
# extract-tree --cursors --original` over the folder against `wrestool -x -t 12` on each of its
# files (wrestool's files state each image 4 bytes too large, its hotspot counted, which icotool
# refuses), in one hyperfine run. Target: ours at most 0.05 of wrestool's time; exits 1 when
# missed. Builds nothing: run the default preset build first.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/build/bin/brisvane-cli"
[[ -x "$cli" ]] || { echo "bench: build $cli first (cmake --preset default && cmake --build --preset default)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is not installed" >&2; exit 2; }
wrestool=$(command -v wrestool) || { echo "bench: wrestool is not installed" >&2; exit 2; }
dir=$(bash "$root/tests/corpus/fetch-wine-corpus.sh" | tail -n 1)

work=$(mktemp -d "${BRISVANE_BENCH_DIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/ours" "$work/theirs"
# wrestool takes one file a call, as a shell loop over the folder gives them.
printf 'for f in "%s"/*; do "%s" -x -t 12 -o "%s/theirs" "$f" 2>/dev/null || true; done\n' "$dir" "$wrestool" "$work" \
    >"$work/wrestool.sh"
uptime
hyperfine --runs 1 --style basic -N --export-json "$work/cursors.json" \
    --command-name brisvane "'$cli' extract-tree '$dir' --cursors --original -o '$work/ours'" \
    --command-name wrestool "bash '$work/wrestool.sh'"
uptime
echo "cursor files: brisvane $(find "$work/ours" -name '*.cur' | wc -l), wrestool $(find "$work/theirs" -name '*.cur' | wc -l)"
python3 - "$work/cursors.json" <<'PY'
import json, sys
times = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ratio = times["brisvane"] / times["wrestool"]
print(f"brisvane {times['brisvane']:.3f} s, wrestool {times['wrestool']:.3f} s: ratio {ratio:.4f} (target <= 0.05)")
sys.exit(0 if ratio <= 0.05 else 1)
PY
