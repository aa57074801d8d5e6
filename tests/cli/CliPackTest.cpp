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

// Builds a square PNG with an opaque value in every pixel, made from x and y so that neighbouring
// pixels differ; for sides up to 256, x fills the second byte and y the lowest.
Bytes Square(int side)
{
    return MakePng(side, side, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); });
}

// Every input a refusal case may name, written into its folder.
void WriteInputs(const TestFolder& folder)
{
    // Each refusal case gets a fresh folder, so every input any case may name is written here
    // before each run.
    WriteFile(folder / "a.png", Square(48));
    WriteFile(folder / "big.png", Square(300));
    // The bytes begin as a PNG but hold image data that does not decode, which the UndecodablePng
    // case expects to see named.
    WriteFile(folder / "bad.png", WithUndecodableImageData(Square(16)));
    WriteFile(folder / "notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    // An icon file whose one entry names bytes that are no image.
    WriteFile(folder / "broken.ico", MakeIco({Entry(Bytes(64, 0x11), 1, 16, 16)}));
    // The upper-case ending is accepted as an icon file, so OutputIsAnInput reaches its own
    // message rather than an ending refusal.
    WriteFile(folder / "icon.ICO", MakeIco({Entry(SolidDib(16, 4, {0, 0, 255}), 1, 16, 16)}));
    // Files that state what their images are not: a hotspot outside its 16 x 16 cursor, a bitmap
    // the file cuts short in its colour rows, a PNG larger than any entry can state.
    WriteFile(folder / "far.cur", MakeCur({{SolidDib(16, 1, {0, 0, 0}), 100, 200, 1, 16, 16, 1}}));
    // A 16 x 16 bitmap at 32 bits states 40 header bytes, 1024 of colour and 64 of mask, 1128 in
    // all; cutting 600 leaves the 528 that BitmapCutShort names.
    Bytes cut = MakeIco({Entry(SolidDib(16, 32, {1, 2, 3}), 1, 16, 16)});
    cut.resize(cut.size() - 600);
    WriteFile(folder / "cut.ico", cut);
    // The entry states sides of 0 while the PNG it names is 300 x 300.
    WriteFile(folder / "big.ico", MakeIco({Entry(Square(300), 1, 0, 0)}));
    // The folder serves FolderInput as an input and EndingWithoutANameInAFolder as the place of an
    // output.
    mkdir((folder / "folder").c_str(), 0755);
}

// The name titles the instance and is all PrintTo shows; args follow "pack"; message is looked for
// in stderr after the program's prefix.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
};

