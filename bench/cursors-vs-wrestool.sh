#!/usr/bin/env bash
# The cursor groups of Wine's Windows libraries written as cursor files: `brisvane-cli
# extract-tree --cursors --original` over the folder against one `wrestool -x -t 12` given every
# file of it (wrestool's files state each image 4 bytes too large, its hotspot counted, which
# icotool refuses), with one worker and the old build beside, in one hyperfine run. Target: ours
# at most 0.05 of wrestool's time; exits 1 when missed. Builds nothing: run the default preset
# build first.
exec "$(dirname "$0")/tree-vs-wrestool.sh" 12 0.05 --cursors --original
