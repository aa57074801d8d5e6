// Which stored PNGs may be written as they are: whole, with every CRC right, and decoding.
#include <gtest/gtest.h>

#include <string>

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
        {"image_data_does_not_inflate", WithUndecodableImageData(Palette), true},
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
