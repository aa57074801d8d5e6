// What brisvane-cli says when something goes wrong: nothing half written on standard output,
// each message under the file it is about and counted under its heading, a bound named as a
// bound, and no more than a stated number of lines about the icons of one file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;
using namespace clitest;

// A PNG block whose stored bytes run on for 24 MiB past its end: reading it needs more memory
// than RunOptions::memoryLimit below leaves.
Bytes HugePng()
{
    Bytes png = MakePng(48, 48, [](int, int) { return 0xFF00FF00u; });
    png.resize(png.size() + (24u << 20));
    return png;
}

constexpr rlim_t MemoryLimit = 16u << 20;

// AddressSanitizer reserves terabytes of address space at start: under it a program cannot run
// with an address-space limit at all, so those cases are left to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryLimitsApply = false;
#else
constexpr bool MemoryLimitsApply = true;
#endif

RunOptions UnderMemoryLimit()
{
    RunOptions options;
    options.memoryLimit = MemoryLimit;
    return options;
}

// Group 0 a small bitmap, group 1 the huge PNG.
Bytes HugeSecondGroup()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}},
                   {FixtureName{2, {}}, {Entry(HugePng(), 2, 48, 48)}}})
        .bytes;
}

// 48 groups whose names are 65 535 control characters: 393 KB of JSON each, more than the memory
// limit all together. An image is described from its header alone, so names are what a listing
// can still grow by.
Bytes LongNamedGroups()
{
    std::vector<GroupResource> groups;
    for (char16_t last = 1; last <= 48; ++last) {
        std::u16string name(65535, u'\x01');
        name.back() = last;
        groups.push_back({FixtureName{0, name}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}});
    }
    return MakePe(groups).bytes;
}

// One group naming the same 1 MiB image 65 times: as an icon file, more than 64 MiB.
Bytes GroupAboveTheBound()
{
    // 65 images of 1 MiB each: an image named again is written once, so they must differ.
    std::vector<IconEntry> entries;
    for (uint16_t id = 1; id <= 65; ++id)
        entries.push_back(Entry(Bytes(1u << 20, 0x5A), id));
    return MakePe({{FixtureName{1, {}}, entries}}).bytes;
}

// A library whose group directory claims 99 named entries besides its one numbered group, none
// of them a readable icon: the one group there is names an image that is not. (Such a file of a
// few kilobytes can claim 131070.)
Bytes EmptyGroupFlood()
{
    PeFile pe = MakePe({{FixtureName{1, {}}, {Entry({}, 1)}}});
    Put16(pe.bytes, pe.groupNameEntries - 4, 99);
    return pe.bytes;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// A JSON listing larger than the memory limit: written as it is made, it runs in the memory of one
// group, and is the same listing as without the limit. (Made whole first, it ran out of memory.)
TEST(CliMessages, ALargeJsonListingRunsUnderAMemoryLimit)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    TestFolder folder;
    WriteFile(folder / "big.dll", LongNamedGroups());
    const std::vector<std::string> args{"list", "--json", "big.dll"};
    const CliRun whole = RunCli(args, folder.path());
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_GT(whole.out.size(), size_t{MemoryLimit});
    const CliRun limited = RunCli(args, folder.path(), UnderMemoryLimit());
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.err, "");
    EXPECT_TRUE(limited.out == whole.out) << "the listings differ";
}

// A PNG whose 24 MiB text chunk stands before its pixels: a comment no picture needs, which libpng
// would take whole into memory.
Bytes PngWithHugeComment()
{
    Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    text.resize(text.size() + (24u << 20), 'x');
    return MakeRawPng(2, 1, 8, 2, {0, 0, 0, 255, 255, 255}, {{"tEXt", text}});
}

TEST(CliMessages, APngsCommentsCostNothing)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    TestFolder folder;
    WriteFile(folder / "commented.png", PngWithHugeComment());
    // Scaled, so decoded: at its own size it would be written as stored, comment and all.
    const CliRun run = RunCli({"thumbnail", "-s", "1", "commented.png", "thumb.png"}, folder.path(), UnderMemoryLimit());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder / "thumb.png").empty(), false);
}

