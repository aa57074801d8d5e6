// Cursors and animated cursors through brisvane-cli: executables' cursor groups written as cursor
// files with their hotspots, animated resources as stored or as the frame shown first, cursor and
// animated cursor files as inputs, their JSON, and hostile animated cursors.
#include <algorithm>
#include <fstream>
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

CursorEntry Cursor(uint16_t id, uint16_t side, uint16_t x, uint16_t y, Rgb color = {0, 0, 0})
{
    CursorEntry e;
    e.block = SolidDib(side, 1, color);
    e.id = id;
    e.width = e.height = side;
    e.hotspotX = x;
    e.hotspotY = y;
    return e;
}

// Three frames of 32, 16 and 48 pixels, shown in the order the sequence gives.
AniContents Frames(std::vector<uint32_t> sequence = {})
{
    AniContents form;
    form.frames = {MakeCur({Cursor(1, 32, 2, 2)}), MakeCur({Cursor(1, 16, 3, 3)}), MakeCur({Cursor(1, 48, 4, 4)})};
    form.sequence = std::move(sequence);
    return form;
}

// One frame, shown alone.
AniContents OneFrame(Bytes frame)
{
    AniContents form;
    form.frames = {std::move(frame)};
    return form;
}

const std::vector<CursorEntry> Pointer = {Cursor(1, 32, 5, 6), Cursor(2, 48, 24, 25, {255, 255, 255})};

PeOptions CursorOptions()
{
    PeOptions options;
    options.cursorGroups = {{FixtureName{100, {}}, Pointer}, {FixtureName{0, u"ARROW"}, {Cursor(3, 16, 0, 15)}}};
    options.resources = {{21, FixtureName{7, {}}, MakeAni(Frames({1, 0}))}, {22, FixtureName{0, u"SPIN"}, MakeAni(Frames())}};
    return options;
}

Bytes CursorLibrary()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {1, 2, 3}))}}}, CursorOptions()).bytes;
}

Bytes CursorLibrary16()
{
    // Aligned by 4, which the cursor resources fill: no padding after an image.
    return MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {1, 2, 3}))}}}, 2, CursorOptions().cursorGroups);
}

uint32_t PngWidth(const Bytes& png)
{
    return png.size() < 24 ? 0 : static_cast<uint32_t>(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]);
}

// --cursors --original writes a cursor file: type 2, each entry holding its image's hotspot where
// an icon's hold planes and bit count, and the size of the image alone (an executable's cursor
// resource holds 4 bytes of hotspot in front of it), pointing at the image's bytes.
TEST(CliCursors, CursorGroupsBecomeCursorFilesWithTheirHotspots)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", CursorLibrary());
    WriteFile(folder / "lib16.exe", CursorLibrary16());
    WriteFile(folder / "p.cur", MakeCur(Pointer));
    // Wine's resource compiler stores a cursor's height once, not doubled: the file takes the
    // image's own size.
    PeOptions wine;
    wine.cursorGroups = {{FixtureName{100, {}}, Pointer}};
    for (CursorEntry& entry : wine.cursorGroups[0].entries)
        entry.height /= 2;
    WriteFile(folder / "wine.dll", MakePe({}, wine).bytes);
    mkdir((folder / "o").c_str(), 0755);
    const struct {
        std::vector<std::string> args;
        std::string written; // the first group's file
    } cases[] = {
        {{"extract", "--cursors", "--original", "wine.dll", "-o", "o"}, "o/wine$0.cur"},
        {{"extract", "--cursors", "--original", "lib.dll", "-o", "o"}, "o/lib$0.cur"},
        {{"extract", "--cursors", "--original", "lib16.exe", "-o", "o"}, "o/lib16$0.cur"},
        {{"extract", "--original", "p.cur", "-o", "o"}, "o/p$0.cur"},
        {{"extract", "--cursors", "--original", "--group", "100", "lib.dll", "-o", "-"}, ""},
        {{"extract-tree", ".", "--cursors", "--original", "-o", "o"}, "o/lib$0.cur"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        const Bytes file = c.written.empty() ? Bytes(run.out.begin(), run.out.end()) : ReadFile(folder / c.written);
        ASSERT_GE(file.size(), 6u + 16 * Pointer.size());
        EXPECT_EQ(Get16(file, 2), 2);
        ASSERT_EQ(Get16(file, 4), Pointer.size());
        for (size_t i = 0; i < Pointer.size(); ++i) {
            const size_t entry = 6 + 16 * i;
            EXPECT_EQ(file[entry], Pointer[i].width);
            EXPECT_EQ(file[entry + 1], Pointer[i].height);
            EXPECT_EQ(Get16(file, entry + 4), Pointer[i].hotspotX);
            EXPECT_EQ(Get16(file, entry + 6), Pointer[i].hotspotY);
            ASSERT_EQ(Get32(file, entry + 8), Pointer[i].block.size());
            const size_t at = Get32(file, entry + 12);
            ASSERT_LE(at + Pointer[i].block.size(), file.size());
            EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + Pointer[i].block.size()), Pointer[i].block);
        }
    }
    EXPECT_TRUE(std::ifstream(folder / "o/lib$1.cur").good()); // ARROW, by name
}

