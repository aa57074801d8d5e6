// Files whose entries name one block, or whose groups name one group resource, many times: what
// every command reads, and what the exports write, follows the file's size, not its repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "containers/IconSource.h"
#include "jobs/GroupExport.h"
#include "jobs/GroupJson.h"
#include "jobs/Thumbnail.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Bytes this process has read from files so far (the kernel's count of read and pread).
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// 128 x 128 at 32 bits: a block of about 66 KB.
const Bytes BigDib = SolidDib(128, 32, {10, 20, 30});

// `groups` groups of one entry, all naming RT_ICON 1, stored once.
Bytes GroupsNamingOneImage(int groups)
{
    std::vector<GroupResource> resources;
    for (int i = 0; i < groups; ++i)
        resources.push_back({FixtureName{static_cast<uint16_t>(i + 1), {}}, {Entry(i ? Bytes{} : BigDib, 1, 128, 128)}});
    return MakePe(resources).bytes;
}

// `groups` groups all led to the first one's group resource, of `entries` entries naming RT_ICON 1.
Bytes GroupsNamingOneResource(int groups, int entries)
{
    std::vector<IconEntry> repeated{Entry(BigDib, 1, 128, 128)};
    repeated.resize(static_cast<size_t>(entries), Entry({}, 1, 128, 128));
    std::vector<GroupResource> resources{{FixtureName{1, {}}, repeated}};
    for (int i = 1; i < groups; ++i)
        resources.push_back({FixtureName{static_cast<uint16_t>(i + 1), {}}, {Entry({}, 1)}});
    PeFile pe = MakePe(resources);
    // Every name entry leads to the language directory of the first.
    const uint32_t first = Get32(pe.bytes, pe.groupNameEntries + 4);
    for (int i = 1; i < groups; ++i)
        Put32(pe.bytes, pe.groupNameEntries + 8 * static_cast<size_t>(i) + 4, first);
    return pe.bytes;
}

// An icon file of `entries` entries, every one naming the one block after the directory.
Bytes IcoNamingOneBlock(int entries)
{
    const Bytes single = MakeIco({Entry(BigDib, 1, 128, 128)});
    const size_t directory = 6 + 16 * static_cast<size_t>(entries);
    Bytes ico(single.begin(), single.begin() + 6);
    Put16(ico, 4, static_cast<uint32_t>(entries));
    for (int i = 0; i < entries; ++i) {
        ico.insert(ico.end(), single.begin() + 6, single.begin() + 22);
        Put32(ico, ico.size() - 4, static_cast<uint32_t>(directory));
    }
    ico.insert(ico.end(), single.begin() + 22, single.end());
    return ico;
}

struct Shape {
    const char* name;
    Bytes file;
};

std::vector<Shape> Shapes()
{
    return {
        {"ico_200_one_block", IcoNamingOneBlock(200)},
        {"ico_1000_one_block", IcoNamingOneBlock(1000)},
        {"pe_300_one_image", GroupsNamingOneImage(300)},
        {"pe_300_one_group_of_200", GroupsNamingOneResource(300, 200)},
        {"pe_300_one_group_of_2000", GroupsNamingOneResource(300, 2000)},
    };
}

enum class Command { List, ListJson, Thumbnail, ExtractPng, ExtractOriginal };

struct CostCase {
    Shape shape;
    Command command;
};

std::vector<CostCase> CostCases()
{
    std::vector<CostCase> cases;
    for (const Shape& shape : Shapes())
        for (Command command : {Command::List, Command::ListJson, Command::Thumbnail, Command::ExtractPng,
                                Command::ExtractOriginal})
            cases.push_back({shape, command});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<CostCase>& info)
{
    static const char* const commands[] = {"list", "json", "thumbnail", "png", "original"};
    return std::string(info.param.shape.name) + "_" + commands[static_cast<int>(info.param.command)];
}

class RepeatCost : public ::testing::TestWithParam<CostCase> {};

// Each repeat used to read its block (or its group resource) again: hundreds of times the file.
// Describing a block reads its first 4 KiB, decoding it the block.
TEST_P(RepeatCost, ReadsLittle)
{
    const CostCase& c = GetParam();
    TestFolder folder;
    const std::string path = folder / "input";
    WriteFile(path, c.shape.file);
    const std::string out = folder / "out";
    std::filesystem::create_directory(out);

    IconSource source;
    const uint64_t before = BytesReadSoFar();
    const int count = source.Count(path);
    ASSERT_GT(count, 0);
    switch (c.command) {
    case Command::List:
        for (int i = 0; i < count; ++i)
            source.Describe(path, i);
        break;
    case Command::ListJson:
        for (int i = 0; i < count; ++i)
            GroupJson(i, source.Group(path, i));
        break;
    case Command::Thumbnail: FileThumbnail(source, path, 256); break;
    case Command::ExtractPng:
    case Command::ExtractOriginal: {
        const ExportKind kind = c.command == Command::ExtractPng ? ExportKind::Png : ExportKind::Original;
        ExportGroupsOfFile(source, path, count, out, "g", {kind, 0}, {});
        break;
    }
    }
    const uint64_t read = BytesReadSoFar() - before;
    // The original export reads a block once for each file it writes, up to its limit.
    const uint64_t written = c.command == Command::ExtractOriginal
                                 ? ExportSizeFactor * c.shape.file.size() + ExportSizeAllowance
                                 : 0;
    EXPECT_LE(read, written + 4 * c.shape.file.size() + 65536) << "file of " << c.shape.file.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Shapes, RepeatCost, ::testing::ValuesIn(CostCases()), CaseName);

