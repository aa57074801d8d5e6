#!/usr/bin/env python3
"""Checks our icon count against wrestool's group icon count on every file of a folder.

wrestool is an independent reader of the same resource tables, so on a large real
corpus any disagreement points at a file layout one of us gets wrong.
"""
import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def our_count(cli, path):
    run = subprocess.run([cli, "list", path], capture_output=True, text=True)
    if run.returncode != 0:
        return None, f"exit {run.returncode}: {run.stderr.strip()}"
    first = run.stdout.split("\n", 1)[0]
    try:
        return int(first), None
    except ValueError:
        return None, f"first line is not a count: {first!r}"


def wrestool_count(wrestool, path):
    # wrestool exits 0 and prints nothing for a file without resources or that it cannot
    # read as PE/NE, so no output is its 0. Any other exit status is a real failure.
    run = subprocess.run([wrestool, "-l", "-t", "14", path], capture_output=True, text=True)
    if run.returncode != 0:
        return None, f"exit {run.returncode}: {run.stderr.strip()}"
    return len(run.stdout.splitlines()), None


def compare(cli, wrestool, path):
    ours, our_error = our_count(cli, path)
    theirs, their_error = wrestool_count(wrestool, path)
    return path, ours, our_error, theirs, their_error


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cli", required=True, help="path of brisvane-cli")
    parser.add_argument("--wrestool", required=True, help="path of wrestool")
    folder = parser.add_mutually_exclusive_group(required=True)
    folder.add_argument("--folder", help="folder whose regular files are compared")
    folder.add_argument("--fetch", help="script that prints the folder on stdout")
    args = parser.parse_args()

    if args.fetch:
        fetched = subprocess.run(["bash", args.fetch], stdout=subprocess.PIPE, text=True, check=True)
        args.folder = fetched.stdout.strip()

    with os.scandir(args.folder) as entries:
        files = sorted(e.path for e in entries if e.is_file(follow_symlinks=False))
    if not files:
        print(f"no files in {args.folder}: nothing was compared", file=sys.stderr)
        return 1

    # Both tools are short-lived processes, so keep a few more running than there are cores.
    workers = 2 * (os.cpu_count() or 1)
    with ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(lambda path: compare(args.cli, args.wrestool, path), files))

    failures = 0
    with_icons = 0
    for path, ours, our_error, theirs, their_error in results:
        name = os.path.basename(path)
        if our_error or their_error:
            failures += 1
            if our_error:
                print(f"ERROR {name}: brisvane-cli {our_error}")
            if their_error:
                print(f"ERROR {name}: wrestool {their_error}")
        elif ours != theirs:
            failures += 1
            print(f"MISMATCH {name}: ours {ours}, wrestool {theirs}")
        elif ours > 0:
            with_icons += 1

    print(f"compared {len(files)} files from {args.folder}: "
          f"{len(files) - failures} agree ({with_icons} of them with icons), {failures} do not")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
