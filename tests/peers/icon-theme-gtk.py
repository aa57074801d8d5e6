#!/usr/bin/python3
"""What extract --icon-theme writes, looked up as GTK 3 looks an application's icon up: an icon
file of every size from 16 to 256 (those hicolor lists and some it does not) written into a
folder named hicolor beside a copy of the system's hicolor index.theme, then Gtk.IconTheme asked
for the icon at every size hicolor lists for applications: each lookup finds the file of its
own size. Sizes hicolor does not list leave no folder. Exits 77 (skipped) when GTK 3's bindings,
Pillow or the system's hicolor theme are missing.

Usage: icon-theme-gtk.py BRISVANE_CLI"""
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared module leaves no cache beside the sources
from peer_checks import check, finish, run, skip  # noqa: E402
INDEX = "/usr/share/icons/hicolor/index.theme"

try:
    from PIL import Image
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk
except (ImportError, ValueError) as missing:
    skip(missing)
if not os.path.exists(INDEX):
    skip(f"no {INDEX}")

cli = sys.argv[1]


with open(INDEX) as index:
    directories = re.search(r"^Directories=(.*)$", index.read(), re.M).group(1).split(",")
listed = sorted({int(m.group(1)) for d in directories if (m := re.fullmatch(r"(\d+)x\1/apps", d))})
listed = [side for side in listed if side <= 256]
unlisted = [20, 40, 80]

with tempfile.TemporaryDirectory() as work:
    picture = Image.new("RGBA", (256, 256))
    for y in range(256):
        for x in range(256):
            picture.putpixel((x, y), (x, y, (x * y) % 256, 255))
    picture.save(os.path.join(work, "large.png"))
    icon = os.path.join(work, "program.ico")
    sides = sorted(listed + unlisted)
    run(cli, "pack", icon, os.path.join(work, "large.png"), "--sizes", ",".join(map(str, sides)))

    theme = os.path.join(work, "icons", "hicolor")
    out = run(cli, "extract", icon, "--icon-theme", theme, "--name", "brisvane-probe", "-v")
    for side in unlisted:
        check(f"{side} px left out", not os.path.exists(os.path.join(theme, f"{side}x{side}")), os.listdir(theme))
        check(f"-v names {side} px", f"{side} x {side} left out: hicolor's index.theme lists no {side}x{side}/apps" in out,
              out)
    check("a folder for every listed size", sorted(os.listdir(theme)) == sorted(f"{s}x{s}" for s in listed),
          sorted(os.listdir(theme)))

    # A folder of one's own is a theme only with an index.theme: the system's hicolor one.
    with open(INDEX, "rb") as source, open(os.path.join(theme, "index.theme"), "wb") as copy:
        copy.write(source.read())
    lookup = Gtk.IconTheme.new()
    lookup.set_search_path([os.path.join(work, "icons")])
    lookup.set_custom_theme("hicolor")
    for side in listed:
        found = lookup.lookup_icon("brisvane-probe", side, 0)
        want = os.path.join(theme, f"{side}x{side}", "apps", "brisvane-probe.png")
        check(f"GTK finds the {side} px icon", found is not None and found.get_filename() == want and
              found.get_base_size() == side, found and (found.get_filename(), found.get_base_size()))
        if found is not None:
            pixbuf = found.load_icon()
            check(f"GTK loads the {side} px icon", (pixbuf.get_width(), pixbuf.get_height()) == (side, side),
                  (pixbuf.get_width(), pixbuf.get_height()))

finish()
