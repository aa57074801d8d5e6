/*
 * Turns the pictures built into the program into Qt images and icons, and converts between Qt
 * images and the program's own icon and bitmap structures. IconImageOf maps each pixel to the
 * fixed colour table and sets a mask bit for clear pixels. IconPicture goes the other way for the
 * preview, compositing over a background colour, and BitmapPicture shows the canvas through its
 * colour table.
 */
#include "Pictures.h"

#include <QFile>

#include "bitmaps/BitmapColorTable.h"
#include "images/FixedColorTable.h"
#include "platform/JpegDecoder.h"

#include "pictures/arrow_plus_list.xpm"
#include "pictures/door.xpm"
#include "pictures/figure_leaving.xpm"
#include "pictures/folder_tree.xpm"
#include "pictures/hand_at_list.xpm"
#include "pictures/placeholder_icon.xpm"
#include "pictures/program_icon.xpm"
#include "pictures/question_mark.xpm"

namespace brisvane::app {

QImage ProgramIconPicture()
{
    return QImage(program_icon_xpm);
}

QIcon ProgramIcon()
{
    return QIcon(QPixmap::fromImage(ProgramIconPicture()));
}

IconImage IconImageOf(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    IconImage image;
    image.width = argb.width();
    image.height = argb.height();
    image.bitsPerPixel = 4;
    image.colorTable.assign(FixedColorTable.begin(), FixedColorTable.end());
    // Both buffers start zeroed because pixels are ORed in below, so a clear pixel needs no write.
    image.colorRows.assign(static_cast<size_t>(image.ColorStride() * image.height), 0);
    image.maskRows.assign(static_cast<size_t>(image.MaskStride() * image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = image.colorRows.data() + image.ColorStride() * y;
        for (int x = 0; x < image.width; ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Alpha below half counts as fully clear, and any partial transparency is dropped.
            const bool clear = qAlpha(pixel) < 128;
            image.SetMaskBit(x, y, clear);
            const uint8_t index = clear ? 0
                                        : NearestFixedColor({static_cast<uint8_t>(qRed(pixel)),
                                                             static_cast<uint8_t>(qGreen(pixel)),
                                                             static_cast<uint8_t>(qBlue(pixel))});
            // Two pixels share a byte, with even x in the high nibble: x = 3 with index 5 ORs 5
            // into the low nibble of row[1].
            row[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
        }
    }
    return image;
}

IconImage PlaceholderIcon()
{
    return IconImageOf(QImage(placeholder_icon_xpm));
}

QImage ToolbarStrip(int n)
{
    static const char* const* const strips[] = {hand_at_list_xpm, folder_tree_xpm, arrow_plus_list_xpm,
                                                door_xpm,         question_mark_xpm, figure_leaving_xpm};
    // Out of range gives a null image, which ToolbarGlyph copies into empty pixmaps.
    if (n < 1 || n > 6)
        return {};
    return QImage(strips[n - 1]);
}

QIcon ToolbarGlyph(int n)
{
    const QImage strip = ToolbarStrip(n);
    // The strip's height is the side of each square: the left square is the normal picture and the
    // one beside it the greyed one.
    const int side = strip.height();
    QIcon glyph;
    glyph.addPixmap(QPixmap::fromImage(strip.copy(0, 0, side, side)), QIcon::Normal);
    glyph.addPixmap(QPixmap::fromImage(strip.copy(side, 0, side, side)), QIcon::Disabled);
    return glyph;
}

QImage LogoPicture()
{
    QFile file(QStringLiteral(":/pictures/logo.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return platform::DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                static_cast<size_t>(bytes.size()));
}

QImage IconPicture(const IconImage& image, QColor background)
{
    // A mask shorter than the image's rows would be read past its end below, so such an image
    // draws nothing.
    if (!image.HasColorPixels() || image.maskRows.size() < static_cast<size_t>(image.MaskStride() * image.height))
        return {};
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    const QRgb back = background.rgb();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.PixelColor(x, y);
            const QRgb colour = qRgb(c.red, c.green, c.blue);
            QRgb shown;
            if (image.hasAlpha && image.bitsPerPixel == 32) {
                // The source has already made every pixel under the mask black; what is left
                // blends as the desktop draws such icons.
                shown = image.MaskBit(x, y) ? qRgba(0, 0, 0, 0) : qRgba(c.red, c.green, c.blue, image.Alpha(x, y));
            } else if (!image.MaskBit(x, y)) {
                shown = colour;
            } else if (c == Rgb{}) {
                // A masked black pixel is fully transparent, letting the preview's background show
                // through.
                shown = qRgba(0, 0, 0, 0);
            } else {
                // Both values carry alpha FF, which the XOR clears, so it is set again: a white
                // background with red 0xFFFF0000 gives opaque cyan 0xFF00FFFF.
                shown = (back ^ colour) | 0xFF000000u;
            }
            picture.setPixel(x, y, shown);
        }
    }
    return picture;
}

QImage BitmapPicture(const BitmapCanvas& canvas)
{
    QImage picture(BitmapCanvas::Width, BitmapCanvas::Height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb& colour : BitmapColorTable)
        table.push_back(qRgb(colour.red, colour.green, colour.blue));
    picture.setColorTable(table);
    for (int y = 0; y < BitmapCanvas::Height; ++y) {
        // Each byte is a colour table index taken straight from the canvas.
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < BitmapCanvas::Width; ++x)
            row[x] = canvas.Pixel(x, y);
    }
    return picture;
}

} // namespace brisvane::app
