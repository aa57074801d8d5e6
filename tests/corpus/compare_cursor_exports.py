#!/usr/bin/env python3
"""Checks the cursor exports against icoutils on every file of a folder.

Counts: `list --json --cursors` against `wrestool -l -t 12`, `list --json --animated` against
`-t 21` and `-t 22`. For each cursor group: `icotool -l` of our `extract --cursors --original`
file must list the images the group has, with the same sizes, depths and hotspots, and the pixels
of our `extract --cursors --png` file must equal icotool's extraction of the same image from our
cursor file (the largest: largest area, then the most bits, then the later), both read by
ImageMagick as 8-bit RGBA.
"""
import json
import os
import re
import sys
import tempfile

from export_comparison import compare_folder, rgba, run


def wrestool_count(wrestool, path, rtype):
    return len(run([wrestool, "-l", "-t", str(rtype), path], text=True).stdout.splitlines())


def icotool_images(icotool, path):
    """(width, height, bits, hotspot x, hotspot y) of each image icotool lists."""
    images = []
    for line in run([icotool, "-l", path], text=True).stdout.splitlines():
        fields = dict(re.findall(r"--([a-z-]+)=(\d+)", line))
        images.append(tuple(int(fields[k]) for k in ("width", "height", "bit-depth", "hotspot-x", "hotspot-y")))
    return images


def compare_file(tools, path, work):
    """Returns (cursor groups compared, list of problems)."""
    base = os.path.basename(path)
    problems = []
    cursors = json.loads(run([tools.cli, "list", "--json", "--cursors", path]).stdout)
    animations = json.loads(run([tools.cli, "list", "--json", "--animated", path]).stdout)
    if len(cursors) != wrestool_count(tools.wrestool, path, 12):
        problems.append(f"{base}: {len(cursors)} cursor groups, wrestool lists {wrestool_count(tools.wrestool, path, 12)}")
    stored = wrestool_count(tools.wrestool, path, 21) + wrestool_count(tools.wrestool, path, 22)
    if len(animations) != stored:
        problems.append(f"{base}: {len(animations)} animations, wrestool lists {stored}")
    if not cursors:
        return 0, problems
    folder = tempfile.mkdtemp(dir=work)
    ours, pngs = os.path.join(folder, "ours"), os.path.join(folder, "icotool")
    os.mkdir(ours)
    os.mkdir(pngs)
    run([tools.cli, "extract", "--cursors", "--original", path, "-o", ours])
    run([tools.cli, "extract", "--cursors", "--png", path, "-o", ours])
    stem = base.split(".", 1)[0]
    compared = 0
    for group in cursors:
        index = group["index"]
        if group["images"] is None:
            problems.append(f"{base} cursor {index}: unreadable group")
            continue
        present = [i for i in group["images"] if i["size"] is not None]
        expected = [(i["width"], i["height"], i["bits"], i["hotspot"]["x"], i["hotspot"]["y"]) for i in present]
        cur = os.path.join(ours, f"{stem}${index}.cur")
        listed = icotool_images(tools.icotool, cur)
        if listed != expected:
            problems.append(f"{base} cursor {index}: icotool lists {listed}, the group holds {expected}")
            continue
        compared += 1
        best = max(range(len(present)),
                   key=lambda k: (present[k]["width"] * present[k]["height"], present[k]["bits"], k))
        out = os.path.join(pngs, str(index))
        os.mkdir(out)
        run([tools.icotool, "-x", "-i", str(best + 1), "-o", out, cur])
        extracted = os.listdir(out)
        if len(extracted) != 1:
            problems.append(f"{base} cursor {index}: icotool wrote {len(extracted)} files")
        elif rgba(tools.magick, os.path.join(out, extracted[0])) != rgba(tools.magick, os.path.join(ours, f"{stem}${index}.png")):
            problems.append(f"{base} cursor {index}: --png pixels differ from icotool's")
    return compared, problems


def main():
    return compare_folder(__doc__, compare_file, "cursor groups")


if __name__ == "__main__":
    sys.exit(main())
