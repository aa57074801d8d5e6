/*
 * Draws a decoded icon into the bitmap canvas and then a bevelled frame around it. RenderIconFile
 * clears the canvas, decodes the file through DrawableIcon and hands the image to DrawIconImage.
 * It then calls DrawBevelFrame, whose rect comes back as the inside of the frame. Colours become
 * indices through NearestBitmapIndex; Polyline and Plot draw the lines and drop any point outside
 * the 32 x 32 canvas.
 */
#include "RenderIconFile.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "BitmapColorTable.h"
#include "icons/DrawableIcon.h"
#include "images/ColorCache.h"

namespace brisvane {
namespace {

struct Point {
    int x;
    int y;
};

constexpr uint8_t White = 255;

void Plot(BitmapCanvas& canvas, int x, int y, uint8_t index)
{
    if (x >= 0 && y >= 0 && x < BitmapCanvas::Width && y < BitmapCanvas::Height)
        canvas.SetPixel(x, y, index);
}

// A pen of one pixel that copies its colour: every point of the segments, the corners once,
// the last point of the whole line left out.
void Polyline(BitmapCanvas& canvas, std::initializer_list<Point> points, uint8_t index)
{
    const Point* from = points.begin();
    for (const Point* to = from + 1; to != points.end(); from = to++) {
        // Bresenham from `from` up to, not including, `to`; the next segment starts there.
        const int dx = std::abs(to->x - from->x), sx = from->x < to->x ? 1 : -1;
        const int dy = -std::abs(to->y - from->y), sy = from->y < to->y ? 1 : -1;
        int error = dx + dy;
        // Example from (0,0) to (3,1): dx is 3, dy is -1 and error starts at 2. The points (0,0),
        // (1,0) and (2,1) are set, and (3,1) is left for the next segment to start on.
        for (int x = from->x, y = from->y; x != to->x || y != to->y;) {
            Plot(canvas, x, y, index);
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
}

uint8_t Blend(uint8_t source, uint8_t destination, uint8_t alpha)
{
    // The result is rounded to nearest. Alpha 255 gives the source exactly and alpha 0 the
    // destination; source 255 at alpha 128 over 0 gives (32640 + 127) / 255 = 128.
    return static_cast<uint8_t>((source * alpha + destination * (255 - alpha) + 127) / 255);
}

} // namespace

void DrawIconImage(BitmapCanvas& canvas, const IconImage& image, int width, int height)
{
    // The drawn area never goes past the canvas or the decoded image, whatever size the icon
    // reports.
    const int w = std::min({width, image.width, int{BitmapCanvas::Width}});
    const int h = std::min({height, image.height, int{BitmapCanvas::Height}});
    ColorCache<NearestBitmapIndex> nearest;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb color = image.PixelColor(x, y);
            const uint8_t present = canvas.Pixel(x, y);
            if (image.hasAlpha) {
                const uint8_t alpha = image.Alpha(x, y);
                // The blend runs against the colour that the present index stands for in the fixed
                // table.
                const Rgb under = BitmapColorTable[present];
                canvas.SetPixel(x, y, nearest.IndexOf({Blend(color.red, under.red, alpha),
                                                       Blend(color.green, under.green, alpha),
                                                       Blend(color.blue, under.blue, alpha)}));
            } else {
                const uint8_t index = nearest.IndexOf(color);
                // On the freshly whitened canvas, a masked pixel becomes 255 ^ index.
                canvas.SetPixel(x, y, image.MaskBit(x, y) ? present ^ index : index);
            }
        }
}

void DrawBevelFrame(BitmapCanvas& canvas, Rect& rect, Rgb top, Rgb bottom, int width)
{
    const uint8_t topIndex = NearestBitmapIndex(top);
    const uint8_t bottomIndex = NearestBitmapIndex(bottom);
    // Right and bottom become the last column and row inside the rectangle, so the lines run on
    // them.
    --rect.right;
    --rect.bottom;
    for (int pass = 0; pass < width; ++pass) {
        const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
        // The top colour runs up the left side and along the top. Its end at (r, t) is left out,
        // so that corner goes to the bottom colour.
        Polyline(canvas, {{l, b}, {l, t}, {r, t}}, topIndex);
        // The bottom colour runs down the right side and along the bottom, through (l, b),
        // overwriting the first point of the top line there. The left-out end is (l - 1, b).
        Polyline(canvas, {{r, t}, {r, b}, {l - 1, b}}, bottomIndex);
        // For a 32 x 32 preview at width 2: lines are drawn on (0,0)-(31,31), then on
        // (1,1)-(30,30), leaving rect at (2, 2, 29, 29) before the increments below.
        rect = {l + 1, t + 1, r - 1, b - 1};
    }
    // Right and bottom return to exclusive form: (2, 2, 30, 30) in that example. With width 0 the
    // decrements and increments cancel out.
    ++rect.right;
    ++rect.bottom;
}

Rect RenderIconFile(BitmapCanvas& canvas, const FileLocation& file, int previewWidth, int previewHeight)
{
    // The canvas is filled before loading, so a load that throws leaves it white.
    canvas.Fill(White);
    {
        // The enclosing block ends the icon's life before the frame is drawn.
        DrawableIcon icon;
        icon.LoadIconFile(file);
        const IconImage& image = icon.DecodedImage();
        DrawIconImage(canvas, image, icon.IconWidth(), icon.IconHeight());
    }
    Rect frameRect{0, 0, previewWidth, previewHeight};
    DrawBevelFrame(canvas, frameRect, ButtonHighlight, ButtonShadow, 2);
    return frameRect;
}

} // namespace brisvane
