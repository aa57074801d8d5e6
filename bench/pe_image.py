"""The parts the benchmark file makers share: a resource tree wrapped as a PE32 file, and the
small 4-bit bitmap many of them name."""
import struct

HIGH = 0x80000000  # a directory entry that points to another directory
RSRC_RVA = 0x1000


def dib_32x32():
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, 0, 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", 0, 0, 255, 0) for _ in range(16))
    return header + table + b"\x11" * (16 * 32) + b"\0" * (4 * 32)


def pe_file(tree, section_count=1):
    """A PE32 file holding `tree` (built for RSRC_RVA) as its resources, in the last of
    `section_count` sections; the others lie far above it, so every lookup passes them by."""
    table_at = 0x40 + 4 + 20 + 224
    rsrc_offset = (table_at + 40 * section_count + 0x1FF) & ~0x1FF
    out = bytearray(rsrc_offset + len(tree))
    out[0:2] = b"MZ"
    struct.pack_into("<I", out, 0x3C, 0x40)
    out[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", out, 0x44, 0x14C, section_count, 0, 0, 0, 224, 0x2102)
    optional = 0x58
    struct.pack_into("<H", out, optional, 0x10B)
    struct.pack_into("<I", out, optional + 92, 16)
    struct.pack_into("<II", out, optional + 96 + 2 * 8, RSRC_RVA, len(tree))
    for i in range(section_count - 1):
        struct.pack_into("<8sIIII", out, table_at + 40 * i, b".pad", 0x1000, 0x10000000 + i * 0x1000, 0x200, 0)
    struct.pack_into("<8sIIII", out, table_at + 40 * (section_count - 1), b".rsrc", len(tree), RSRC_RVA, len(tree),
                     rsrc_offset)
    out[rsrc_offset:] = tree
    return bytes(out)


def root_and_one_icon(tree, group_names, icon_data, image_at, image_size):
    """The tree's root (RT_ICON, then RT_GROUP_ICON at `group_names`) at offset 0, and its one
    icon, RT_ICON 1 in language 0x409, whose data entry at `icon_data` names the image at
    `image_at`. The icon's name and language directories sit at 32 and 56."""
    icon_names, icon_langs = 32, 56
    struct.pack_into("<IIHHHH", tree, 0, 0, 0, 0, 0, 0, 2)
    struct.pack_into("<II", tree, 16, 3, HIGH | icon_names)
    struct.pack_into("<II", tree, 24, 14, HIGH | group_names)
    struct.pack_into("<IIHHHH", tree, icon_names, 0, 0, 0, 0, 0, 1)
    struct.pack_into("<II", tree, icon_names + 16, 1, HIGH | icon_langs)
    struct.pack_into("<IIHHHH", tree, icon_langs, 0, 0, 0, 0, 0, 1)
    struct.pack_into("<II", tree, icon_langs + 16, 0x409, icon_data)
    struct.pack_into("<IIII", tree, icon_data, RSRC_RVA + image_at, image_size, 0, 0)