// Tens of thousands of numbered groups sharing one image: a plain listing of about a megabyte.
Bytes ManyGroups()
{
    std::vector<GroupResource> groups;
    for (uint16_t id = 1; id <= 60000; ++id)
        groups.push_back({FixtureName{id, {}}, {Entry(SolidDib(16, 16, {0, 0, 255}), 1, 16, 16)}});
    return MakePe(groups).bytes;
}

// Whatever the memory, the plain listing is written whole or not at all: its text growing past
// what is left must end the command, never cut the listing short with status 0.
TEST(CliMessages, APlainListingIsWholeOrNothingAtAnyMemoryLimit)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    TestFolder folder;
    WriteFile(folder / "many.dll", ManyGroups());
    const std::vector<std::string> args{"list", "many.dll"};
    const CliRun whole = RunCli(args, folder.path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_GT(whole.out.size(), 900000u);
    int cut = 0;
    for (rlim_t limit = 4u << 20; limit <= MemoryLimit; limit += 512u << 10) {
        SCOPED_TRACE(limit);
        RunOptions options;
        options.memoryLimit = limit;
        const CliRun run = RunCli(args, folder.path(), options);
        if (run.status == 0) {
            // Not EXPECT_EQ: a diff of two megabyte texts takes minutes.
            EXPECT_TRUE(run.out == whole.out) << run.out.size() << " bytes of " << whole.out.size();
        } else {
            ++cut;
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_GT(cut, 0); // some limit is too small for the listing
}

// A failure while the source is read names the source; one while the output is written names
// the output.
TEST(CliMessages, ThumbnailFailuresNameTheirFile)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    TestFolder folder;
    WriteFile(folder / "big.ico", MakeIco({Entry(HugePng(), 1, 48, 48)}));
    // A 128 x 128 picture of noise, copied as stored: far more than 1024 bytes.
    WriteFile(folder / "noise.ico", MakeIco({Entry(MakePng(128, 128, [](int x, int y) {
                                                       return 0xFF000000u | (static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u >> 8);
                                                   }),
                                                   1, 128, 128)}));
    RunOptions tinyFiles;
    tinyFiles.fileSizeLimit = 1024; // still room for the message on stderr
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        std::string err;
    } cases[] = {
        {{"thumbnail", "big.ico", "a.png"}, UnderMemoryLimit(), "brisvane-cli: big.ico: Out of memory\n"},
        {{"thumbnail", "-s", "256", "noise.ico", "b.png"}, tinyFiles,
         "brisvane-cli: b.png: Stream write error: File too large\n"},
    };
    for (const auto& c : cases) {
        if (c.options.memoryLimit != RLIM_INFINITY && !MemoryLimitsApply)
            continue;
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.ico", "noise.ico"}));
}

// A failure the system gave a reason for says it after the message, as other tools do: the name
// too long, the folder given as a file, the disk full (a file-size limit here: the same failed
// write), an output that is a link leading back to itself or to a device.
TEST(CliMessages, FailuresSayWhyTheSystemRefused)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    mkdir((folder / "sub").c_str(), 0755);
    const std::string base(250, 'a');
    WriteFile(folder / (base + ".dll"), MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}}}).bytes);
    WriteFile(folder / "red.ico", MakeIco({Entry(SolidDib(32, 24, {255, 0, 0}), 1)}));
    ASSERT_EQ(symlink("loop1.ico", (folder / "loop1.ico").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", (folder / "full.bmp").c_str()), 0);
    RunOptions tinyFiles;
    tinyFiles.fileSizeLimit = 1024;
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        std::string err;
    } cases[] = {
        {{"extract", base + ".dll", "-o", "o"}, {},
         "brisvane-cli: Cannot create file o/" + base + "$0.ico: File name too long\n"},
        {{"convert", "sub"}, {}, "brisvane-cli: Cannot open file sub: Is a directory\n"},
        {{"thumbnail", "red.ico", "sub"}, {}, "brisvane-cli: Cannot create file sub: Is a directory\n"},
        {{"convert", "red.ico", "-o", "o/red.bmp"}, tinyFiles, "brisvane-cli: o/red.bmp: Stream write error: File too large\n"},
        {{"pack", "loop1.ico", "red.ico"}, {}, "brisvane-cli: Cannot create file loop1.ico: Too many levels of symbolic links\n"},
        {{"thumbnail", "red.ico", "loop1.ico"}, {}, "brisvane-cli: Cannot create file loop1.ico: Too many levels of symbolic links\n"},
        {{"convert", "red.ico", "-o", "full.bmp"}, {}, "brisvane-cli: Cannot create file full.bmp: not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(NamesIn(folder / "o"), std::vector<std::string>{});
}

// A slip a newcomer makes is answered with what to type instead: the program's icons extracted
// before they are converted, the single-file command for a file, the tree command for a folder.
TEST(CliMessages, SlipsAreAnsweredWithWhatToDo)
{
    TestFolder folder;
    mkdir((folder / "sub").c_str(), 0755);
    WriteFile(folder / "lib.dll", MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}}}).bytes);
    WriteFile(folder / "red.ico", MakeIco({Entry(SolidDib(32, 24, {255, 0, 0}), 1)}));
    const std::string usage = "\nTry 'brisvane-cli --help'.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"convert", "lib.dll"}, 1,
         "brisvane-cli: lib.dll: Icon image is not valid: lib.dll is a Windows program, not an icon file: extract its "
         "icons first\n"},
        {{"extract-tree", "nowhere"}, 1, "brisvane-cli: nowhere: No such file or directory\n"},
        {{"convert-tree", "nowhere/", "-o", "sub"}, 1, "brisvane-cli: nowhere/: No such file or directory\n"},
        {{"extract-tree", "lib.dll/x"}, 1, "brisvane-cli: lib.dll/x: Not a directory\n"},
        {{"extract-tree", "lib.dll"}, 1, "brisvane-cli: lib.dll is not a folder: use extract lib.dll\n"},
        {{"convert-tree", "red.ico", "-o", "sub"}, 1, "brisvane-cli: red.ico is not a folder: use convert red.ico\n"},
        {{"extract", "sub"}, 2, "brisvane-cli: sub is a folder: use extract-tree sub" + usage},
        {{"list", "sub"}, 2, "brisvane-cli: sub is a folder: list takes files (list sub/*.exe sub/*.dll)" + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"lib.dll", "red.ico", "sub"}));
    EXPECT_EQ(NamesIn(folder / "sub"), std::vector<std::string>{});
}

