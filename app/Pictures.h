#pragma once
// The pictures stored with the program, and how the icon preview draws an icon.
#include <QColor>
#include <QIcon>
#include <QImage>

#include "bitmaps/BitmapCanvas.h"
#include "images/IconImage.h"

namespace brisvane::app {

// The program's icon, 32 x 32 in 16 colours: the window's, the dialogs' and the tray's.
QImage ProgramIconPicture();
QIcon ProgramIcon();

// What the icon preview holds before the first extraction: 32 x 32, 4 bits, the 16 colours of
// the icon writer, the mask set where the picture is clear.
IconImage PlaceholderIcon();

// A picture as a 4-bit icon image; a clear pixel becomes a set mask bit over black.
IconImage IconImageOf(const QImage& picture);

// Toolbar button n (1 to 6): the stored strip of two 16 x 16 pictures, normal and greyed.
QImage ToolbarStrip(int n);
QIcon ToolbarGlyph(int n);

// The maker's logo, 130 x 60, decoded from its JPEG; a null image if that fails.
QImage LogoPicture();

// How the preview draws an icon over a background of one colour: a set mask bit lets the
// background through, inverted by the pixel's colour where that is not black; an image with alpha
// is blended. An image without colour pixels draws nothing (a null picture).
QImage IconPicture(const IconImage& image, QColor background);

// The bitmap canvas as the bitmap preview shows it: its 32 x 32 pixels through the fixed table.
QImage BitmapPicture(const BitmapCanvas& canvas);

} // namespace brisvane::app
