#!/usr/bin/python3
"""What pack writes, read by the peers: icotool -l lists the sizes, depths and hotspots; Pillow
and gdk-pixbuf open every image with the input's pixels (fully transparent ones may differ in
colour); file(1) names an icon or cursor resource. Packs made to sizes in every kind of order:
every bitmap entry read by gdk-pixbuf, icotool and Pillow as the same size packed alone, and
gdk-pixbuf-thumbnailer's picture too where it is installed. Exits 77 (skipped) when a peer is
missing.

Usage: pack-peers.py BRISVANE_CLI"""
import itertools
import os
import shutil
import struct
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared module leaves no cache beside the sources
from peer_checks import check, finish, run, skip  # noqa: E402

try:
    from PIL import Image
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
except (ImportError, ValueError) as missing:
    skip(missing)
for tool in ("icotool", "file", "convert"):
    if not shutil.which(tool):
        skip(f"no {tool}")

cli = sys.argv[1]


def pattern(width, height):
    """RGBA pixels of every kind: fully transparent ones, partly transparent, opaque."""
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            alpha = 0 if (x + 2 * y) % 5 == 0 else (255 if (x + y) % 3 else (x * 16 + y * 8) % 255 + 1)
            image.putpixel((x, y), ((x * 11) % 256, (y * 7) % 256, (x * y) % 256, alpha))
    return image


def visible(image):
    """Pixels as RGBA, the colour of fully transparent ones left out."""
    rgba = image.convert("RGBA")
    return [p if p[3] else (0, 0, 0, 0) for p in rgba.getdata()]


def pixbuf_pixels(pixbuf):
    width, height, stride = pixbuf.get_width(), pixbuf.get_height(), pixbuf.get_rowstride()
    channels = pixbuf.get_n_channels()
    data = pixbuf.get_pixels()
    out = []
    for y in range(height):
        for x in range(width):
            at = y * stride + x * channels
            p = tuple(data[at:at + channels]) + ((255,) if channels == 3 else ())
            out.append(p if p[3] else (0, 0, 0, 0))
    return out