// Google Test finds this overload when it prints a parameter, so a failure shows the case's name
// instead of the struct's bytes.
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
    // Taken before the run so that the comparison at the end catches both an output and a
    // temporary left behind.
    const auto before = folder.Names();
    std::vector<std::string> args{"pack"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    // A search, not equality: status 2 refusals add a usage hint line after the message.
    EXPECT_NE(run.err.find("brisvane-cli: " + c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Names(), before); // no output, no temporary
}

std::vector<std::string> ManyTimes(const std::string& word, size_t times)
{
    return std::vector<std::string>(times, word);
}

// a is taken by value, so the caller's vector is never changed; b is appended to the copy.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each instance is named after its case, so names must stay unique and be valid test names.
// Hotspots count from 0, so in a 48 x 48 image 48 lies just outside: 48,0 fails in x and 0,48 in
// y, even with --sizes=16 since the point belongs to the largest image. A PNG given directly above
// 256 exits 2; an icon's entry above 256 exits 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliPackRefusals,
    ::testing::Values(
        RefusalCase{"MissingInput", {"out.ico", "a.png", "gone.png"}, 1, "Cannot open file gone.png: No such file or directory"},
        RefusalCase{"FolderInput", {"out.ico", "folder"}, 1, "Cannot open file folder: Is a directory"},
        RefusalCase{"UndecodablePng", {"out.ico", "a.png", "bad.png"}, 1, "bad.png: PNG that does not decode"},
        RefusalCase{"NeitherPngNorIcon", {"out.ico", "notes.txt"}, 1, "notes.txt: not a PNG, icon or cursor file"},
        RefusalCase{"IconImageNotValid", {"out.ico", "broken.ico"}, 1, "broken.ico: image 1: Icon image is not valid"},
        RefusalCase{"SideAbove256", {"out.ico", "a.png", "big.png"}, 2, "big.png: 300 x 300 is above 256 on a side"},
        RefusalCase{"IconImageAbove256", {"out.ico", "big.ico"}, 1,
                    "big.ico: image 1: 300 x 300, above the 256 on a side an entry states"},
        RefusalCase{"HotspotOutsideItsImage", {"out.cur", "far.cur"}, 1,
                    "far.cur: image 1: the hotspot 100,200 lies outside the image, 16 x 16"},
        RefusalCase{"BitmapCutShort", {"out.ico", "a.png", "cut.ico"}, 1,
                    "cut.ico: image 1: bitmap cut short: the file holds 528 of the 1128 bytes its header states"},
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
        RefusalCase{"EndingWithoutAName", {".ico", "a.png"}, 2,
                    "pack writes .ico and .cur files: .ico has no name before its ending"},
        RefusalCase{"EndingWithoutANameInAFolder", {"folder/.CUR", "a.png"}, 2,
                    "pack writes .ico and .cur files: folder/.CUR has no name before its ending"},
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
// The hotspot is a point of the largest image, scaled with it to each size made (2,2 of 48 x 48 is
// 0,0 at 16 x 16); -v says where it ended up in each entry, on stderr when the file goes to stdout.
TEST(CliPack, VerboseSaysEachEntryAndItsHotspot)
{
    TestFolder folder;
    WriteInputs(folder);
    const CliRun cursor = RunCli({"pack", "out.cur", "a.png", "--sizes", "48,32,16", "--hotspot", "2,2", "-v"}, folder.path());
    EXPECT_EQ(cursor.status, 0) << cursor.err;
    // The scaled point is rounded down: 2 x 32 / 48 is 1.33, giving 1,1.
    EXPECT_EQ(cursor.out, "out.cur: 48x48 bmp, hotspot 2,2\nout.cur: 32x32 bmp, hotspot 1,1\n"
                          "out.cur: 16x16 bmp, hotspot 0,0\n");
    EXPECT_EQ(cursor.err, "");
    // With --png-from 32 the 48 x 48 entry is stored as PNG, while the 16 x 16 entry taken from
    // icon.ICO stays a bitmap.
    const CliRun icon = RunCli({"pack", "out.ico", "a.png", "icon.ICO", "--png-from", "32", "--verbose"}, folder.path());
    EXPECT_EQ(icon.status, 0) << icon.err;
    EXPECT_EQ(icon.out, "out.ico: 48x48 png\nout.ico: 16x16 bmp\n");
    RunOptions toFile;
    toFile.stdoutPath = folder / "piped.cur";
    // "-" as OUT writes the cursor to stdout, so the -v line moves to stderr and names standard
    // output; 47,0 is the last column, still inside.
    const CliRun piped = RunCli({"pack", "-", "a.png", "--hotspot=47,0", "-v"}, folder.path(), toFile);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "standard output: 48x48 bmp, hotspot 47,0\n");
}

TEST(CliPack, OtherCommandsReadWhatItWrites)
{
    TestFolder folder;
    WriteFile(folder / "a.png", Square(48));
    const CliRun pack = RunCli({"pack", "app.ico", "a.png", "--sizes", "16,32,48"}, folder.path());
    ASSERT_EQ(pack.status, 0) << pack.err;
    // Without -v a successful pack prints nothing.
    EXPECT_EQ(pack.out, "");
    const CliRun list = RunCli({"list", "app.ico", "--json"}, folder.path());
    EXPECT_EQ(list.status, 0) << list.err;
    // The 48 x 48 entry carries id 3, the third of the sizes given.
    EXPECT_NE(list.out.find(R"({"id": 3, "width": 48, "height": 48, "bits": 32, "format": "bmp")"), std::string::npos)
        << list.out;
    EXPECT_EQ(RunCli({"thumbnail", "-s", "32", "app.ico", "thumb.png"}, folder.path()).status, 0);
    const CliRun extract = RunCli({"extract", "app.ico", "--original", "-o", "."}, folder.path());
    EXPECT_EQ(extract.status, 0) << extract.err;
    // --original copies an icon file's group as stored, so the extract must equal what pack wrote
    // byte for byte.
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
    // The same bytes, read from stdin and written to stdout, must make the same file as when read
    // and written by name.
    EXPECT_EQ(ReadFile(folder / "piped.cur"), ReadFile(folder / "file.cur"));

    // Never a picture onto a terminal; nothing is read first.
    RunOptions terminal;
    terminal.stdoutTerminal = true;
    EXPECT_EQ(RunCli({"pack", "-", "a.png"}, folder.path(), terminal).status, 1);
}

// 256 entries naming one 4 MiB block (a 1024 x 1024 bitmap: its header's extent is what is
// copied): a gigabyte of file from four megabytes of input.
Bytes OneBlockNamed256Times()
{
    const Bytes block = SolidDib(1024, 32, {1, 2, 3});
    // 6 bytes of file header, then 16 per entry: 4102 bytes before the block.
    constexpr size_t Count = 256, Directory = 6 + 16 * Count;
    Bytes file(Directory, 0);
    // Type 1, an icon file, then the count of 256 entries.
    Put16(file, 2, 1);
    Put16(file, 4, Count);
    for (size_t i = 0; i < Count; ++i) {
        const size_t entry = 6 + 16 * i;
        // Each entry states 16 x 16, 1 plane and 32 bits, while the block it names is 1024 wide.
        file[entry] = file[entry + 1] = 16;
        Put16(file, entry + 4, 1);
        Put16(file, entry + 6, 32);
        Put32(file, entry + 8, static_cast<uint32_t>(block.size()));
        // Every entry points at the same offset and length, so 256 copies of about 4 MiB make the
        // gigabyte.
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
    // The address-space limit is set only outside AddressSanitizer, which cannot run under one.
    limited.memoryLimit = 64u << 20;
#endif
    const CliRun run = RunCli({"pack", "out.ico", "many.ico"}, folder.path(), limited);
    EXPECT_EQ(run.status, 1);
    // Refused from the stated sizes, before anything is written: only the input remains.
    EXPECT_EQ(run.err, "brisvane-cli: many.ico: the file would be above 256 MiB\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"many.ico"});
}

// Hundreds of inputs of a 1024 x 1024 PNG of a few kilobytes, 4 MiB of pixels each: what they
// cost is known from their headers, so each run either makes its file within a small address
// space or is refused before any picture is decoded.
struct ManyPicturesCase {
    const char* name;
    // How many times huge.png is named on the command line.
    size_t inputs;
    // Whether --sizes 16 is added, making one 16-wide image of the inputs.
    bool toSizes;
    int status;
    std::string err;
};

void PrintTo(const ManyPicturesCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliPackMany : public ::testing::TestWithParam<ManyPicturesCase> {};

TEST_P(CliPackMany, Bounded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
    const ManyPicturesCase& c = GetParam();
    TestFolder folder;
    // One colour over 1024 x 1024 compresses to a few kilobytes, while decoded it takes 4 MiB.
    WriteFile(folder / "huge.png", MakePng(1024, 1024, [](int, int) { return 0xFF204080u; }));
    std::vector<std::string> args = Joined({"pack", "out.ico"}, ManyTimes("huge.png", c.inputs));
    if (c.toSizes)
        args.insert(args.end(), {"--sizes", "16"});
    RunOptions limited;
    // 96 MiB holds a few decoded pictures at a time but never hundreds.
    limited.memoryLimit = 96u << 20;
    const CliRun run = RunCli(args, folder.path(), limited);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status == 0) {
        const Bytes written = ReadFile(folder / "out.ico");
        ASSERT_GE(written.size(), 8u);
        // Whatever the number of inputs, the file holds one entry, and its first width byte is 16.
        EXPECT_EQ(Get16(written, 4), 1u); // one image
        EXPECT_EQ(written[6], 16);
    } else {
        // A refused run leaves no output and no temporary.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"huge.png"});
    }
}

// As given, 300 inputs break the 256-entry count and exit 2 with the usage hint; 65 stay within
// the count, but 65 x 4 MiB is 260 MiB decoded, above 256, and exit 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliPackMany,
    ::testing::Values(
        ManyPicturesCase{"ThreeHundredToOneSize", 300, true, 0, ""},
        ManyPicturesCase{"SixHundredToOneSize", 600, true, 0, ""},
        ManyPicturesCase{"ThreeHundredAsGiven", 300, false, 2,
                         "brisvane-cli: huge.png: 300 images, above the 256 a file holds\nTry 'brisvane-cli --help'.\n"},
        ManyPicturesCase{"SixtyFiveAsGiven", 65, false, 1,
                         "brisvane-cli: huge.png: the pictures would be above 256 MiB decoded\n"}),
    [](const ::testing::TestParamInfo<ManyPicturesCase>& info) { return std::string(info.param.name); });

TEST(CliPack, ReplacesAnEarlierFileWhole)
{
    TestFolder folder;
    WriteFile(folder / "a.png", Square(16));
    // Larger than the new file, so a file overwritten in place would keep a tail of these bytes.
    WriteFile(folder / "out.ico", Bytes(100000, 0x55));
    ASSERT_EQ(RunCli({"pack", "out.ico", "a.png"}, folder.path()).status, 0);
    const Bytes written = ReadFile(folder / "out.ico");
    // 6 header bytes, one 16-byte entry, a 40-byte bitmap header, 1024 bytes of 16 x 16 pixels at
    // 4 bytes and 64 of mask: 1150 bytes.
    EXPECT_EQ(written.size(), 6u + 16 + 40 + 16 * 16 * 4 + 16 * 4);
    // The replacement leaves no temporary beside the output.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.png", "out.ico"}));
}

} // namespace
} // namespace brisvane
