#!/bin/bash
# The window's whole-folder extraction (搜索整个目录) against `brisvane-cli extract-tree` on the same
# tree: FILES files (174 000 by default) in folders of PER_FOLDER (10), mostly empty files of many
# extensions with Wine's libraries hard-linked among them (one file in LIBRARY_EVERY, 50). The window runs on a private Xvfb
# display, driven by bench/WindowWalkProbe.cpp, preloaded into the program; each round times the
# window's walk (from Yes to the end) and then the CLI's whole process, each into an emptied output
# folder. Prints the medians and their ratio. Target: at most 1.3; exits 1 when missed.
#
#   bench/window-walk-vs-cli.sh [FILES] [ROUNDS]
#   WINDOW=/work/old/build/bin/brisvane CLI=... bench/window-walk-vs-cli.sh   # another build
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-174000}
rounds=${2:-5}
window=${WINDOW:-$root/build/bin/brisvane}
cli=${CLI:-$root/build/bin/brisvane-cli}
probe=${PROBE:-$root/build/bench/libwindow-walk-probe.so}
for program in "$window" "$cli" "$probe"; do
    [[ -e "$program" ]] || { echo "bench: $program is missing; build the default preset first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "bench: Xvfb is not installed" >&2; exit 2; }
corpus=$("$root/tests/corpus/fetch-wine-corpus.sh")
per_folder=${PER_FOLDER:-10}
library_every=${LIBRARY_EVERY:-50}
tree=${XDG_CACHE_HOME:-$HOME/.cache}/brisvane/window-walk-tree-$files-$per_folder-$library_every

if [[ ! -f "$tree/.complete" ]]; then
    echo "generating $tree ($files files) ..." >&2
    rm -rf "$tree"
    python3 - "$tree" "$files" "$corpus" "$per_folder" "$library_every" <<'PY'
import os, sys
root, files, corpus = sys.argv[1], int(sys.argv[2]), sys.argv[3]
per_folder, every = int(sys.argv[4]), int(sys.argv[5])
wine = sorted(os.listdir(corpus))
kinds = ["exe", "dll", "txt", "ico", "dat", "png", "exe", "dll", "htm", "log"]
made = 0
folder_index = 0
while made < files:
    folder = os.path.join(root, f"p{folder_index // 40:03}", f"f{folder_index % 40:02}")
    os.makedirs(folder)
    for i in range(min(per_folder, files - made)):
        if made % every == every // 2:  # a real library now and then, hard-linked: the tree takes no room
            name = wine[(made // every) * 97 % len(wine)]  # a stride through the whole folder
            os.link(os.path.join(corpus, name), os.path.join(folder, f"{i:02}-{name}"))
        else:
            os.close(os.open(os.path.join(folder, f"{i:02}.{kinds[i % len(kinds)]}"), os.O_CREAT | os.O_WRONLY, 0o644))
        made += 1
    folder_index += 1
PY
    touch "$tree/.complete"
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
exec 3>&-
[[ -s "$work/display" ]] || { echo "bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }

# The window's folder chooser opens in the system folder, the first of which is Wine's system32
# of the user: that is the tree here. Its output folder is the program's data folder's icon/.
home="$work/home"
mkdir -p "$home/.wine/drive_c/windows" "$work/runtime" "$work/data" "$work/cli-out"
chmod 700 "$work/runtime"
ln -s "$tree" "$home/.wine/drive_c/windows/system32"
run_window() {
    rm -rf "$work/data" && mkdir "$work/data"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$(head -n 1 "$work/display")" HOME="$home" \
        XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" LD_PRELOAD="$probe" \
        "$window" 2>"$work/window.err" || true
    grep -o 'walk_ms [0-9.]*' "$work/window.err" | cut -d' ' -f2 | grep . ||
        { echo "bench: the window's walk did not report" >&2; cat "$work/window.err" >&2; exit 2; }
}
run_cli() {
    rm -rf "$work/cli-out" && mkdir "$work/cli-out"
    local start end
    start=$(date +%s%N)
    "$cli" extract-tree "$tree" -o "$work/cli-out" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

for round in $(seq "$rounds"); do
    w=$(run_window)
    c=$(run_cli)
    echo "round $round: window walk $w ms, extract-tree $c ms" >&2
    echo "$w $c" >>"$work/times"
done
written_window=$(find "$work/data" -name '*.ico' | wc -l)
written_cli=$(find "$work/cli-out" -name '*.ico' | wc -l)
[[ "$written_window" == "$written_cli" ]] ||
    echo "bench: the window wrote $written_window icon files, the CLI $written_cli" >&2
python3 - "$work/times" "$files" "$written_cli" <<'PY'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1])]
window = statistics.median(r[0] for r in rows)
cli = statistics.median(r[1] for r in rows)
ratio = window / cli
print(f"{sys.argv[2]} files, {sys.argv[3]} icon files written, {len(rows)} rounds: median window walk "
      f"{window:.0f} ms, extract-tree {cli:.0f} ms, ratio {ratio:.2f} (target <= 1.3: "
      f"{'met' if ratio <= 1.3 else 'NOT met'})")
sys.exit(0 if ratio <= 1.3 else 1)
PY