// list and thumbnail report a file's groups as extract does, the first 20 and then how many
// more: -v shows them all there too.
TEST(CliMessages, ListAndThumbnailTakeVerboseForTheLinesTheyCut)
{
    TestFolder folder;
    WriteFile(folder / "flood.dll", EmptyGroupFlood());
    std::vector<GroupResource> groups;
    for (uint16_t id = 1; id <= 25; ++id)
        groups.push_back({FixtureName{id, {}}, {Entry(SolidDib(16, 4, {0, 0, 255}), 1, 16, 16)}});
    WriteFile(folder / "many.dll", MakePe(groups).bytes);
    const struct {
        std::vector<std::string> args;
        size_t lines;
        std::string last;
    } cases[] = {
        {{"list", "flood.dll"}, 21, "brisvane-cli: flood.dll: ... and 80 more (-v lists them all)"},
        {{"list", "-v", "flood.dll"}, 100, "brisvane-cli: flood.dll: icon 99: no readable image"},
        {{"list", "--lang", "0x407", "many.dll"}, 22, "brisvane-cli: many.dll: no icon group in language 1031 (0x0407)"},
        {{"list", "--verbose", "--lang", "0x407", "many.dll"}, 26,
         "brisvane-cli: many.dll: no icon group in language 1031 (0x0407)"},
        {{"thumbnail", "-v", "--lang", "0x407", "many.dll", "t.png"}, 26,
         "brisvane-cli: many.dll: no icon group in language 1031 (0x0407)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines = Lines(run.err);
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        EXPECT_EQ(lines.size(), c.lines) << run.err;
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.last);
    }
}

