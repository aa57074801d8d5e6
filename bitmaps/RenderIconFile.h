#pragma once
// Drawing an icon file into the bitmap canvas with the preview's raised frame.
#include <string>

#include "BitmapCanvas.h"
#include "images/IconImage.h"
#include "support/FileLocation.h"

namespace brisvane {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The system colours the frame is drawn in.
constexpr Rgb ButtonHighlight{0xFF, 0xFF, 0xFF};
constexpr Rgb ButtonShadow{0x80, 0x80, 0x80};

// Fills the canvas white, loads the icon file and draws it at (0, 0) at its decoded size, cut to
// the canvas, then the frame of a preview of previewWidth x previewHeight. Returns the frame's
// innermost rectangle. A failure (EFOpenError, EReadError, EInvalidGraphic) leaves the canvas
// all white; the icon object is released on every path.
Rect RenderIconFile(BitmapCanvas& canvas, const FileLocation& file, int previewWidth, int previewHeight);
inline Rect RenderIconFile(BitmapCanvas& canvas, const std::string& path, int previewWidth, int previewHeight)
{
    return RenderIconFile(canvas, FileLocation::Path(path), previewWidth, previewHeight);
}

// Draws an image at (0, 0), cut to the canvas. Without alpha: opaque pixels take the nearest
// index, masked ones combine it with the present index by exclusive or. With alpha: blended over
// the present colour and reduced; the mask is ignored.
void DrawIconImage(BitmapCanvas& canvas, const IconImage& image, int width, int height);

// A raised frame `width` lines deep, each line a polyline that sets every point but its last;
// whatever falls outside the canvas is cut. `rect` ends as the innermost rectangle.
void DrawBevelFrame(BitmapCanvas& canvas, Rect& rect, Rgb top, Rgb bottom, int width);

} // namespace brisvane