// A cursor whose image is a stored palette PNG with a text chunk, alone and as an animation's frame.
const Bytes PalettePng = MakePngOfLayout(24, 24, {3, 4, false});

Bytes PngCursorLibrary()
{
    const CursorEntry png{PalettePng, 3, 4, 1, 24, 24, 32};
    PeOptions options;
    options.cursorGroups = {{FixtureName{100, {}}, {png}}};
    options.resources = {{21, FixtureName{7, {}}, MakeAni(OneFrame(MakeCur({png})))}};
    return MakePe({}, options).bytes;
}

// --png takes a cursor group's largest image (or --size N), an animation's frame shown first: the
// first step's frame, whatever the frames' stored order; --animated --original, the file as stored.
// A stored PNG at its own size is written as stored.
TEST(CliCursors, PngsAndAnimationsAsStored)
{
    TestFolder folder;
    WriteFile(folder / "pnglib.dll", PngCursorLibrary());
    WriteFile(folder / "png.ani", MakeAni(OneFrame(MakeCur({{PalettePng, 3, 4, 1, 24, 24, 32}}))));
    WriteFile(folder / "lib.dll", CursorLibrary());
    WriteFile(folder / "seq.ani", MakeAni(Frames({2, 0})));
    WriteFile(folder / "plain.ani", MakeAni(Frames()));
    WriteFile(folder / "p.cur", MakeCur(Pointer));
    mkdir((folder / "o").c_str(), 0755);
    const struct {
        std::vector<std::string> args;
        std::string written;
        uint32_t width; // of the PNG; 0: the bytes are `stored`
        Bytes stored;
    } cases[] = {
        {{"extract", "--cursors", "--png", "lib.dll"}, "lib$0.png", 48, {}},
        {{"extract", "--cursors", "--png", "--size", "32", "lib.dll"}, "lib$0.png", 32, {}},
        {{"extract", "--png", "p.cur"}, "p$0.png", 48, {}},
        {{"extract", "--animated", "--png", "lib.dll"}, "lib$0.png", 16, {}},  // steps 1, 0
        {{"extract", "--animated", "--png", "lib.dll"}, "lib$1.png", 32, {}},  // no steps: frame 0
        {{"extract", "--png", "seq.ani"}, "seq$0.png", 48, {}},
        {{"extract", "--animated", "--original", "lib.dll"}, "lib$0.ani", 0, MakeAni(Frames({1, 0}))},
        {{"extract", "--animated", "--original", "lib.dll", "--group", "SPIN"}, "lib$1.ani", 0, MakeAni(Frames())},
        {{"extract", "--original", "plain.ani"}, "plain$0.ani", 0, MakeAni(Frames())},
        {{"thumbnail", "seq.ani", "t.png"}, "t.png", 48, {}},
        {{"thumbnail", "-s", "24", "p.cur", "t.png"}, "t.png", 24, {}},
        {{"extract", "--cursors", "--png", "pnglib.dll"}, "pnglib$0.png", 0, PalettePng},
        {{"extract", "--animated", "--png", "pnglib.dll"}, "pnglib$0.png", 0, PalettePng},
        {{"extract", "--png", "png.ani"}, "png$0.png", 0, PalettePng},
        {{"thumbnail", "png.ani", "t.png"}, "t.png", 0, PalettePng},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        std::vector<std::string> args = c.args;
        if (args[0] == "extract")
            args.insert(args.end(), {"-o", "o"});
        const CliRun run = RunCli(args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        const Bytes file = ReadFile(folder / (args[0] == "extract" ? "o/" + c.written : c.written));
        if (c.width)
            EXPECT_EQ(PngWidth(file), c.width);
        else
            EXPECT_EQ(file, c.stored);
    }
}

// list --json --cursors and --animated describe them in arrays of their own; a cursor or
// animated cursor file is described so without being asked. The icon groups' JSON is untouched.
TEST(CliCursors, ListJsonDescribesCursorsAndAnimations)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", CursorLibrary());
    WriteFile(folder / "seq.ani", MakeAni(Frames({2, 0})));
    WriteFile(folder / "p.cur", MakeCur(Pointer));
    const std::string pointer = "\"images\": [{\"id\": 1, \"width\": 32, \"height\": 32, \"bits\": 1, \"format\": \"bmp\", "
                                "\"size\": 304, \"hotspot\": {\"x\": 5, \"y\": 6}}, {\"id\": 2, \"width\": 48, "
                                "\"height\": 48, \"bits\": 1, \"format\": \"bmp\", \"size\": 816, \"hotspot\": {\"x\": 24, "
                                "\"y\": 25}}]}";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"list", "--json", "--cursors", "--group", "#1", "lib.dll"},
         "[\n {\"type\": \"cursor\", \"index\": 0, \"name\": 100, \"language\": 1033, " + pointer + "\n]\n"},
        {{"list", "--json", "p.cur"}, "[\n {\"type\": \"cursor\", \"index\": 0, \"name\": 1, \"language\": 0, " +
                                           pointer + "\n]\n"},
        {{"list", "--json", "--animated", "--group", "SPIN", "lib.dll"},
         "[\n {\"type\": \"animated-icon\", \"index\": 1, \"name\": \"SPIN\", \"language\": 1033, \"frames\": 3, "
         "\"steps\": 3, \"rate\": 10, \"sequence\": [0, 1, 2], \"rates\": [10, 10, 10], \"frameImages\": [{\"frame\": "
         "0, \"images\": [{\"id\": 1, \"width\": 32, \"height\": 32, \"bits\": 1, \"format\": \"bmp\", \"size\": 304, "
         "\"hotspot\": {\"x\": 2, \"y\": 2}}]}, {\"frame\": 1, \"images\": [{\"id\": 1, \"width\": 16, \"height\": 16, "
         "\"bits\": 1, \"format\": \"bmp\", \"size\": 176, \"hotspot\": {\"x\": 3, \"y\": 3}}]}, {\"frame\": 2, "
         "\"images\": [{\"id\": 1, \"width\": 48, \"height\": 48, \"bits\": 1, \"format\": \"bmp\", \"size\": 816, "
         "\"hotspot\": {\"x\": 4, \"y\": 4}}]}], \"skippedFrames\": 0, \"droppedSteps\": 0}\n]\n"},
        {{"list", "--json", "--group", "1", "lib.dll"},
         RunCli({"list", "--json", "--group", "1", "lib.dll"}, folder.path()).out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(RunCli({"list", "--json", "--animated", "seq.ani"}, folder.path()).out.find("\"sequence\": [2, 0]") !=
                  std::string::npos,
              true);

    // Without --cursors or --animated, an executable's listing holds its icon groups first, as
    // ever, then its cursor groups and its animations.
    const auto elements = [&](const std::vector<std::string>& args) {
        const std::string out = RunCli(args, folder.path()).out;
        return out.substr(3, out.size() - 6); // inside "[\n " and "\n]\n"
    };
    const std::string all = RunCli({"list", "--json", "lib.dll"}, folder.path()).out;
    const std::string pointers = ",\n " + elements({"list", "--json", "--cursors", "lib.dll"}) + ",\n " +
                                 elements({"list", "--json", "--animated", "lib.dll"}) + "\n]\n";
    ASSERT_GT(all.size(), pointers.size());
    EXPECT_EQ(all.substr(all.size() - pointers.size()), pointers);
    EXPECT_EQ(all.substr(0, 12), "[\n {\"index\":");
}