// The memory reads through no cache: each repeat that is described again shows.
TEST(RepeatDescriptions, OneDescriptionABlock)
{
    for (const Bytes& file : {IcoNamingOneBlock(200), GroupsNamingOneImage(300), GroupsNamingOneResource(30, 200)}) {
        const IconIndex index = IconIndex::Parse(ByteView(file.data(), file.size()));
        for (int i = 0; i < index.Count(); ++i) {
            index.Describe(i);
            const auto group = index.Group(i);
            ASSERT_TRUE(group);
            GroupJson(i, group);
            GroupThumbnail(*group, 48);
        }
        EXPECT_EQ(index.BlocksDescribed(), 1u);
    }
}

// A bitmap above 1 MiB keeps its mask rows in another window than most of its colour rows; each
// pixel sampled used to read both windows again.
TEST(RepeatReads, LargeBitmapIsReadOnceAWindow)
{
    TestFolder folder;
    const Bytes ico = MakeIco({Entry(SolidDib(576, 32, {1, 2, 3}), 1, 0, 0)});
    WriteFile(folder / "big.ico", ico);
    IconSource source;
    const uint64_t before = BytesReadSoFar();
    ASSERT_TRUE(source.Icon(folder / "big.ico", 0));
    ASSERT_TRUE(FileThumbnail(source, folder / "big.ico", 64));
    EXPECT_LE(BytesReadSoFar() - before, 4 * ico.size());
}

uint64_t BytesIn(const std::string& folder)
{
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        total += entry.file_size();
    return total;
}

struct ExportRun {
    IconSaveTally tally;
    uint64_t written = 0;
    std::vector<std::pair<int, std::string>> refused;
};

ExportRun Export(const Bytes& file, ExportKind kind)
{
    TestFolder folder;
    const std::string path = folder / "input";
    WriteFile(path, file);
    const std::string out = folder / "out";
    std::filesystem::create_directory(out);
    IconSource source;
    ExportRun run;
    ExportHooks hooks;
    hooks.refused = [&run](int index, const std::string& why) { run.refused.emplace_back(index, why); };
    run.tally = ExportGroupsOfFile(source, path, source.Count(path), out, "g", {kind, 0}, hooks);
    run.written = BytesIn(out);
    return run;
}

// 16 groups of 48 entries naming one image wrote that image 768 times.
TEST(RepeatOutput, OriginalWritesABlockOncePerGroup)
{
    const Bytes file = GroupsNamingOneResource(16, 48);
    const ExportRun run = Export(file, ExportKind::Original);
    EXPECT_EQ(run.tally.written, 16);
    EXPECT_TRUE(run.refused.empty());
    EXPECT_EQ(run.written, 16 * (6 + 48 * 16 + BigDib.size()));
}

// Every group naming one image: the export stops at 16 times the file's size plus 1 MiB, saying so once.
TEST(RepeatOutput, ExportsStopAtTheirLimitAndSaySoOnce)
{
    const Bytes file = GroupsNamingOneImage(300);
    for (ExportKind kind : {ExportKind::Original, ExportKind::Png}) {
        const ExportRun run = Export(file, kind);
        EXPECT_LE(run.written, ExportSizeFactor * file.size() + ExportSizeAllowance);
        if (kind == ExportKind::Original) {
            ASSERT_EQ(run.refused.size(), 1u);
            EXPECT_EQ(run.refused[0].first, run.tally.written);
            EXPECT_EQ(run.refused[0].second, "not written, nor any icon after it: the exports of one file stop at 16 "
                                             "times its size plus 1 MiB");
        }
    }
}

// A group of more entries than any real icon is refused by the listing and the exports alike.
TEST(RepeatOutput, GroupAboveTheEntryLimitIsRefused)
{
    for (const Bytes& file : {IcoNamingOneBlock(257), GroupsNamingOneResource(2, 300)}) {
        TestFolder folder;
        const std::string path = folder / "input";
        WriteFile(path, file);
        IconSource source;
        const std::string json = GroupJson(0, source.Group(path, 0));
        EXPECT_NE(json.find("\"images\": null, \"error\": \"group of "), std::string::npos) << json;
        EXPECT_FALSE(FileThumbnail(source, path, 32));
        EXPECT_TRUE(source.Icon(path, 0)) << "the icon query chooses among them all";
        for (ExportKind kind : {ExportKind::Original, ExportKind::Png}) {
            const ExportRun run = Export(file, kind);
            ASSERT_FALSE(run.refused.empty());
            EXPECT_EQ(run.refused[0].first, 0);
            EXPECT_EQ(run.refused[0].second.rfind("group of ", 0), 0u) << run.refused[0].second;
            EXPECT_NE(run.refused[0].second.find("above the limit of 256"), std::string::npos);
        }
    }
    // 256 entries are read.
    TestFolder folder;
    WriteFile(folder / "input", IcoNamingOneBlock(256));
    IconSource source;
    EXPECT_EQ(source.Group(folder / "input", 0)->images.size(), 256u);
}

} // namespace
} // namespace brisvane
