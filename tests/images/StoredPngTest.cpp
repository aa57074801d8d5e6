// Which stored PNGs may be written as they are: whole, with every CRC right, and decoding.
#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "images/StoredPng.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

const Bytes Palette = MakePngOfLayout(9, 7, {3, 4, true});

// Where a chunk's data starts: just after its type.
size_t DataOf(const Bytes& png, const std::string& type)
{
    return std::string(png.begin(), png.end()).find(type) + 4;
}

// The CRC of the chunk whose data starts at `data` and runs `length` bytes, made right again.
void PutCrc(Bytes& png, size_t data, size_t length)
{
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + data - 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i)
        png[data + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

struct StoredCase {
    const char* name;
    Bytes png;
    bool writable;
};

std::vector<StoredCase> StoredCases()
{
    Bytes text = Palette;
    text[DataOf(text, "tEXt")] ^= 1; // libpng only warns of it
    Bytes data = Palette;
    data[DataOf(data, "IDAT") + 3] ^= 1;
    Bytes inflate = Palette; // the CRCs right, the deflate stream not
    const size_t idat = DataOf(inflate, "IDAT");
    const size_t idatLength = size_t{inflate[idat - 6]} << 8 | inflate[idat - 5];
    for (size_t at = idat + 2; at < idat + idatLength; ++at)
        inflate[at] ^= 0x5A;
    PutCrc(inflate, idat, idatLength);
    Bytes trailing = Palette;
    trailing.insert(trailing.end(), {1, 2, 3});
    Bytes cut = Palette;
    cut.resize(cut.size() - 1);
    Bytes signature = Palette;
    signature[1] = 'p';
    return {
        {"sound", Palette, true},
        {"bytes_after_iend", trailing, true},
        {"ancillary_crc_wrong", text, false},
        {"image_data_crc_wrong", data, false},
        {"image_data_does_not_inflate", inflate, false},
        {"cut_within_iend", cut, false},
        {"no_signature", signature, false},
    };
}

void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredPng : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredPng, WritableAsStored)
{
    const Bytes& png = GetParam().png;
    EXPECT_EQ(PngWritableAsStored(ByteView(png.data(), png.size())), GetParam().writable);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPng, ::testing::ValuesIn(StoredCases()),
                         [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brisvane
