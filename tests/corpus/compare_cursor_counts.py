#!/usr/bin/env python3
"""Checks our reading of executables' cursors against wrestool on every file of a folder.

Counts: cursor groups (type 12), animated cursors (21) and animated icons (22) against
`wrestool -l -t T`. Images: each cursor group wrestool extracts as a cursor file must give the
hotspots, image sizes and entry sizes our reader gives for the group in the executable.
wrestool gives each image of such a file the resource's size, its 4 hotspot bytes included, and
writes that many bytes: 4 are taken off its sizes before comparing.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def census(tool, paths):
    run = subprocess.run([tool, *paths], capture_output=True, text=True, check=True)
    lines = {}
    for line in run.stdout.splitlines():
        path, rest = line.split("\t", 1)
        lines.setdefault(path, []).append(rest)
    return lines


def wrestool_count(wrestool, path, rtype):
    run = subprocess.run([wrestool, "-l", "-t", str(rtype), path], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"wrestool exit {run.returncode}: {run.stderr.strip()}")
    return len(run.stdout.splitlines())


def without_hotspot_bytes(images):
    def one(image):
        x, y, size, width, height = image.split(",")
        return ",".join([x, y, str(int(size) - 4), width, height])
    return " ".join(one(image) for image in images.split())


def wrestool_groups(wrestool, tool, path):
    """Group name -> images line, from the cursor files wrestool extracts."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([wrestool, "-x", "-t", "12", "-o", out, path], capture_output=True, check=True)
        files = sorted(os.path.join(out, f) for f in os.listdir(out))
        if not files:
            return {}
        groups = {}
        for file, lines in census(tool, files).items():
            match = re.search(r"_12_(.+)_\d+\.cur$", file)
            kind, _, images = lines[0].partition("\t")
            groups[match.group(1)] = without_hotspot_bytes(images) if kind == "cursor-file" else f"unreadable ({kind})"
        return groups


def compare(tool, wrestool, path):
    problems = []
    ours = census(tool, [path])[path]
    summary = ours[0]
    if summary == "none":
        counts = {"groups": 0, "animated-cursors": 0, "animated-icons": 0}
    else:
        words = summary.split()
        counts = dict(zip(words[0::2], map(int, words[1::2])))
    for key, rtype in (("groups", 12), ("animated-cursors", 21), ("animated-icons", 22)):
        theirs = wrestool_count(wrestool, path, rtype)
        if counts[key] != theirs:
            problems.append(f"{key}: ours {counts[key]}, wrestool {theirs}")
    images = 0
    if counts["groups"]:
        our_groups = {}
        for line in ours[1:]:
            name, _, group_images = line.partition("\t")
            our_groups[name.split(" ", 1)[1]] = group_images
        for name, theirs in wrestool_groups(wrestool, tool, path).items():
            if our_groups.get(name) != theirs:
                problems.append(f"group {name}: ours {our_groups.get(name)!r}, wrestool's file {theirs!r}")
            images += len(theirs.split())
    return path, counts, images, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--census", required=True, help="path of cursor_census")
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

    with ThreadPoolExecutor(max_workers=2 * (os.cpu_count() or 1)) as pool:
        results = list(pool.map(lambda path: compare(args.census, args.wrestool, path), files))

    failures = 0
    totals = {"groups": 0, "animated-cursors": 0, "animated-icons": 0, "frames": 0}
    images = 0
    with_cursors = 0
    for path, counts, group_images, problems in results:
        for key in totals:
            totals[key] += counts.get(key, 0)
        images += group_images
        with_cursors += counts["groups"] + counts["animated-cursors"] + counts["animated-icons"] > 0
        if problems:
            failures += 1
            for problem in problems:
                print(f"MISMATCH {os.path.basename(path)}: {problem}")
    print(f"compared {len(files)} files from {args.folder}: {with_cursors} with cursors, "
          f"{totals['groups']} cursor groups of {images} images, {totals['animated-cursors']} animated cursors "
          f"({totals['frames']} frames), {totals['animated-icons']} animated icons; {failures} files disagree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
