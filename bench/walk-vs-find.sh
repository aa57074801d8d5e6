#!/usr/bin/env bash
# The folder walk alone against `find ROOT -type f | wc -l` over a generated tree of 100 000
# folders and 200 000 empty files, in one hyperfine run. Target: ratio at most 2.
# Also reports the walk's peak memory per queued folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
walk="$here/build/bin/walk-only"
[ -x "$walk" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
tree=${BRISVANE_WALK_TREE:-${XDG_CACHE_HOME:-$HOME/.cache}/brisvane/walk-tree}

if [ ! -f "$tree/.complete" ]; then
  echo "generating $tree (100 000 folders, 200 000 files) ..." >&2
  rm -rf "$tree"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(root)
# 100 top folders each holding 999 subfolders: 100 000 folders, two empty files in each.
made = 0
for a in range(100):
    top = os.path.join(root, f"d{a:03}")
    os.mkdir(top)
    made += 1
    for name in ("a.exe", "b.dll"):
        open(os.path.join(top, name), "w").close()
    for b in range(999):
        sub = os.path.join(top, f"s{b:03}")
        os.mkdir(sub)
        made += 1
        for name in ("a.exe", "b.dll"):
            open(os.path.join(sub, name), "w").close()
print(made, "folders", file=sys.stderr)
PY
  touch "$tree/.complete"
fi

"$walk" "$tree"
json=$(mktemp)
hyperfine -N --warmup 2 --runs 10 --export-json "$json" \
  -n walk "$walk $tree" \
  -n find "bash -c 'find $tree -type f | wc -l'"
"$here/bench/median-ratio.py" "$json" walk find 2
rm -f "$json"
