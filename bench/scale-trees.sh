#!/usr/bin/env bash
# extract-tree and convert-tree over a generated tree of 100 000 folders and 1 000 000 files,
# almost all empty, with a real library and icon file in every 1000th folder. Reports the time
# and the peak memory of each run, and checks that both finish.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$here/build/bin/brisvane-cli"
seeds="$here/build/bin/make_seed_corpus"
[ -x "$cli" ] && [ -x "$seeds" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
tree=${BRISVANE_SCALE_TREE:-${XDG_CACHE_HOME:-$HOME/.cache}/brisvane/scale-tree}

if [ ! -f "$tree/.complete" ]; then
  echo "generating $tree (100 000 folders, 1 000 000 files) ..." >&2
  rm -rf "$tree"
  samples=$(mktemp -d)
  mkdir -p "$samples/icon_source" "$samples/icon_file"
  "$seeds" "$samples"
  python3 - "$tree" "$samples" <<'PY'
import os, shutil, sys
root, samples = sys.argv[1], sys.argv[2]
os.makedirs(root)
names = [f"f{i}.{ext}" for i, ext in enumerate(["exe", "dll", "ico", "txt", "dat", "exe", "dll", "ico", "bin", "log"])]
for a in range(100):
    top = os.path.join(root, f"d{a:03}")
    for b in range(1000):
        folder = top if b == 0 else os.path.join(top, f"s{b:03}")
        os.makedirs(folder, exist_ok=True)
        for name in names:
            os.close(os.open(os.path.join(folder, name), os.O_CREAT | os.O_WRONLY, 0o644))
        if b == 500:  # something real to do now and then
            shutil.copy(os.path.join(samples, "icon_source", "pe32.dll"), os.path.join(folder, "real.dll"))
            shutil.copy(os.path.join(samples, "icon_file", "scaled.ico"), os.path.join(folder, "real.ico"))
PY
  rm -rf "$samples"
  touch "$tree/.complete"
fi

run() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
done = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
elapsed = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{done.stdout.strip()}\n  exit {done.returncode}, {elapsed:.1f} s, peak {peak / 1024:.1f} MiB")
PY
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== extract-tree"
run "$cli" extract-tree "$tree" -o "$out"
echo "== convert-tree"
run "$cli" convert-tree "$tree" -o "$out"
