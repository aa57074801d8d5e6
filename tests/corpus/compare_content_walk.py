#!/usr/bin/env python3
"""Checks extract-tree --any-name on a real folder against find, file(1) and wrestool.

Every regular file is read by its content: the summary's files read must be find's count,
the files that are neither executables nor icon files those that file(1) calls neither, and the
files that yielded icons exactly those in which wrestool finds a group icon, whatever their
extensions (Wine's .cpl, .ocx, .drv and .ax among them). Without --any-name only .exe and .dll
files may yield icons.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

SUMMARY = re.compile(r": (\d+) files scanned, (\d+) read by content, (\d+) not Windows executables or icon "
                     r"files, (\d+) with icons, ")


def sources_with_icons(cli, folder, any_name):
    """The summary line and the source files that -v says were saved from."""
    with tempfile.TemporaryDirectory() as out:
        words = [cli, "extract-tree", folder, "-o", out, "-v"] + (["--any-name"] if any_name else [])
        run = subprocess.run(words, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{' '.join(words)}: exit {run.returncode}: {run.stderr.strip()}")
        lines = run.stdout.splitlines()
    sources = {line.split(" <- ", 1)[1].split(", replacing ", 1)[0] for line in lines if " <- " in line}
    return lines[-2], {os.path.normpath(s) for s in sources}


def file_says_readable(description):
    return description.startswith(("PE32", "MS Windows icon resource")) or "(NE)" in description


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cli", required=True, help="path of brisvane-cli")
    parser.add_argument("--wrestool", required=True, help="path of wrestool")
    parser.add_argument("--file", required=True, help="path of file(1)")
    folder = parser.add_mutually_exclusive_group(required=True)
    folder.add_argument("--folder", help="the folder walked")
    folder.add_argument("--fetch", help="script that prints the folder on stdout")
    args = parser.parse_args()
    if args.fetch:
        fetched = subprocess.run(["bash", args.fetch], stdout=subprocess.PIPE, text=True, check=True)
        args.folder = fetched.stdout.strip()

    files = []
    for top, _, names in os.walk(args.folder):
        files += [os.path.join(top, n) for n in names if os.path.isfile(os.path.join(top, n))
                  and not os.path.islink(os.path.join(top, n))]
    described = subprocess.run([args.file, "-b", "--"] + files, capture_output=True, text=True, check=True)
    descriptions = described.stdout.splitlines()
    neither = sum(not file_says_readable(d) for d in descriptions)
    with_groups = set()
    for path, description in zip(files, descriptions):
        listed = subprocess.run([args.wrestool, "-l", "-t", "14", path], capture_output=True, text=True)
        if listed.stdout.strip() or description.startswith("MS Windows icon resource"):
            with_groups.add(os.path.normpath(path))

    summary, ours = sources_with_icons(args.cli, args.folder, True)
    _, by_name = sources_with_icons(args.cli, args.folder, False)
    counts = SUMMARY.search(summary)
    failures = []
    if not counts:
        failures.append(f"no counts in the summary: {summary}")
    else:
        scanned, read, not_ours, with_icons = map(int, counts.groups())
        if (scanned, read, not_ours, with_icons) != (len(files), len(files), neither, len(with_groups)):
            failures.append(f"summary {summary!r}: find counts {len(files)} files, file(1) {neither} neither, "
                            f"wrestool {len(with_groups)} with icons")
    if ours != with_groups:
        failures.append(f"icons from {sorted(ours - with_groups)} but wrestool finds none; "
                        f"none from {sorted(with_groups - ours)}")
    if any(not n.lower().endswith((".exe", ".dll")) for n in by_name) or not by_name <= ours:
        failures.append(f"without --any-name icons from {sorted(by_name)}")
    other = sorted(os.path.basename(n) for n in ours - by_name)
    for line in failures:
        print("MISMATCH " + line)
    print(f"{len(files)} files in {args.folder}: {len(ours)} with icons by content, {len(by_name)} by name; "
          f"found only by content: {', '.join(other)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