with tempfile.TemporaryDirectory() as work:
    def path(name):
        return os.path.join(work, name)

    # The inputs: the PNG layouts icons are made of. Pillow writes the plain ones, ImageMagick
    # the interlaced and the 16-bit ones (16-bit samples of 8-bit values, which every reader
    # narrows alike).
    inputs = []
    pattern(16, 16).save(path("rgba16.png"))
    inputs.append("rgba16.png")
    pattern(48, 48).convert("RGB").save(path("rgb48.png"))
    inputs.append("rgb48.png")
    pattern(32, 32).convert("L").save(path("grey32.png"))
    inputs.append("grey32.png")
    pattern(24, 24).convert("LA").save(path("greyalpha24.png"))
    inputs.append("greyalpha24.png")
    palette = pattern(12, 12).convert("RGB").quantize(colors=16)
    palette.save(path("palette12.png"), transparency=3)
    inputs.append("palette12.png")
    pattern(8, 8).convert("1").save(path("onebit8.png"))
    inputs.append("onebit8.png")
    pattern(40, 40).save(path("plain40.png"))
    run("convert", path("plain40.png"), "-interlace", "PNG", path("interlaced40.png"))
    inputs.append("interlaced40.png")
    pattern(20, 13).save(path("wide20x13.png"))
    inputs.append("wide20x13.png")
    pattern(64, 64).save(path("plain64.png"))
    run("convert", path("plain64.png"), "-depth", "16", "PNG64:" + path("deep64.png"))
    inputs.append("deep64.png")
    pattern(256, 256).save(path("large256.png"))
    inputs.append("large256.png")

    run(cli, "pack", path("all.ico"), *[path(name) for name in inputs])
    expected = [Image.open(path(name)) for name in inputs]

    # icotool: every image at its size, 32 bits, listed in the order of the data (the PNG images
    # first, then the bitmaps, each in entry order).
    listed = run("icotool", "-l", path("all.ico")).split("\n")
    listed = [line for line in listed if line]
    check("icotool lists every image", len(listed) == len(inputs), listed)
    data_order = sorted(expected, key=lambda image: max(image.size) < 256)
    for line, image in zip(listed, data_order):
        want = f"--width={image.width} --height={image.height} --bit-depth=32 --palette-size=0"
        check("icotool -l", want in line, f"{line!r} lacks {want!r}")

    check("file", "MS Windows icon resource" in run("file", path("all.ico")), run("file", path("all.ico")))

    # Pillow: each entry by its size (all differ), with the input's pixels.
    with Image.open(path("all.ico")) as icon:
        sizes = sorted(icon.ico.sizes())
        check("Pillow sees every size", len(sizes) == len(inputs), sizes)
        for name, image in zip(inputs, expected):
            got = icon.ico.getimage((image.width, image.height))
            check(f"Pillow pixels of {name}", visible(got) == visible(image))

    # gdk-pixbuf shows one image of an icon file, the largest bitmap: gdk-pixbuf 2.42 reads no
    # PNG-compressed image (ImageMagick's 256 x 256 ones alike). Each input packed alone, then
    # the whole file.
    for name, image in zip(inputs, expected):
        if max(image.size) >= 256:
            continue
        alone = path(name + ".ico")
        run(cli, "pack", alone, path(name))
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(alone)
        check(f"gdk-pixbuf size of {name}", (pixbuf.get_width(), pixbuf.get_height()) == image.size,
              (pixbuf.get_width(), pixbuf.get_height()))
        check(f"gdk-pixbuf pixels of {name}", pixbuf_pixels(pixbuf) == visible(image))
    # Of a whole file it takes the largest bitmap; its pixels are not compared, since gdk-pixbuf
    # 2.42 may hand out a transparent picture when a PNG image follows the one it takes (of
    # ImageMagick's files alike).
    whole = GdkPixbuf.Pixbuf.new_from_file(path("all.ico"))
    check("gdk-pixbuf opens the whole file", (whole.get_width(), whole.get_height()) == (64, 64),
          (whole.get_width(), whole.get_height()))

    # A cursor made to sizes: icotool's hotspots are the given one scaled and rounded down,
    # gdk-pixbuf's of the image it shows too, and Pillow opens it.
    run(cli, "pack", path("pointer.cur"), path("large256.png"), "--sizes", "32,48,256", "--hotspot", "100,201")
    listed = [line for line in run("icotool", "-l", path("pointer.cur")).split("\n") if line]
    # icotool lists them in the order of their data: the PNG image first.
    for line, (side, x, y) in zip(listed, [(256, 100, 201), (32, 12, 25), (48, 18, 37)]):
        want = f"--cursor --index="
        check("icotool -l of a cursor", line.startswith(want) and f"--width={side} --height={side}" in line and
              f"--hotspot-x={x} --hotspot-y={y}" in line, line)
    check("icotool lists every cursor image", len(listed) == 3, listed)
    check("file of a cursor", "MS Windows cursor resource" in run("file", path("pointer.cur")),
          run("file", path("pointer.cur")))
    cursor = GdkPixbuf.Pixbuf.new_from_file(path("pointer.cur"))
    hotspot = (cursor.get_option("x_hot"), cursor.get_option("y_hot"))
    check("gdk-pixbuf's hotspot", hotspot in {("12", "25"), ("18", "37"), ("100", "201")}, hotspot)
    with Image.open(path("pointer.cur")) as opened:
        opened.load()
        check("Pillow opens the cursor", opened.size in {(32, 32), (48, 48), (256, 256)}, opened.size)

    # Inputs whose entries state what their images are not: a 16 x 16 entry over a 48 x 48 PNG,
    # a favicon's 16 x 16 bitmap stored without its mask. pack states each image as it is and
    # writes the mask clear: icotool lists and extracts every image, and reads the entries as
    # written.
    def icon_file(blocks):
        directory = struct.pack("<HHH", 0, 1, len(blocks))
        offset = 6 + 16 * len(blocks)
        for width, block in blocks:
            directory += struct.pack("<BBBBHHII", width, width, 0, 0, 1, 32, len(block), offset)
            offset += len(block)
        return directory + b"".join(block for _, block in blocks)

    with open(path("rgb48.png"), "rb") as png:
        lying = icon_file([(16, png.read())])
    maskless = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, 0, 0, 0, 0, 0) + bytes([0x20, 0x40, 0x80, 0xFF]) * 256
    with open(path("lying.ico"), "wb") as out:
        out.write(lying)
    with open(path("favicon.ico"), "wb") as out:
        out.write(icon_file([(16, maskless)]))
    run(cli, "pack", path("mended.ico"), path("lying.ico"), path("favicon.ico"))
    listed = [line for line in run("icotool", "-l", path("mended.ico")).split("\n") if line]
    check("icotool lists the mended images", len(listed) == 2 and "--width=48 --height=48" in listed[0] and
          "--width=16 --height=16" in listed[1], listed)
    with open(path("mended.ico"), "rb") as mended:
        entries = mended.read(6 + 32)[6:]
    check("entries state the images' own sizes", (entries[0], entries[1], entries[16], entries[17]) == (48, 48, 16, 16),
          entries.hex())
    os.mkdir(path("extracted"))
    run("icotool", "-x", "-o", path("extracted"), path("mended.ico"))
    check("icotool extracts every image", len(os.listdir(path("extracted"))) == 2, os.listdir(path("extracted")))

    # Packs made to sizes in every kind of order, with one or two PNG images among the bitmaps:
    # each bitmap entry read by gdk-pixbuf, icotool and Pillow has the pixels of the same size
    # packed alone. gdk-pixbuf shows the largest bitmap only, so the other bitmap entries are
    # stated 1 x 1 in a copy (their data where it was) to make it take each in turn.
    def entries_of(data):
        count = struct.unpack_from("<H", data, 4)[0]
        out = []
        for index in range(count):
            width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
            out.append((width or 256, size, offset, data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n"))
        return out

    def gdk_pixbuf_of_entry(data, chosen):
        copy = bytearray(data)
        for index, (_, _, _, png) in enumerate(entries_of(data)):
            if index != chosen and not png:
                copy[6 + 16 * index:6 + 16 * index + 2] = b"\x01\x01"
        loader = GdkPixbuf.PixbufLoader.new_with_type("ico")
        loader.write(bytes(copy))
        loader.close()
        return loader.get_pixbuf()

    pattern(512, 512).save(path("large512.png"))
    orders = [("help example", "16,24,32,48,64,128,256", []),
              ("largest first", "256,128,64,48,32,24,16", []),
              ("PNG between", "48,256,16,128", []),
              ("two PNGs", "128,32,256,64,200", ["--png-from", "200"])]
    orders += [("order " + ",".join(map(str, order)), ",".join(map(str, order)), [])
               for order in itertools.permutations((16, 48, 256))]
    for what, sizes, more in orders:
        packed = path("order.ico")
        run(cli, "pack", packed, path("large512.png"), "--sizes", sizes, *more)
        with open(packed, "rb") as opened:
            data = opened.read()
        entries = entries_of(data)
        check(f"{what}: entries in the order asked", [side for side, _, _, _ in entries] ==
              [int(side) for side in sizes.split(",")], entries)
        extracted = path("order-x")
        shutil.rmtree(extracted, ignore_errors=True)
        os.mkdir(extracted)
        run("icotool", "-x", "-o", extracted, packed)
        for index, (side, _, _, png) in enumerate(entries):
            if png:
                continue
            alone = path("alone.ico")
            run(cli, "pack", alone, path("large512.png"), "--sizes", str(side))
            with Image.open(alone) as single:
                want = visible(single)
            pixbuf = gdk_pixbuf_of_entry(data, index)
            check(f"{what}: gdk-pixbuf reads the {side} px bitmap", pixbuf.get_width() == side and
                  pixbuf_pixels(pixbuf) == want, (pixbuf.get_width(), pixbuf.get_height()))
            # icotool numbers the images in the order of their data, not of the entries.
            by_icotool = [name for name in os.listdir(extracted) if f"_{side}x{side}x32" in name]
            check(f"{what}: icotool extracts the {side} px bitmap", len(by_icotool) == 1, os.listdir(extracted))
            if by_icotool:
                with Image.open(os.path.join(extracted, by_icotool[0])) as got:
                    check(f"{what}: icotool's {side} px pixels", visible(got) == want)
            with Image.open(packed) as icon:
                check(f"{what}: Pillow's {side} px pixels", visible(icon.ico.getimage((side, side))) == want)
        # gdk-pixbuf's thumbnailer, as file managers run it, draws the largest bitmap.
        largest = max(side for side, _, _, png in entries if not png)
        if shutil.which("gdk-pixbuf-thumbnailer"):
            run("gdk-pixbuf-thumbnailer", "-s", str(largest), packed, path("thumb.png"))
            run(cli, "pack", path("alone.ico"), path("large512.png"), "--sizes", str(largest))
            with Image.open(path("thumb.png")) as thumb, Image.open(path("alone.ico")) as single:
                check(f"{what}: gdk-pixbuf-thumbnailer's picture", visible(thumb) == visible(single))

finish()