// An animated cursor of one cursor frame and 200 000 empty ones, 1.6 MB: kept frame by frame,
// they take far more memory than the limit leaves.
Bytes FrameFlood()
{
    CursorEntry arrow;
    arrow.block = SolidDib(32, 4, {0, 0, 255});
    arrow.hotspotX = arrow.hotspotY = 3;
    arrow.bitCount = 4;
    AniContents form;
    form.frames.assign(200000, Bytes{});
    form.frames[0] = MakeCur({arrow});
    return MakeAni(form);
}

// The thumbnail and the PNG export need the frame shown first alone, whatever the frames after
// it; the original is copied as stored; the listing refuses frames above its limit, as it
// refuses a group above 256 entries.
TEST(CliMessages, AFloodOfFramesCostsNoMoreThanTheFrameShown)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "flood.ani", FrameFlood());
    const struct {
        std::vector<std::string> args;
        std::string out; // or what it holds, for the listing
    } cases[] = {
        {{"thumbnail", "flood.ani", "t.png"}, ""},
        {{"extract", "flood.ani", "--png", "-o", "o"}, "flood.ani: 1 animation, 1 written, 0 saves failed, 0 unreadable\n"},
        {{"extract", "flood.ani", "--original", "-o", "o"},
         "flood.ani: 1 animation, 1 written, 0 saves failed, 0 unreadable\n"},
        {{"list", "--json", "flood.ani"},
         "\"frameImages\": null, \"skippedFrames\": null, \"droppedSteps\": null, "
         "\"error\": \"animation of 200000 frames, above the limit of 4096\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), UnderMemoryLimit());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        if (c.args[0] == "list")
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        else
            EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(NamesIn(folder / "o"), (std::vector<std::string>{"flood$0.ani", "flood$0.png"}));
    EXPECT_EQ(ReadFile(folder / "o/flood$0.ani"), ReadFile(folder / "flood.ani"));
    EXPECT_EQ(ReadFile(folder / "o/flood$0.png"), ReadFile(folder / "t.png"));
}

// In the exports, an icon the source cannot give is the source's failure and counts as
// unreadable; a group above the icon file's bound says so.
TEST(CliMessages, ExportFailuresOfTheSourceNameTheSource)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "big.dll", HugeSecondGroup());
    WriteFile(folder / "tree/wide.dll", GroupAboveTheBound());
    const std::string bound = "brisvane-cli: tree/wide.dll: icon 0: group larger than 64 MiB\n";
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        std::string outStart;
        std::string err;
    } cases[] = {
        {{"extract", "big.dll", "--png", "-o", "out"}, UnderMemoryLimit(),
         "big.dll: 2 icons, 1 written, 0 saves failed, 1 unreadable\n", "brisvane-cli: big.dll: icon 1: Out of memory\n"},
        {{"extract", "big.dll", "--original", "-o", "out"}, UnderMemoryLimit(),
         "big.dll: 2 icons, 1 written, 0 saves failed, 1 unreadable\n", "brisvane-cli: big.dll: icon 1: Out of memory\n"},
        {{"extract", "tree/wide.dll", "--original", "-o", "out"}, {},
         "tree/wide.dll: 1 icon, 0 written, 0 saves failed, 1 unreadable\n", bound},
        {{"extract-tree", "tree", "--original", "-o", "out"}, {},
         "tree: 1 files scanned, 1 with icons, 0 icons written, 0 replaced an earlier one of this run, "
         "0 saves failed, 1 unreadable\n",
         bound},
    };
    for (const auto& c : cases) {
        if (c.options.memoryLimit != RLIM_INFINITY && !MemoryLimitsApply)
            continue;
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(run.err, c.err);
    }
}

