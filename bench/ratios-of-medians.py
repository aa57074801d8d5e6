#!/usr/bin/env python3
"""Prints every command of one hyperfine run with its median and its ratio to the floor's median.

    ratios-of-medians.py RESULTS.json FLOOR TARGET OURS

OURS is the command the target is for; the script fails when its ratio is above the target.
"""
import json
import sys

results_file, floor_name, target, ours_name = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
results = {r["command"]: r["median"] for r in json.load(open(results_file))["results"]}
floor = results[floor_name]
with open("/proc/loadavg") as load:
    print(f"load average {' '.join(load.read().split()[:3])}")
for name, median in results.items():
    mark = ""
    if name == ours_name:
        mark = f"  (target <= {target:g}: {'met' if median / floor <= target else 'NOT met'})"
    print(f"{name:>24} median {median * 1000:9.1f} ms, ratio to {floor_name} {median / floor:.4f}{mark}")
sys.exit(0 if results[ours_name] / floor <= target else 1)
