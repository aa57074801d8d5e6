#!/usr/bin/env python3
"""Writes small files whose directory entries all name one block or one group resource, the
shapes whose cost once grew with the number of entries rather than with the file's size.

    make-crafted-shapes.py FOLDER

ico-4000.ico        4 000 entries naming one 1 MiB 32-bit bitmap
ico-65535.ico       65 535 entries naming one 1 MiB 32-bit bitmap
ico-png.ico         65 535 entries naming one PNG padded to 8 MB
pe-1000x65535.dll   1 000 groups, each the one group resource of 65 535 entries
pe-131070x65535.dll 131 070 groups (65 535 named, 65 535 numbered) of that one resource
ne-100000x65535.exe 100 000 NE group entries naming one group resource of 65 535 entries
pe-131070-dib.dll   131 070 groups of one entry naming one 1.3 MB bitmap
pe-5000-256.dll     5 000 groups naming one 256 x 256 bitmap
pe-16x48.dll        16 groups of 48 entries each naming one 1.3 MB bitmap
"""
import os
import struct
import sys
import zlib

from pe_image import HIGH, RSRC_RVA, pe_file, root_and_one_icon



def dib32(side):
    """A 32-bit bitmap block of side x side: header, colour rows of grey noise, an empty mask."""
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = bytes((x * 7 + y * 13) & 0xFF for y in range(side) for x in range(4 * side))
    mask = b"\0" * (((side + 31) // 32 * 4) * side)
    return header + rows + mask


def png(side, padded_to=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes((x + y) & 0xFF for x in range(4 * side)) for y in range(side))
    body = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    return body + b"\0" * max(0, padded_to - len(body))


def ico(count, block, side_byte=0):
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    at = 6 + 16 * count
    entry = struct.pack("<BBBBHHII", side_byte, side_byte, 0, 0, 1, 32, len(block), at)
    out += entry * count
    return bytes(out + block)


def group(entries, block_size, side_byte=0, id_=1):
    return struct.pack("<HHH", 0, 1, entries) + struct.pack("<BBBBHHIH", side_byte, side_byte, 0, 0, 1, 32,
                                                           block_size, id_) * entries


def pe(group_count, group_bytes, image):
    """A PE32 file of `group_count` groups (numbered first, then named once ids run out), every one
    naming the one group resource `group_bytes`, whose entries name RT_ICON 1, `image`."""
    numbered = min(group_count, 65535)
    named = group_count - numbered
    icon_data, group_names = 80, 96  # after the root and the icon's directories
    group_langs = group_names + 16 + 8 * group_count
    group_data = group_langs + 24
    name_string = group_data + 16
    group_at = name_string + 4
    image_at = (group_at + len(group_bytes) + 15) & ~15
    tree = bytearray(image_at + len(image))
    root_and_one_icon(tree, group_names, icon_data, image_at, len(image))
    struct.pack_into("<IIHHHH", tree, group_names, 0, 0, 0, 0, named, numbered)
    for i in range(group_count):
        name = (HIGH | name_string) if i < named else (i - named + 1)
        struct.pack_into("<II", tree, group_names + 16 + 8 * i, name, HIGH | group_langs)
    struct.pack_into("<IIHHHH", tree, group_langs, 0, 0, 0, 0, 0, 1)
    struct.pack_into("<II", tree, group_langs + 16, 0x409, group_data)
    struct.pack_into("<IIII", tree, group_data, RSRC_RVA + group_at, len(group_bytes), 0, 0)
    struct.pack_into("<HH", tree, name_string, 1, ord("G"))
    tree[group_at:group_at + len(group_bytes)] = group_bytes
    tree[image_at:] = image

    return pe_file(tree)


def ne(group_count, group_bytes, image, shift=8):
    """An NE file whose `group_count` RT_GROUP_ICON entries (in type blocks of at most 65 535)
    all name one group resource, whose entries name RT_ICON 1."""
    unit = 1 << shift
    blocks = []
    left = group_count
    while left:
        blocks.append(min(left, 65535))
        left -= blocks[-1]
    table = 2 + sum(8 + 12 * n for n in blocks) + 8 + 12 + 2
    header = 0x40
    data_at = (header + 0x40 + table + unit - 1) // unit * unit
    group_at = data_at
    image_at = (group_at + len(group_bytes) + unit - 1) // unit * unit
    end = (image_at + len(image) + unit - 1) // unit * unit
    out = bytearray(end)
    out[0:2] = b"MZ"
    struct.pack_into("<I", out, 0x3C, header)
    out[header:header + 2] = b"NE"
    struct.pack_into("<H", out, header + 0x24, 0x40)
    at = header + 0x40
    struct.pack_into("<H", out, at, shift)
    at += 2
    glen = (len(group_bytes) + unit - 1) // unit
    for n in blocks:
        struct.pack_into("<HHI", out, at, 0x800E, n, 0)
        at += 8
        entry = struct.pack("<HHHHHH", group_at // unit, glen, 0x30, 0x8001, 0, 0)
        out[at:at + 12 * n] = entry * n
        at += 12 * n
    struct.pack_into("<HHI", out, at, 0x8003, 1, 0)
    at += 8
    struct.pack_into("<HHHHHH", out, at, image_at // unit, (len(image) + unit - 1) // unit, 0x30, 0x8001, 0, 0)
    out[group_at:group_at + len(group_bytes)] = group_bytes
    out[image_at:image_at + len(image)] = image
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    mib_dib = dib32(512)          # 1 MiB of colour rows
    big_dib = dib32(576)          # 1.3 MB
    padded = png(64, 8 << 20)
    files = {
        "ico-4000.ico": ico(4000, mib_dib),
        "ico-65535.ico": ico(65535, mib_dib),
        "ico-png.ico": ico(65535, padded, 64),
        "pe-1000x65535.dll": pe(1000, group(65535, len(mib_dib)), mib_dib),
        "pe-131070x65535.dll": pe(131070, group(65535, len(mib_dib)), mib_dib),
        "ne-100000x65535.exe": ne(100000, group(65535, len(dib32(32))), dib32(32)),
        "pe-131070-dib.dll": pe(131070, group(1, len(big_dib)), big_dib),
        "pe-5000-256.dll": pe(5000, group(1, len(dib32(256))), dib32(256)),
        "pe-16x48.dll": pe(16, group(48, len(big_dib)), big_dib),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
