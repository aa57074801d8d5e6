#!/usr/bin/env bash
# A chain of folders (15 000 levels by default, a 45 KB path) with one library at the bottom:
# `brisvane-cli extract-tree` against `find`, time and peak memory of each. With BRISVANE_OLD_CLI set, an
# older build of brisvane-cli is measured beside this one. Target: within 2 s and 64 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${CLI:-$here/build/bin/brisvane-cli}
levels=${LEVELS:-15000}
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
python3 - "$work/tree" "$levels" <<'PY'
import os, sys
root, levels = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
fd = os.open(root, os.O_RDONLY)
for _ in range(levels):
    os.mkdir("d", dir_fd=fd)
    nxt = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nxt
os.close(os.open("x.dll", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
os.close(fd)
PY
mkdir "$work/out"
measure() {
  local name=$1; shift
  /usr/bin/time -f "$name: %e s, peak %M KiB" "$@" >/dev/null 2>"$work/err" || true
  tail -n 1 "$work/err"
}
measure find find "$work/tree" -type f
[ -n "${BRISVANE_OLD_CLI:-}" ] && measure "old extract-tree" "$BRISVANE_OLD_CLI" extract-tree "$work/tree" -o "$work/out"
measure "extract-tree" "$cli" extract-tree "$work/tree" -o "$work/out"