// Per input file, the first lines about its icons and then how many more; -v shows them all.
// The counts in the summary are whole either way.
TEST(CliMessages, LinesAboutIconsStopAtTwentyAFile)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "tree/flood.dll", EmptyGroupFlood());
    WriteFile(folder / "tree/more.dll", EmptyGroupFlood());
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;
        const char* what;
    } cases[] = {
        {{"extract", "tree/flood.dll", "-o", "out"}, {"tree/flood.dll"}, "no readable image"},
        {{"extract", "tree/flood.dll", "--png", "-o", "out"}, {"tree/flood.dll"}, "no image to write"},
        {{"extract-tree", "tree", "-o", "out"}, {"tree/flood.dll", "tree/more.dll"}, "no readable image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("0 saves failed, " + std::to_string(100 * c.files.size()) + " unreadable"),
                  std::string::npos)
            << run.out;
        std::vector<std::string> expected;
        for (const std::string& file : c.files) {
            for (int index = 0; index < 20; ++index)
                expected.push_back("brisvane-cli: " + file + ": icon " + std::to_string(index) + ": " + c.what);
            expected.push_back("brisvane-cli: " + file + ": ... and 80 more (-v lists them all)");
        }
        std::vector<std::string> lines = Lines(run.err);
        std::sort(lines.begin(), lines.end()); // the walk's order of the two files is the folder's
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);

        std::vector<std::string> verbose = c.args;
        verbose.push_back("-v");
        const CliRun all = RunCli(verbose, folder.path());
        EXPECT_EQ(all.status, 1);
        EXPECT_EQ(Lines(all.err).size(), 100 * c.files.size());
        const std::string last = Lines(all.err).back();
        EXPECT_EQ(last.substr(last.find(": icon ")), std::string(": icon 99: ") + c.what);
    }
}

