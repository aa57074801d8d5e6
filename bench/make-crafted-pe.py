#!/usr/bin/env python3
"""Writes the two crafted PE files whose cost once grew faster than their size.

    make-crafted-pe.py FOLDER

sections.dll: 65 535 sections, the resources in the last one, and 131 070 group entries in one
name directory (65 535 named, 65 535 numbered), all sharing one small bitmap image. Every
address lookup used to scan the whole section table.

groups.dll: 20 000 groups that all name one 1024 x 1024 PNG of about 4 KB. The PNG used to be
decoded again for every group.
"""
import os
import struct
import sys
import zlib

from pe_image import HIGH, RSRC_RVA, dib_32x32, pe_file, root_and_one_icon


def png_1024():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + b"\0" * 4096 for _ in range(1024))  # filter byte, then transparent black
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1024, 1024, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pe(section_count, numbered, named, image, image_size_bits):
    """A PE32 file whose resources lie in the last of `section_count` sections."""
    # The resource tree, offsets from its start.
    icon_data, group_names = 80, 96  # after the root and the icon's directories
    group_count = numbered + named
    group_langs = group_names + 16 + 8 * group_count
    group_data_entry = group_langs + 24
    name_string = group_data_entry + 16
    group_bytes = name_string + 4
    image_at = (group_bytes + 20 + 15) & ~15

    tree = bytearray(image_at + len(image))
    root_and_one_icon(tree, group_names, icon_data, image_at, len(image))
    struct.pack_into("<IIHHHH", tree, group_names, 0, 0, 0, 0, named, numbered)
    for i in range(group_count):
        name = (HIGH | name_string) if i < named else (i - named + 1)
        struct.pack_into("<II", tree, group_names + 16 + 8 * i, name, HIGH | group_langs)
    struct.pack_into("<IIHHHH", tree, group_langs, 0, 0, 0, 0, 0, 1)
    struct.pack_into("<II", tree, group_langs + 16, 0x409, group_data_entry)
    struct.pack_into("<IIII", tree, group_data_entry, RSRC_RVA + group_bytes, 20, 0, 0)
    struct.pack_into("<HH", tree, name_string, 1, ord("G"))
    struct.pack_into("<HHHBBBBHHIH", tree, group_bytes, 0, 1, 1, 0, 0, 0, 0, 1, image_size_bits, len(image), 1)
    tree[image_at:] = image

    return pe_file(tree, section_count)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "sections.dll"), "wb") as f:
        f.write(pe(65535, 65535, 65535, dib_32x32(), 4))
    with open(os.path.join(folder, "groups.dll"), "wb") as f:
        f.write(pe(1, 20000, 0, png_1024(), 32))


if __name__ == "__main__":
    main()
