#!/usr/bin/env python3
"""Writes the program whose `list --json` is large: many groups of many entries.

    make-many-groups.py FILE [GROUPS [ENTRIES]]

A PE32 file of GROUPS numbered groups (4 000 by default), each its own group directory of ENTRIES
entries (256), all naming one 32 x 32 4-bit bitmap: about 15 MB, whose JSON listing is about
160 MB (each image described twice: the group's, and its one language's).
"""
import struct
import sys

from pe_image import HIGH, RSRC_RVA, dib_32x32, pe_file, root_and_one_icon


def pe(groups, entries):
    image = dib_32x32()
    group = struct.pack("<HHH", 0, 1, entries) + struct.pack("<BBBBHHIH", 32, 32, 16, 0, 1, 4, len(image), 1) * entries
    # Directories first, then data entries, then the bytes.
    group_names = 80  # after the root and the icon's directories
    group_langs = group_names + 16 + 8 * groups
    icon_data = group_langs + 24 * groups
    group_data = icon_data + 16
    image_at = group_data + 16 * groups
    group_at = (image_at + len(image) + 3) & ~3
    tree = bytearray(group_at + len(group) * groups)
    root_and_one_icon(tree, group_names, icon_data, image_at, len(image))
    tree[image_at:image_at + len(image)] = image
    struct.pack_into("<IIHHHH", tree, group_names, 0, 0, 0, 0, 0, groups)
    for i in range(groups):
        langs = group_langs + 24 * i
        data = group_data + 16 * i
        at = group_at + len(group) * i
        struct.pack_into("<II", tree, group_names + 16 + 8 * i, i + 1, HIGH | langs)
        struct.pack_into("<IIHHHH", tree, langs, 0, 0, 0, 0, 0, 1)
        struct.pack_into("<II", tree, langs + 16, 0x409, data)
        struct.pack_into("<IIII", tree, data, RSRC_RVA + at, len(group), 0, 0)
        tree[at:at + len(group)] = group

    return pe_file(tree)


def main():
    groups = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    entries = int(sys.argv[3]) if len(sys.argv) > 3 else 256
    with open(sys.argv[1], "wb") as f:
        f.write(pe(groups, entries))


if __name__ == "__main__":
    main()
