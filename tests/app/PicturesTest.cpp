// The pictures stored with the program, and how the icon preview draws an icon.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <set>

#include "app/Pictures.h"
#include "icons/DrawableIcon.h"
#include "images/FixedColorTable.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::app {
namespace {

// Collects the distinct colours of fully opaque pixels only, so partly transparent pixels are
// skipped. Converting to ARGB32 first lets indexed and RGB pictures be read the same way.
std::set<QRgb> OpaqueColours(const QImage& picture)
{
    std::set<QRgb> colours;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255)
                colours.insert(argb.pixel(x, y));
    return colours;
}

TEST(Pictures, ProgramIconIs32By32InSixteenColours)
{
    const QImage icon = ProgramIconPicture();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    const std::set<QRgb> colours = OpaqueColours(icon);
    EXPECT_GE(colours.size(), 4u);
    // Each opaque colour must map back to itself through NearestFixedColor, which holds only when
    // it is exactly one of FixedColorTable's entries.
    for (const QRgb c : colours) {
        const Rgb rgb{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c))};
        EXPECT_EQ(FixedColorTable[NearestFixedColor(rgb)], rgb) << std::hex << c;
    }
    EXPECT_FALSE(ProgramIcon().isNull());
}

TEST(Pictures, PlaceholderIsAFourBitIconTheWriterTakes)
{
    const IconImage placeholder = PlaceholderIcon();
    EXPECT_EQ(placeholder.width, 32);
    EXPECT_EQ(placeholder.height, 32);
    EXPECT_EQ(placeholder.bitsPerPixel, 4);
    EXPECT_EQ(placeholder.colorTable, std::vector<Rgb>(FixedColorTable.begin(), FixedColorTable.end()));
    // Clear corners, a drawn middle.
    EXPECT_TRUE(placeholder.MaskBit(0, 0));
    EXPECT_FALSE(placeholder.MaskBit(16, 16));
    testing::TestFolder folder;
    DrawableIcon icon;
    icon.SetImage(placeholder);
    icon.SaveIconFile(folder / "placeholder.ico");
    // 766 bytes is 6 for the file header, plus 16 for one directory entry, plus 40 for the bitmap
    // header, plus 64 for a 16-entry palette, plus 512 for the four-bit pixels (32 by 32 / 2),
    // plus 128 for the mask (32 rows of 4 bytes).
    EXPECT_EQ(fixtures::ReadFile(folder / "placeholder.ico").size(), 766u);
}

TEST(Pictures, ToolbarStripsHoldANormalAndAGreyedPicture)
{
    // Strips 1 to 6 each hold two 16-by-16 pictures side by side: the normal one at x 0 and the
    // greyed one at x 16. The numbers 0 and 7, on either side of that range, give null images.
    for (int n = 1; n <= 6; ++n) {
        const QImage strip = ToolbarStrip(n);
        ASSERT_EQ(strip.size(), QSize(32, 16)) << n;
        const QImage normal = strip.copy(0, 0, 16, 16), greyed = strip.copy(16, 0, 16, 16);
        EXPECT_NE(normal, greyed) << n;
        // The greyed form is the system's shadow grey with a white highlight, nothing else.
        for (const QRgb c : OpaqueColours(greyed))
            EXPECT_TRUE(c == qRgb(128, 128, 128) || c == qRgb(255, 255, 255)) << n << " " << std::hex << c;
        EXPECT_FALSE(OpaqueColours(normal).empty()) << n;
        const QIcon glyph = ToolbarGlyph(n);
        // Both sides are converted to ARGB32, so a difference in pixel format alone does not fail
        // the comparison of the glyph's Normal and Disabled pixmaps with the strip's halves.
        EXPECT_EQ(glyph.pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32),
                  normal.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(glyph.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
                  greyed.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(ToolbarStrip(0).isNull());
    EXPECT_TRUE(ToolbarStrip(7).isNull());
}

TEST(Pictures, LogoIsA130By60Jpeg)
{
    EXPECT_EQ(LogoPicture().size(), QSize(130, 60));
}

TEST(IconPicture, MaskLetsTheBackgroundThroughOrInvertsIt)
{
    const QColor background(0xD4, 0xD0, 0xC8);
    IconImage image = IconImage::TrueColor(2, 2);
    image.bitsPerPixel = 24;
    // Rows are laid out ColorStride bytes apart and zeroed. set24 then writes each pixel by hand
    // in blue, green, red order, 3 bytes per x.
    image.colorRows.assign(static_cast<size_t>(image.ColorStride() * 2), 0);
    auto set24 = [&](int x, int y, Rgb c) {
        uint8_t* p = image.colorRows.data() + image.ColorStride() * y + 3 * x;
        p[0] = c.blue, p[1] = c.green, p[2] = c.red;
    };
    set24(0, 0, {255, 0, 0});     // opaque red
    set24(1, 0, {0, 0, 0});       // masked black: background
    set24(0, 1, {255, 255, 255}); // masked white: background inverted
    set24(1, 1, {0, 0, 255});     // opaque blue
    image.SetMaskBit(1, 0, true);
    image.SetMaskBit(0, 1, true);
    const QImage picture = IconPicture(image, background);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 0);
    // Inverting the background 0xD4 0xD0 0xC8 gives 0x2B 0x2F 0x37.
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0xFF - 0xD4, 0xFF - 0xD0, 0xFF - 0xC8));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 255));
}

TEST(IconPicture, AlphaImagesBlendWhereTheMaskIsClear)
{
    IconImage image = IconImage::TrueColor(2, 1);
    image.hasAlpha = true;
    // Where the mask is clear, the pixel keeps its own alpha of 200. The mask bit set at (1, 0)
    // makes that pixel fully transparent despite its alpha of 100.
    image.SetPixel(0, 0, {10, 20, 30}, 200);
    image.SetPixel(1, 0, {0, 0, 0}, 100);
    image.SetMaskBit(1, 0, true);
    const QImage picture = IconPicture(image, Qt::white);
    EXPECT_EQ(picture.pixel(0, 0), qRgba(10, 20, 30, 200));
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 0);
    // A default IconImage gives a null picture.
    EXPECT_TRUE(IconPicture(IconImage{}, Qt::white).isNull());
}

} // namespace
} // namespace brisvane::app