// Names from outside (file names, resource names, the words typed) may hold line breaks,
// terminal commands and bytes that are no UTF-8: each human-readable line shows them escaped, as
// ls -b does, so that a record stays one line and the terminal does only what the program says;
// Chinese names print as they are, and JSON keeps its own escaping.
TEST(CliMessages, OutsideNamesShowTheirControlBytesEscaped)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    mkdir((folder / "tree").c_str(), 0755);
    const Bytes red = MakePe({{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16)}}}).bytes;
    WriteFile(folder / "a\nb\x1b[31m.dll", red);
    WriteFile(folder / "\xff\xe5\x9b\xbe\xe6\xa0\x87.dll", red); // a stray byte, then 图标
    WriteFile(folder / "back\\slash.dll", red);
    WriteFile(folder / "tree/t\n.dll", red);
    WriteFile(folder / "named.dll",
              MakePe({{FixtureName{0, u"A\nB\x1b[31mF"}, {Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16)}}}).bytes);
    const std::string broken = "a\\nb\\033[31m";
    const std::string stray = "\\377\xe5\x9b\xbe\xe6\xa0\x87";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"extract", "a\nb\x1b[31m.dll", "-o", "o", "-v"}, 0,
         "o/" + broken + "$0.ico <- " + broken + ".dll\n" + broken +
             ".dll: 1 icon, 1 written, 0 saves failed, 0 unreadable\n",
         ""},
        {{"extract", "back\\slash.dll", "-o", "o", "-v"}, 0,
         "o/back\\\\slash$0.ico <- back\\\\slash.dll\n"
         "back\\\\slash.dll: 1 icon, 1 written, 0 saves failed, 0 unreadable\n",
         ""},
        {{"list", "a\nb\x1b[31m.dll", "\xff\xe5\x9b\xbe\xe6\xa0\x87.dll"}, 0,
         broken + ".dll: 1\n" + broken + ".dll: 0\t16\t16\t4\tbmp\n" + stray + ".dll: 1\n" + stray +
             ".dll: 0\t16\t16\t4\tbmp\n",
         ""},
        {{"list", "gone\n\x1b[2J.dll"}, 1, "",
         "brisvane-cli: Cannot open file gone\\n\\033[2J.dll: No such file or directory\n"},
        {{"list", "named.dll", "--lang", "2052"}, 1, "",
         "brisvane-cli: named.dll: icon 0: group A\\nB\\033[31mF has no language 2052 (0x0804), skipped\n"
         "brisvane-cli: named.dll: no icon group in language 2052 (0x0804)\n"},
        {{"list", "named.dll", "--group", "A\nB\x1b[31mG"}, 1, "",
         "brisvane-cli: named.dll: no icon group A\\nB\\033[31mG\n"},
        {{"extract", "named.dll", "--bogus\x1b[31m"}, 2, "",
         "brisvane-cli: unknown option --bogus\\033[31m\nTry 'brisvane-cli --help'.\n"},
        {{"extract-tree", "tree", "-o", "o", "-v"}, 0,
         "o/t\\n$0.ico <- tree/t\\n.dll\ntree: 1 files scanned, 1 with icons, 1 icons written, 0 replaced an earlier "
         "one of this run, 0 saves failed, 0 unreadable\ntree: 0 folders not entered (0 hidden, 0 read-only, 0 links, "
         "0 mount points), 0 not listed\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    const CliRun json = RunCli({"list", "named.dll", "--json"}, folder.path());
    EXPECT_NE(json.out.find(R"("name": "A\u000aB\u001b[31mF")"), std::string::npos) << json.out;
}

// What real trees and downloads meet, said as what it is: cursor files an icon walk by content
// passes over, named with the options that take them; an input to pack cut short, with what was
// short; a JSON listing that shows groups it could not read, whole and valid on standard output,
// and the status 1 that the plain listing gives for them, with the same lines on stderr.
TEST(CliMessages, WhatRealFilesMeetIsSaidAsItIs)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    mkdir((folder / "tree").c_str(), 0755);
    CursorEntry arrow;
    arrow.block = SolidDib(32, 1, {0, 0, 0});
    AniContents spin;
    spin.frames = {MakeCur({arrow}), MakeCur({arrow})};
    WriteFile(folder / "tree/arrow.cur", MakeCur({arrow}));
    WriteFile(folder / "tree/spin.ani", MakeAni(spin));
    WriteFile(folder / "tree/lib.dll", MakePe({{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16)}}}).bytes);
    WriteFile(folder / "short.ico", Bytes{0, 0, 1, 0, 7, 0, 16, 16});
    Bytes past = MakeIco({Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16)});
    Put32(past, 6 + 12, 5000);
    WriteFile(folder / "past.ico", past);
    Bytes png = MakePng(16, 16, [](int, int) { return 0xFF0000FFu; });
    png.resize(png.size() - 20); // cut in its image data
    WriteFile(folder / "cut.png", png);
    // gdk-pixbuf's test files fail/bug778204.ico, a cursor file, and its icon file twin: 8 bytes
    // claiming 79 images.
    WriteFile(folder / "bug778204.ico", Bytes{0, 0, 2, 0, 0x4F, 0, 0x4F, 0x16});
    WriteFile(folder / "claims79.ico", Bytes{0, 0, 1, 0, 0x4F, 0, 0x4F, 0x16});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"extract-tree", "--any-name", "tree", "-o", "o"}, 0,
         "tree: 3 files scanned, 3 read by content, 0 not Windows executables or icon files, 2 cursor files (take them "
         "with --cursors / --animated), 1 with icons, 1 icons written, 0 replaced an earlier one of this run, 0 saves "
         "failed, 0 unreadable\n"
         "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n",
         ""},
        {{"pack", "o/a.ico", "short.ico"}, 1, "",
         "brisvane-cli: short.ico: cut short: its directory of 7 entries takes 118 bytes, the file has 8\n"},
        {{"pack", "o/a.ico", "past.ico"}, 1, "",
         "brisvane-cli: past.ico: image 1: cut short: its data starts at byte 5000, the file has " +
             std::to_string(past.size()) + "\n"},
        {{"pack", "o/a.ico", "cut.png"}, 1, "",
         "brisvane-cli: cut.png: PNG cut short: its " + std::to_string(png.size()) +
             " bytes end before its IEND chunk\n"},
        {{"list", "--json", "bug778204.ico"}, 1,
         "[\n {\"type\": \"cursor\", \"index\": 0, \"name\": null, \"language\": null, \"images\": null}\n]\n",
         "brisvane-cli: bug778204.ico: cursor 0: no readable image\n"},
        {{"list", "--json", "claims79.ico"}, 1,
         "[\n {\"index\": 0, \"name\": null, \"language\": null, \"images\": null, \"languages\": "
         "[{\"language\": 0, \"images\": null}]}\n]\n",
         "brisvane-cli: claims79.ico: icon 0: no readable image\n"},
        {{"list", "claims79.ico"}, 1, "1\n0\tnone\n", "brisvane-cli: claims79.ico: icon 0: no readable image\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(NamesIn(folder / "o"), (std::vector<std::string>{"lib$0.ico"}));
}

} // namespace
} // namespace brisvane
