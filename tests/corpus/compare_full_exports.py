#!/usr/bin/env python3
"""Checks the full-quality exports against icoutils on every file of a folder.

For each group icon that wrestool finds: our `extract --original` file must be exactly the
start of wrestool's `-x` file (wrestool may append stray bytes after the last image), and
the pixels of our `extract --png` file must equal icotool's extraction of the same image
(the largest: largest area, then the most bits, then the later), both read by ImageMagick
as 8-bit RGBA.
"""
import json
import os
import sys
import tempfile

from export_comparison import compare_folder, rgba, run


def wrestool_name(base, name, language):
    return f"{base}_14_{name}_{language}.ico"


def compare_file(tools, path, work):
    """Returns (groups compared, list of problems)."""
    base = os.path.basename(path)
    # Cursor groups and animations follow the icon groups, each with a "type".
    listed = [g for g in json.loads(run([tools.cli, "list", path, "--json"]).stdout) if "type" not in g]
    if not listed:
        return 0, []
    folder = tempfile.mkdtemp(dir=work)
    ours, theirs, pngs = (os.path.join(folder, d) for d in ("ours", "theirs", "icotool"))
    for d in (ours, theirs, pngs):
        os.mkdir(d)
    run([tools.wrestool, "-x", "-t", "14", "-o", theirs, path])
    run([tools.cli, "extract", path, "--original", "-o", ours])
    run([tools.cli, "extract", path, "--png", "-o", ours])
    stem = base.split(".", 1)[0]
    problems = []
    compared = 0
    for group in listed:
        index = group["index"]
        if group["images"] is None:
            problems.append(f"{base} icon {index}: unreadable group")
            continue
        name = group["name"] if isinstance(group["name"], int) else group["name"]
        theirs_ico = os.path.join(theirs, wrestool_name(base, name, group["language"]))
        if not os.path.exists(theirs_ico):
            problems.append(f"{base} icon {index}: wrestool wrote no {os.path.basename(theirs_ico)}")
            continue
        compared += 1
        mine = open(os.path.join(ours, f"{stem}${index}.ico"), "rb").read()
        reference = open(theirs_ico, "rb").read()
        if reference[:len(mine)] != mine:
            problems.append(f"{base} icon {index}: --original is not the start of wrestool's file")
        # The chosen image's position among the images that are there, from 1, as icotool counts.
        present = [i for i in group["images"] if i["size"] is not None]
        best = max(range(len(present)),
                   key=lambda k: (present[k]["width"] * present[k]["height"], present[k]["bits"], k))
        out = os.path.join(pngs, str(index))
        os.mkdir(out)
        run([tools.icotool, "-x", "-i", str(best + 1), "-o", out, theirs_ico])
        extracted = os.listdir(out)
        if len(extracted) != 1:
            problems.append(f"{base} icon {index}: icotool wrote {len(extracted)} files")
            continue
        if rgba(tools.magick, os.path.join(out, extracted[0])) != rgba(tools.magick, os.path.join(ours, f"{stem}${index}.png")):
            problems.append(f"{base} icon {index}: --png pixels differ from icotool's")
    return compared, problems


def main():
    return compare_folder(__doc__, compare_file, "group icons")


if __name__ == "__main__":
    sys.exit(main())
