// pack on the command line: what it refuses (with its exit status and a message naming the
// input, nothing written, no temporary left), standard input and output as "-", and files the
// other commands read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;
using namespace clitest;

Bytes Square(int side)
{
    return MakePng(side, side, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); });
}

// Every input a refusal case may name, written into its folder.
void WriteInputs(const TestFolder& folder)
{
    WriteFile(folder / "a.png", Square(48));
    WriteFile(folder / "big.png", Square(300));
    WriteFile(folder / "bad.png", WithUndecodableImageData(Square(16)));
    WriteFile(folder / "notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    // An icon file whose one entry names bytes that are no image.
    WriteFile(folder / "broken.ico", MakeIco({Entry(Bytes(64, 0x11), 1, 16, 16)}));
    WriteFile(folder / "icon.ICO", MakeIco({Entry(SolidDib(16, 4, {0, 0, 255}), 1, 16, 16)}));
    mkdir((folder / "folder").c_str(), 0755);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliPackRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliPackRefusals, NothingWritten)
{
    const RefusalCase& c = GetParam();
    TestFolder folder;
    WriteInputs(folder);
    const auto before = folder.Names();
    std::vector<std::string> args{"pack"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find("brisvane-cli: " + c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Names(), before); // no output, no temporary
}

std::vector<std::string> ManyTimes(const std::string& word, size_t times)
{
    return std::vector<std::string>(times, word);
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliPackRefusals,
    ::testing::Values(
        RefusalCase{"MissingInput", {"out.ico", "a.png", "gone.png"}, 1, "Cannot open file gone.png: No such file or directory"},
        RefusalCase{"FolderInput", {"out.ico", "folder"}, 1, "Cannot open file folder: Is a directory"},
        RefusalCase{"UndecodablePng", {"out.ico", "a.png", "bad.png"}, 1, "bad.png: PNG that does not decode"},
        RefusalCase{"NeitherPngNorIcon", {"out.ico", "notes.txt"}, 1, "notes.txt: not a PNG, icon or cursor file"},
        RefusalCase{"IconImageNotValid", {"out.ico", "broken.ico"}, 1, "broken.ico: image 1: Icon image is not valid"},
        RefusalCase{"SideAbove256", {"out.ico", "a.png", "big.png"}, 2, "big.png: 300 x 300 is above 256 on a side"},
        RefusalCase{"SizeAboveTheLargest", {"out.ico", "a.png", "--sizes", "16,64"}, 2,
                    "a.png: --sizes 64 would enlarge the largest image, 48 x 48"},
        RefusalCase{"HotspotOutsideEveryImage", {"out.cur", "a.png", "--hotspot", "48,0"}, 2,
                    "the hotspot 48,0 lies outside every image"},
        RefusalCase{"HotspotOutsideTheLargest", {"out.cur", "a.png", "--sizes=16", "--hotspot=0,48"}, 2,
                    "a.png: the hotspot 0,48 lies outside the largest image, 48 x 48"},
        RefusalCase{"MoreThan256Images", Joined({"out.ico"}, ManyTimes("a.png", 257)), 2,
                    "a.png: 257 images, above the 256 a file holds"},
        RefusalCase{"HotspotOfAnIcon", {"out.ico", "a.png", "--hotspot", "1,1"}, 2,
                    "--hotspot is a cursor's: out.ico is an icon file"},
        RefusalCase{"OtherEnding", {"out.png", "a.png"}, 2, "pack writes .ico and .cur files: out.png ends in neither"},
        RefusalCase{"OutputIsAnInput", {"icon.ICO", "a.png", "icon.ICO"}, 2, "the output icon.ICO is the input icon.ICO"},
        RefusalCase{"NoImage", {"out.ico"}, 2, "pack needs an OUT and an IMAGE"},
        RefusalCase{"SizesNotNumbers", {"out.ico", "a.png", "--sizes", "16,,32"}, 2,
                    "--sizes takes sides from 1 to 256 separated by commas, not 16,,32"},
        RefusalCase{"SizeListedTwice", {"out.ico", "a.png", "--sizes", "16,32,16"}, 2, "--sizes lists 16 twice"},
        RefusalCase{"PngFromZero", {"out.ico", "a.png", "--png-from", "0"}, 2,
                    "--png-from takes a side from 1 to 256, not 0"},
        RefusalCase{"HotspotOfOneNumber", {"out.cur", "a.png", "--hotspot", "3"}, 2,
                    "--hotspot takes X,Y, two whole numbers from 0 to 65535, not 3"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The output as the lenient readers and icotool take it: every command of ours reads it.
TEST(CliPack, OtherCommandsReadWhatItWrites)
{
    TestFolder folder;
    WriteFile(folder / "a.png", Square(48));
    const CliRun pack = RunCli({"pack", "app.ico", "a.png", "--sizes", "16,32,48"}, folder.path());
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.out, "");
    const CliRun list = RunCli({"list", "app.ico", "--json"}, folder.path());
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(R"({"id": 3, "width": 48, "height": 48, "bits": 32, "format": "bmp")"), std::string::npos)
        << list.out;
    EXPECT_EQ(RunCli({"thumbnail", "-s", "32", "app.ico", "thumb.png"}, folder.path()).status, 0);
    const CliRun extract = RunCli({"extract", "app.ico", "--original", "-o", "."}, folder.path());
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(ReadFile(folder / "app$0.ico"), ReadFile(folder / "app.ico"));
}

TEST(CliPack, StandardInputAndOutput)
{
    TestFolder folder;
    const Bytes png = Square(32);
    WriteFile(folder / "a.png", png);
    ASSERT_EQ(RunCli({"pack", "file.cur", "a.png", "--hotspot", "3,4"}, folder.path()).status, 0);
    RunOptions piped;
    piped.stdinPipe = png;
    piped.stdoutPath = folder / "piped.cur";
    const CliRun run = RunCli({"pack", "-", "-", "--hotspot", "3,4"}, folder.path(), piped);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder / "piped.cur"), ReadFile(folder / "file.cur"));

    // Never a picture onto a terminal; nothing is read first.
    RunOptions terminal;
    terminal.stdoutTerminal = true;
    EXPECT_EQ(RunCli({"pack", "-", "a.png"}, folder.path(), terminal).status, 1);
}

// 256 entries naming one 4 MiB block: a gigabyte of file from four megabytes of input.
Bytes OneBlockNamed256Times()
{
    Bytes block = SolidDib(16, 32, {1, 2, 3});
    block.resize(4u << 20);
    constexpr size_t Count = 256, Directory = 6 + 16 * Count;
    Bytes file(Directory, 0);
    Put16(file, 2, 1);
    Put16(file, 4, Count);
    for (size_t i = 0; i < Count; ++i) {
        const size_t entry = 6 + 16 * i;
        file[entry] = file[entry + 1] = 16;
        Put16(file, entry + 4, 1);
        Put16(file, entry + 6, 32);
        Put32(file, entry + 8, static_cast<uint32_t>(block.size()));
        Put32(file, entry + 12, static_cast<uint32_t>(Directory));
    }
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

TEST(CliPack, AFileOfManyTimesItsInputIsRefused)
{
    TestFolder folder;
    WriteFile(folder / "many.ico", OneBlockNamed256Times());
    RunOptions limited;
#if !defined(__SANITIZE_ADDRESS__)
    limited.memoryLimit = 64u << 20;
#endif
    const CliRun run = RunCli({"pack", "out.ico", "many.ico"}, folder.path(), limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brisvane-cli: many.ico: the file would be above 256 MiB\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"many.ico"});
}

TEST(CliPack, ReplacesAnEarlierFileWhole)
{
    TestFolder folder;
    WriteFile(folder / "a.png", Square(16));
    WriteFile(folder / "out.ico", Bytes(100000, 0x55));
    ASSERT_EQ(RunCli({"pack", "out.ico", "a.png"}, folder.path()).status, 0);
    const Bytes written = ReadFile(folder / "out.ico");
    EXPECT_EQ(written.size(), 6u + 16 + 40 + 16 * 16 * 4 + 16 * 4);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.png", "out.ico"}));
}

} // namespace
} // namespace brisvane
