#!/usr/bin/env bash
# The two crafted PE files of bench/make-crafted-pe.py, made afresh: `list` of the one with 65 535
# sections and 131 070 groups, `extract` of the one whose 20 000 groups share one 1024 x 1024 PNG,
# beside `extract` of shell32.dll for scale. Goals: list well under 2 s, extract well under 15 s.
#
#     bench/crafted-pe.sh [CLI]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/bin/brisvane-cli}
corpus=$("$here/tests/corpus/fetch-wine-corpus.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/bench/make-crafted-pe.py" "$work"
mkdir "$work/out"
hyperfine -N --warmup 1 --runs 5 \
  --prepare "bash -c 'rm -rf $work/out && mkdir $work/out'" \
  -n "list sections.dll" "$cli list $work/sections.dll" \
  -n "extract groups.dll" "$cli extract $work/groups.dll -o $work/out" \
  -n "extract shell32.dll" "$cli extract $corpus/shell32.dll -o $work/out"
