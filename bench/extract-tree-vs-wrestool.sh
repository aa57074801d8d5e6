#!/usr/bin/env bash
# brisvane-cli extract-tree over Wine's x86_64-windows folder against wrestool -x -t 14 over every
# file of that folder in one process, with one worker and the old build beside. Target: 0.03.
exec "$(dirname "$0")/tree-vs-wrestool.sh" 14 0.03
