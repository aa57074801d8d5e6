#!/usr/bin/env python3
"""Prints the median ratio of two commands of one hyperfine run against its target.

    median-ratio.py RESULTS.json OURS PEER TARGET
"""
import json
import sys

results_file, ours_name, peer_name, target = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
results = {r["command"]: r for r in json.load(open(results_file))["results"]}
ours, peer = results[ours_name]["median"], results[peer_name]["median"]
ratio = ours / peer
verdict = "met" if ratio <= target else "NOT met"
print(f"median {ours_name} {ours * 1000:.1f} ms, {peer_name} {peer * 1000:.1f} ms, "
      f"ratio {ratio:.4f} (target <= {target:g}: {verdict})")
