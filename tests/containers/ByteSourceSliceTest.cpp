// A part of a source read as a source: nothing outside the part is ever given.
#include <gtest/gtest.h>

#include "containers/ByteSourceSlice.h"

namespace brisvane {
namespace {

TEST(ByteSourceSlice, ReadsOnlyInsideThePart)
{
    std::vector<uint8_t> bytes(10);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const auto whole = std::make_shared<MemoryByteSource>(ByteView(bytes));
    const struct {
        uint64_t offset, length; // the part
        uint64_t size;           // as the part reports it
        uint64_t at, count;      // a read
        bool read;
    } cases[] = {
        {2, 4, 4, 0, 4, true},   // the whole part
        {2, 4, 4, 3, 1, true},   // its last byte
        {2, 4, 4, 3, 2, false},  // one past its end, though the file goes on
        {2, 4, 4, 4, 1, false},
        {8, 5, 2, 0, 2, true},   // cut at the file's end
        {8, 5, 2, 1, 2, false},
        {12, 5, 0, 0, 1, false}, // starting past the file's end
        {2, UINT64_MAX, 8, 0, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << "+" << c.length << " read " << c.at << "+" << c.count);
        const ByteSourceSlice part(whole, c.offset, c.length);
        EXPECT_EQ(part.Size(), c.size);
        std::vector<uint8_t> out(c.count, 0xEE);
        EXPECT_EQ(part.Read(c.at, out.size(), out.data()), c.read);
        if (c.read) {
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_EQ(out[i], c.offset + c.at + i);
        }
    }
}

} // namespace
} // namespace brisvane
