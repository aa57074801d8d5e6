#!/usr/bin/env python3
"""Checks `extract --png --all-images` against icoutils on every file of a folder.

For each group icon that wrestool -x writes, icotool -x writes every image of it as a PNG named
STEM_E_WxHxB.png; our BASE$i_E_WxHxB.png files must be the same set (places, sizes, depths) and
hold the same pixels, both read by ImageMagick as 8-bit RGBA. A stored PNG must also be
written byte for byte as icotool writes it.
"""
import json
import os
import re
import sys
import tempfile

from export_comparison import compare_folder, run


NAME = re.compile(r"_(\d+)_(\d+)x(\d+)x(\d+)\.png$")


def images_of(folder, prefix):
    """{(E, W, H, B): path} of the PNGs in `folder` whose names start with `prefix`."""
    found = {}
    for name in os.listdir(folder):
        match = NAME.search(name)
        if name.startswith(prefix) and match and len(name) == len(prefix) + len(match.group(0)):
            found[tuple(int(g) for g in match.groups())] = os.path.join(folder, name)
    return found


def rgba_of(magick, paths):
    """Each PNG's pixels as 8-bit RGBA, from one ImageMagick run."""
    if not paths:
        return []
    out = run([magick, *paths, "-depth", "8", "rgba:-"]).stdout
    pixels, at = [], 0
    for path in paths:
        w, h = (int(v) for v in NAME.search(path).groups()[1:3])
        pixels.append(out[at:at + 4 * w * h])
        at += 4 * w * h
    return pixels


def compare_file(tools, path, work):
    """Returns (images compared, list of problems)."""
    base = os.path.basename(path)
    listed = [g for g in json.loads(run([tools.cli, "list", path, "--json"]).stdout) if "type" not in g]
    if not listed:
        return 0, []
    folder = tempfile.mkdtemp(dir=work)
    ours, theirs = os.path.join(folder, "ours"), os.path.join(folder, "theirs")
    os.mkdir(ours)
    os.mkdir(theirs)
    run([tools.wrestool, "-x", "-t", "14", "-o", theirs, path])
    run([tools.cli, "extract", path, "--png", "--all-images", "-o", ours])
    stem = base.split(".", 1)[0]
    problems, compared, pairs = [], 0, []
    for group in listed:
        index = group["index"]
        if group["images"] is None:
            problems.append(f"{base} icon {index}: unreadable group")
            continue
        ico = os.path.join(theirs, f"{base}_14_{group['name']}_{group['language']}.ico")
        if not os.path.exists(ico):
            problems.append(f"{base} icon {index}: wrestool wrote no {os.path.basename(ico)}")
            continue
        pngs = os.path.join(theirs, str(index))
        os.mkdir(pngs)
        run([tools.icotool, "-x", "-o", pngs, ico])
        # icotool counts the images the file holds; we count the group's entries.
        places = [k + 1 for k, i in enumerate(group["images"]) if i["size"] is not None]
        reference = {(places[key[0] - 1],) + key[1:]: p
                     for key, p in images_of(pngs, os.path.basename(ico)[:-4]).items()}
        mine = images_of(ours, f"{stem}${index}")
        if set(mine) != set(reference):
            problems.append(f"{base} icon {index}: images {sorted(mine)} where icotool has {sorted(reference)}")
            continue
        for key in sorted(mine):
            pairs.append((f"{base} icon {index} image {key[0]}", group["images"][key[0] - 1]["format"],
                          mine[key], reference[key]))
    # One ImageMagick run for each side, of every image of the file.
    for (what, kind, a_path, b_path), a, b in zip(pairs, rgba_of(tools.magick, [p[2] for p in pairs]),
                                                  rgba_of(tools.magick, [p[3] for p in pairs])):
        compared += 1
        if a != b:
            problems.append(f"{what}: pixels differ from icotool's")
        elif kind == "png" and open(a_path, "rb").read() != open(b_path, "rb").read():
            problems.append(f"{what}: stored PNG not written as stored")
    return compared, problems


def main():
    return compare_folder(__doc__, compare_file, "images")


if __name__ == "__main__":
    sys.exit(main())