// An animated resource that is no animated cursor file is still named, and in its language, as
// the resource directory gives both; what it holds is null, and the listing exits 1 for it, with
// the words extract has for it.
TEST(CliCursors, AnUnreadableAnimationKeepsItsNameAndLanguage)
{
    TestFolder folder;
    PeOptions options;
    options.resources = {{21, FixtureName{7, {}}, {'j', 'u', 'n', 'k'}}, {22, FixtureName{0, u"SPIN"}, MakeAni(Frames())}};
    WriteFile(folder / "lib.dll", MakePe({}, options).bytes);
    const CliRun run = RunCli({"list", "--json", "--animated", "lib.dll"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brisvane-cli: lib.dll: animation 0: not an animated cursor\n");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n', 3)),
              "[\n {\"type\": \"animated-cursor\", \"index\": 0, \"name\": 7, \"language\": 1033, \"frames\": null, "
              "\"steps\": null, \"rate\": null, \"sequence\": null, \"rates\": null, \"frameImages\": null, "
              "\"skippedFrames\": null, \"droppedSteps\": null},");
    // Chosen by its name and language as any other.
    const CliRun chosen = RunCli({"list", "--json", "--animated", "--group", "7", "--lang", "1033", "lib.dll"}, folder.path());
    EXPECT_EQ(chosen.status, 1);
    EXPECT_NE(chosen.out.find("\"name\": 7, \"language\": 1033, \"frames\": null"), std::string::npos) << chosen.out;
    const CliRun png = RunCli({"extract", "--animated", "--png", "lib.dll", "-o", "."}, folder.path());
    EXPECT_EQ(png.status, 1);
    EXPECT_EQ(png.err, "brisvane-cli: lib.dll: animation 0: not an animated cursor\n");
}

// Where `id` (a chunk id or list type) first stands at or after `from`.
size_t Find(const Bytes& bytes, const std::string& id, size_t from = 0)
{
    return static_cast<size_t>(std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), id.begin(),
                                           id.end()) - bytes.begin());
}

