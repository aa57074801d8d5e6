#!/usr/bin/env bash
# Long fuzzing runs, not part of CI: every target for MINUTES minutes (default 30) with the
# formats' dictionary, growing a scratch corpus from the committed one. Crashes land in
# fuzz/findings/TARGET/; keep each as a regression input under fuzz/regressions/TARGET/ once fixed.
#   fuzz/run-long.sh [MINUTES] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd build-fuzz/bin && ls *_fuzz | sed 's/_fuzz$//'))
for name in "${targets[@]}"; do
  work=build-fuzz/long-corpus/$name
  findings=fuzz/findings/$name
  mkdir -p "$work" "$findings"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "== $name for $minutes min" >&2
  build-fuzz/bin/${name}_fuzz -max_total_time=$((minutes * 60)) -dict=fuzz/dictionaries/$name.dict \
    -artifact_prefix="$findings/" -print_final_stats=1 -rss_limit_mb=2048 "$work" 2>&1 |
    grep -E '^#[0-9]+[[:space:]]+(DONE|pulse)|^stat::|ERROR|SUMMARY|artifact' | tail -n 12
done
