#!/usr/bin/env python3
"""Prints each command of one hyperfine run, a run being one process per file: its median, the
median per file, and its ratio to the peer's; exits 1 when ours misses the target.

    per-file-medians.py RESULTS.json FILES PEER TARGET [OURS]
"""
import json
import sys

results_file, files, peer_name, target = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
ours_name = sys.argv[5] if len(sys.argv) > 5 else "brisvane"
results = {r["command"]: r for r in json.load(open(results_file))["results"]}
peer = results[peer_name]["median"]
print(f"{'command':<14} {'median ms':>10} {'per file ms':>12} {'/ ' + peer_name:>16}")
for name, result in results.items():
    median = result["median"]
    print(f"{name:<14} {median * 1000:>10.1f} {median * 1000 / files:>12.2f} {median / peer:>16.4f}")
ratio = results[ours_name]["median"] / peer
met = ratio <= target
print(f"{ours_name} / {peer_name}: {ratio:.4f} (target <= {target:g}: {'met' if met else 'NOT met'})")
sys.exit(0 if met else 1)