// `depth` LIST fram chunks, each inside the one before.
Bytes NestedLists(int depth)
{
    Bytes list = {'f', 'r', 'a', 'm'};
    if (depth > 1) {
        const Bytes inner = NestedLists(depth - 1);
        list.insert(list.end(), inner.begin(), inner.end());
    }
    return RiffChunk("LIST", list);
}

Bytes WithFramesClaimed(uint32_t count)
{
    AniContents form = Frames();
    form.frameCount = count;
    return MakeAni(form);
}

// Hostile animated cursors and cursor resources: each command says what was lost, with status 1,
// or does what it can with the rest, and nothing crashes.
TEST(CliCursors, HostileAnimationsAndCursorResources)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    Bytes nested = MakeAni(Frames());
    {
        const Bytes lists = NestedLists(200);
        const size_t fram = Find(nested, "fram") - 4; // the size word of LIST fram
        nested.insert(nested.begin() + static_cast<std::ptrdiff_t>(fram + 8), lists.begin(), lists.end());
        Put32(nested, fram, Get32(nested, fram) + static_cast<uint32_t>(lists.size()));
        Put32(nested, 4, Get32(nested, 4) + static_cast<uint32_t>(lists.size()));
    }
    Bytes pastTheEnd = MakeAni(Frames());
    Put32(pastTheEnd, Find(pastTheEnd, "icon", Find(pastTheEnd, "icon") + 4) + 4, 0xFFFFFFF0u);
    AniContents notAnIcon = Frames();
    notAnIcon.frames[0] = MakePng(8, 8, [](int, int) { return 0xFF000000u; });
    PeOptions threeBytes;
    CursorEntry entry = Cursor(1, 32, 1, 1);
    threeBytes.resources = {{12, FixtureName{50, {}}, MakeCursorGroup({entry})}, {1, FixtureName{1, {}}, Bytes{1, 2, 3}}};
    const struct {
        const char* name;
        Bytes bytes;
        int png, original, thumbnail; // statuses of extract --png, extract --original, thumbnail
        std::string json;             // in list --json
        std::string err;              // of extract --png
    } cases[] = {
        {"claims.ani", WithFramesClaimed(0x80000000u), 0, 0, 0, "\"frames\": 2147483648", ""},
        {"seq.ani", MakeAni(Frames({5, 1})), 0, 0, 0, "\"sequence\": [1], \"rates\": [10]", ""},
        {"nested.ani", nested, 0, 0, 0, "\"skippedFrames\": 0", ""},
        {"past.ani", pastTheEnd, 0, 0, 0, "\"frameImages\": [{\"frame\": 0, ", ""},
        {"png.ani", MakeAni(notAnIcon), 1, 0, 1, "{\"frame\": 0, \"images\": null}",
         "brisvane-cli: png.ani: animation 0: no image to write\n"},
        {"three.dll", MakePe({}, threeBytes).bytes, 1, 1, 1, "\"size\": null, \"hotspot\": {\"x\": 0, \"y\": 0}",
         "brisvane-cli: three.dll: cursor 0: no image to write\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder / c.name, c.bytes);
        const std::string dll = std::string(c.name).find(".dll") != std::string::npos ? "--cursors" : "--animated";
        const CliRun png = RunCli({"extract", dll, "--png", c.name, "-o", "o"}, folder.path());
        EXPECT_EQ(png.status, c.png);
        EXPECT_EQ(png.err, c.err);
        EXPECT_EQ(RunCli({"extract", dll, "--original", c.name, "-o", "o"}, folder.path()).status, c.original);
        const CliRun list = RunCli({"list", "--json", dll, c.name}, folder.path());
        EXPECT_EQ(list.status, 0);
        EXPECT_NE(list.out.find(c.json), std::string::npos) << list.out;
        EXPECT_EQ(RunCli({"thumbnail", c.name, "t.png"}, folder.path()).status, c.thumbnail);
    }
    // An executable without a resource table has no cursors, as it has no icons: no failure.
    Bytes plainDll = MakePe({}).bytes;
    const size_t resourceDirectory = Get32(plainDll, 0x3C) + 24 + 112; // PE32's data directory 2
    Put32(plainDll, resourceDirectory, 0);
    Put32(plainDll, resourceDirectory + 4, 0);
    WriteFile(folder / "plain.dll", plainDll);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } plain[] = {
        {{"extract", "--cursors", "--png", "plain.dll"}, "plain.dll: no cursor groups\n"},
        {{"extract", "--animated", "--original", "plain.dll"}, "plain.dll: no animations\n"},
        {{"list", "--json", "--cursors", "plain.dll"}, "[]\n"},
    };
    for (const auto& c : plain) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
} // namespace brisvane
