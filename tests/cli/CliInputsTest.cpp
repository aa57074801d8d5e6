// What brisvane-cli takes as input: files read by their content whatever their names, what it
// says of a file that is no executable or icon file, standard input and output as "-", and
// several files in one call.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;
using namespace clitest;

const std::string NotAnExecutable = "not a Windows executable, library or icon file";
const std::string Linear = "LE/LX executable: no Windows resources";

Bytes OneIconPe()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 255}), 1)}}}).bytes;
}

Bytes OneIconNe()
{
    return MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 255, 0}), 1)}}});
}

Bytes OneIconIco()
{
    return MakeIco({Entry(SolidDib(32, 4, {255, 0, 0}), 1)});
}

// A PE whose new header says "LE" or "LX": a VxD or an OS/2 program.
Bytes LinearExecutable(const char* signature)
{
    Bytes bytes = MakePe({}).bytes;
    const uint32_t header = Get32(bytes, 0x3C);
    bytes[header] = static_cast<uint8_t>(signature[0]);
    bytes[header + 1] = static_cast<uint8_t>(signature[1]);
    return bytes;
}

Bytes Text()
{
    return {'h', 'e', 'l', 'l', 'o', '\n'};
}

Bytes CompoundDocument() // how an .msi begins
{
    Bytes bytes(512, 0);
    const uint8_t magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(magic), std::end(magic), bytes.begin());
    return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Each single-file command on files that hold no icons: an executable or library without them
// is no failure; anything else is named for what it is, and nothing is written.
TEST(CliInputs, SaysWhatAFileIs)
{
    TestFolder folder;
    const Bytes pe = OneIconPe();
    const struct {
        const char* name;
        Bytes bytes;
        std::string what; // empty: an executable or library without icons
    } cases[] = {
        {"plain.dll", MakePe({}).bytes, ""},
        {"plain16.exe", MakeNe({}), ""},
        {"t.exe", Text(), NotAnExecutable},
        {"empty.dll", {}, NotAnExecutable},
        {"cut.exe", Bytes(pe.begin(), pe.begin() + 0x30), NotAnExecutable},
        {"setup.msi", CompoundDocument(), NotAnExecutable},
        {"vmm.vxd", LinearExecutable("LE"), Linear},
        {"os2.exe", LinearExecutable("LX"), Linear},
    };
    for (const auto& c : cases)
        WriteFile(folder / c.name, c.bytes);
    const std::vector<std::string> before = folder.Names();
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::string failure = "brisvane-cli: " + name + ": " + c.what + "\n";
        const struct {
            std::vector<std::string> args;
            int status;
            std::string out, err;
        } runs[] = {
            {{"extract", name}, c.what.empty() ? 0 : 1, c.what.empty() ? name + ": no icons\n" : "",
             c.what.empty() ? "" : failure},
            {{"list", name}, c.what.empty() ? 0 : 1, c.what.empty() ? "0\n" : "", c.what.empty() ? "" : failure},
            {{"list", "--json", name}, c.what.empty() ? 0 : 1, c.what.empty() ? "[]\n" : "",
             c.what.empty() ? "" : failure},
            {{"thumbnail", name, "t.png"}, 1, "",
             c.what.empty() ? "brisvane-cli: " + name + ": no readable icon\n" : failure},
        };
        for (const auto& r : runs) {
            SCOPED_TRACE(CommandLine(r.args));
            const CliRun run = RunCli(r.args, folder.path());
            EXPECT_EQ(run.status, r.status);
            EXPECT_EQ(run.out, r.out);
            EXPECT_EQ(run.err, r.err);
            EXPECT_EQ(folder.Names(), before);
        }
    }
}

// A cursor or animated cursor file holds no icons: the commands that do not read it as it is say
// what it is and which option reads it. A cursor file whose directory is cut short is a cursor
// file to every command, one whose cursor cannot be read.
TEST(CliInputs, CursorFilesAreNamedWithTheOptionThatReadsThem)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    CursorEntry arrow;
    arrow.block = SolidDib(32, 1, {0, 0, 0});
    WriteFile(folder / "x.cur", MakeCur({arrow}));
    AniContents form;
    form.frames = {MakeCur({arrow})};
    WriteFile(folder / "x.ani", MakeAni(form));
    WriteFile(folder / "six.bin", {0, 0, 2, 0, 1, 0});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"list", "x.cur"}, 1, "brisvane-cli: x.cur: cursor file: list it with --json\n"},
        {{"list", "x.ani"}, 1, "brisvane-cli: x.ani: animated cursor file: list it with --json\n"},
        {{"extract", "x.cur"}, 1, "brisvane-cli: x.cur: cursor file: extract it with --png or --original\n"},
        {{"extract", "x.ani"}, 1, "brisvane-cli: x.ani: animated cursor file: extract it with --png or --original\n"},
        {{"list", "--json", "x.cur"}, 0, ""},
        {{"thumbnail", "x.ani", "o/t.png"}, 0, ""},
        {{"list", "six.bin"}, 1, "brisvane-cli: six.bin: cursor file: list it with --json\n"},
        {{"extract", "six.bin"}, 1, "brisvane-cli: six.bin: cursor file: extract it with --png or --original\n"},
        // Its JSON shows the cursor null, and exits 1 as the listing of an unreadable icon does.
        {{"list", "--json", "six.bin"}, 1, "brisvane-cli: six.bin: cursor 0: no readable image\n"},
        {{"extract", "--png", "six.bin", "-o", "o"}, 1, "brisvane-cli: six.bin: cursor 0: no image to write\n"},
        {{"thumbnail", "six.bin", "o/six.png"}, 1, "brisvane-cli: six.bin: no readable icon\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(RunCli({"list", "--json", "six.bin"}, folder.path()).out,
              "[\n {\"type\": \"cursor\", \"index\": 0, \"name\": null, \"language\": null, \"images\": null}\n]\n");
}

// "-" reads standard input as the named file is read: the same lines under the name "standard
// input", the same files under the base "stdin", the same thumbnail, written to standard output
// for an output "-".
TEST(CliInputs, StandardInputAndOutputReadAndWriteAsFilesDo)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    WriteFile(folder / "icon.ico", OneIconIco());
    mkdir((folder / "named").c_str(), 0755);
    mkdir((folder / "piped").c_str(), 0755);
    const struct {
        std::vector<std::string> named, piped;
        std::string input;
    } cases[] = {
        {{"list", "lib.dll"}, {"list", "-"}, "lib.dll"},
        {{"list", "--json", "lib.dll"}, {"list", "--json", "-"}, "lib.dll"},
        {{"extract", "lib.dll", "-o", "named", "-v"}, {"extract", "-", "-o", "piped", "-v"}, "lib.dll"},
        {{"extract", "--png", "icon.ico", "-o", "named"}, {"extract", "--png", "-", "-o", "piped"}, "icon.ico"},
        {{"thumbnail", "lib.dll", "named/t.png"}, {"thumbnail", "-", "piped/t.png"}, "lib.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.piped));
        const std::string base = c.input.substr(0, c.input.find('.'));
        const CliRun named = RunCli(c.named, folder.path());
        RunOptions fromInput;
        fromInput.stdinPath = folder / c.input;
        const CliRun piped = RunCli(c.piped, folder.path(), fromInput);
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.err, "");
        EXPECT_EQ(piped.out, Replaced(Replaced(named.out, "named/" + base, "piped/stdin"), c.input, "standard input"));
        const auto namedFiles = NamesIn(folder / "named");
        std::vector<std::string> expected;
        for (const std::string& name : namedFiles) {
            const std::string piped = name.compare(0, base.size(), base) == 0 ? "stdin" + name.substr(base.size()) : name;
            expected.push_back(piped);
            EXPECT_EQ(ReadFile(folder / ("piped/" + piped)), ReadFile(folder / ("named/" + name))) << name;
        }
        EXPECT_EQ(NamesIn(folder / "piped"), expected);
        std::filesystem::remove_all(folder / "named");
        std::filesystem::remove_all(folder / "piped");
        mkdir((folder / "named").c_str(), 0755);
        mkdir((folder / "piped").c_str(), 0755);
    }

    RunCli({"thumbnail", "lib.dll", "named/t.png"}, folder.path());
    for (const std::string input : {"lib.dll", "-"}) {
        RunOptions options;
        options.stdoutPath = folder / "piped/out.png";
        options.stdinPath = folder / "lib.dll";
        const CliRun run = RunCli({"thumbnail", input, "-"}, folder.path(), options);
        EXPECT_EQ(run.status, 0) << input;
        EXPECT_EQ(run.err, "") << input;
        EXPECT_EQ(ReadFile(folder / "piped/out.png"), ReadFile(folder / "named/t.png")) << input;
    }

    // One group's export on standard output: the bytes of the file a run into a folder writes.
    RunCli({"extract", "lib.dll", "--png", "--group", "#2", "-o", "named"}, folder.path());
    RunCli({"extract", "lib.dll", "--original", "--group", "#2", "-o", "named"}, folder.path());
    for (const std::string kind : {"--png", "--original"}) {
        for (const std::string input : {"lib.dll", "-"}) {
            SCOPED_TRACE(kind + " " + input);
            RunOptions options;
            options.stdoutPath = folder / "piped/out";
            options.stdinPath = folder / "lib.dll";
            const CliRun run = RunCli({"extract", input, kind, "--group", "#2", "-o", "-"}, folder.path(), options);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadFile(folder / "piped/out"), ReadFile(folder / (kind == "--png" ? "named/lib$1.png" : "named/lib$1.ico")));
        }
    }
}

// Standard streams that cannot serve: a clear message, status 1 or 2, nothing written anywhere.
TEST(CliInputs, StandardStreamsThatCannotServe)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    RunOptions terminalIn, terminalOut, empty, endless, fromLibrary, closed;
    closed.stdinClosed = true;
    terminalIn.stdinTerminal = true;
    terminalOut.stdoutTerminal = true;
    terminalOut.stdinPath = folder / "lib.dll";
    empty.stdinPath = "/dev/null";
    endless.stdinPath = "/dev/zero";
    // Past the bound, a read without one would end at this limit on the memory file, not go on.
    endless.fileSizeLimit = 300u << 20;
    fromLibrary.stdinPath = folder / "lib.dll";
    const std::string twice = "brisvane-cli: - (standard input) is given more than once\nTry 'brisvane-cli --help'.\n";
    const std::string oneGroup = "brisvane-cli: -o - writes one group to standard output: give --group and --png or "
                                 "--original\nTry 'brisvane-cli --help'.\n";
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string err;
    } cases[] = {
        {{"extract", "-", "-"}, fromLibrary, 2, twice},
        {{"list", "lib.dll", "-", "-"}, fromLibrary, 2, twice},
        {{"list", "lib.dll", "--json", "lib.dll"}, fromLibrary, 2,
         "brisvane-cli: list --json takes one FILE\nTry 'brisvane-cli --help'.\n"},
        {{"list", "-"}, terminalIn, 1, "brisvane-cli: standard input is a terminal; name a file or pipe one in\n"},
        {{"extract", "-"}, terminalIn, 1, "brisvane-cli: standard input is a terminal; name a file or pipe one in\n"},
        {{"extract", "-"}, empty, 1, "brisvane-cli: standard input: " + NotAnExecutable + "\n"},
        {{"list", "-"}, closed, 1, "brisvane-cli: standard input: Bad file descriptor\n"},
        {{"thumbnail", "-", "t.png"}, empty, 1, "brisvane-cli: standard input: " + NotAnExecutable + "\n"},
        {{"extract", "-"}, endless, 1, "brisvane-cli: standard input: more than 256 MiB; give a file instead\n"},
        {{"thumbnail", "lib.dll", "-"}, terminalOut, 1,
         "brisvane-cli: standard output is a terminal; no picture written there (redirect it or pipe it on)\n"},
        {{"thumbnail", "-", "-"}, terminalOut, 1,
         "brisvane-cli: standard output is a terminal; no picture written there (redirect it or pipe it on)\n"},
        {{"extract", "lib.dll", "--png", "--group", "#1", "-o", "-"}, terminalOut, 1,
         "brisvane-cli: standard output is a terminal; no picture written there (redirect it or pipe it on)\n"},
        {{"extract", "lib.dll", "--png", "-o", "-"}, fromLibrary, 2, oneGroup},
        {{"extract", "lib.dll", "--group", "#1", "-o", "-"}, fromLibrary, 2, oneGroup},
        {{"extract", "lib.dll", "lib.dll", "--png", "--group", "#1", "-o", "-"}, fromLibrary, 2,
         "brisvane-cli: -o - writes one group to standard output: give one FILE\nTry 'brisvane-cli --help'.\n"},
        {{"extract", "lib.dll", "--png", "--group", "#9", "-o", "-"}, fromLibrary, 1,
         "brisvane-cli: lib.dll: no icon group #9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), c.options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"lib.dll"});
    }
}

// A named FIFO with a writer beside the run, which writes the bytes once a reader has opened it.
// Dropping it opens the FIFO for reading too, so a writer that no run read from ends as well.
class FifoWithWriter {
public:
    FifoWithWriter(const std::string& path, const Bytes& bytes) : path_(path)
    {
        signal(SIGPIPE, SIG_IGN); // a run that closes the FIFO unread fails the write, nothing more
        if (mkfifo(path.c_str(), 0600) != 0)
            return;
        writer_ = std::thread([path, bytes] {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            for (size_t done = 0; fd >= 0 && done < bytes.size();) {
                const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0)
                    break;
                done += static_cast<size_t>(put);
            }
            close(fd);
        });
    }
    ~FifoWithWriter()
    {
        const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer_.joinable())
            writer_.join();
        close(fd);
        unlink(path_.c_str());
    }
    FifoWithWriter(const FifoWithWriter&) = delete;
    FifoWithWriter& operator=(const FifoWithWriter&) = delete;

private:
    std::string path_;
    std::thread writer_;
};

// A path that names no regular file (a FIFO, a process substitution, /dev/stdin) is read as "-"
// is, whole into memory, and then as the regular file of the same bytes is read: the same lines
// and files, named after the path as given.
struct StreamPath {
    const char* name;
    std::vector<std::string> args; // INPUT and OUT stand for the input and an output folder
    std::string input = "lib.dll";
};

class CliStreamPaths : public ::testing::TestWithParam<StreamPath> {};

std::vector<std::string> Filled(std::vector<std::string> args, const std::string& input, const std::string& out)
{
    for (std::string& word : args) {
        word = Replaced(word, "INPUT", input);
        word = Replaced(word, "OUT", out);
    }
    return args;
}

TEST_P(CliStreamPaths, AreReadAsTheirBytes)
{
    const StreamPath& c = GetParam();
    TestFolder folder;
    for (const char* dir : {"fifo", "named", "piped"})
        mkdir((folder / dir).c_str(), 0755);
    const Bytes bytes = c.input == "lib.dll" ? PointerLibrary() : OneIconIco();
    WriteFile(folder / c.input, bytes);
    const std::vector<std::string> namedArgs = Filled(c.args, c.input, "named");
    const std::vector<std::string> pipedArgs = Filled(c.args, "fifo/" + c.input, "piped");
    SCOPED_TRACE(CommandLine(pipedArgs));
    const bool toStandardOutput = c.args.back() == "-";
    RunOptions named, piped;
    if (toStandardOutput) {
        named.stdoutPath = folder / "named/out";
        piped.stdoutPath = folder / "piped/out";
    }
    const CliRun expected = RunCli(namedArgs, folder.path(), named);
    ASSERT_EQ(expected.status, 0) << expected.err;
    CliRun run;
    {
        FifoWithWriter fifo(folder / ("fifo/" + c.input), bytes);
        run = RunCli(pipedArgs, folder.path(), piped);
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Replaced(Replaced(expected.out, "named/", "piped/"), c.input, "fifo/" + c.input));
    const std::vector<std::string> written = NamesIn(folder / "named");
    EXPECT_EQ(NamesIn(folder / "piped"), written);
    for (const std::string& name : written)
        EXPECT_EQ(ReadFile(folder / ("piped/" + name)), ReadFile(folder / ("named/" + name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliStreamPaths,
    ::testing::Values(StreamPath{"List", {"list", "INPUT"}}, StreamPath{"ListJson", {"list", "--json", "INPUT"}},
                      StreamPath{"Extract", {"extract", "INPUT", "-o", "OUT", "-v"}},
                      StreamPath{"ExtractPng", {"extract", "--png", "INPUT", "-o", "OUT"}},
                      StreamPath{"ExtractOriginal", {"extract", "--original", "INPUT", "-o", "OUT"}},
                      StreamPath{"ExtractCursors", {"extract", "--cursors", "--original", "INPUT", "-o", "OUT"}},
                      StreamPath{"ExtractAnimations", {"extract", "--animated", "--png", "INPUT", "-o", "OUT"}},
                      StreamPath{"ExtractOneGroup", {"extract", "INPUT", "--png", "--group", "#1", "-o", "-"}},
                      StreamPath{"Thumbnail", {"thumbnail", "INPUT", "OUT/t.png"}},
                      StreamPath{"Convert", {"convert", "INPUT", "-o", "OUT"}, "icon.ico"}),
    [](const ::testing::TestParamInfo<StreamPath>& info) { return std::string(info.param.name); });

// Standard input named by a path reads the pipe behind it; its files are named as any file's are
// (no "." in "stdin" or "0": an empty base). What cannot serve is refused as for "-", under the
// path's name.
TEST(CliInputs, StandardInputAndDevicesNamedByPath)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    RunOptions piped, terminal, endless;
    piped.stdinPipe = ThreeIconLibrary();
    terminal.stdinTerminal = true;
    endless.fileSizeLimit = 300u << 20;
    const std::string listing = "3\n0\t32\t32\t24\tbmp\n1\t16\t16\t4\tbmp\n2\t48\t48\t32\tpng\n";
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string out, err;
        std::vector<std::string> written;
    } cases[] = {
        {{"list", "/dev/stdin"}, piped, 0, listing, "", {}},
        {{"extract", "/dev/fd/0", "-o", "o"}, piped, 0, "/dev/fd/0: 3 icons, 3 written, 0 saves failed, 0 unreadable\n",
         "", {"$0.ico", "$1.ico", "$2.ico"}},
        {{"extract", "--png", "/dev/stdin", "-o", "o"}, piped, 0,
         "/dev/stdin: 3 icons, 3 written, 0 saves failed, 0 unreadable\n", "", {"$0.png", "$1.png", "$2.png"}},
        {{"list", "/dev/stdin"}, terminal, 1, "", "brisvane-cli: /dev/stdin is a terminal; name a file or pipe one in\n", {}},
        {{"thumbnail", "/dev/null", "o/t.png"}, {}, 1, "", "brisvane-cli: /dev/null: " + NotAnExecutable + "\n", {}},
        {{"extract", "/dev/zero", "-o", "o"}, endless, 1, "",
         "brisvane-cli: /dev/zero: more than 256 MiB; give a file instead\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path(), c.options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(NamesIn(folder / "o"), c.written);
        std::filesystem::remove_all(folder / "o");
        mkdir((folder / "o").c_str(), 0755);
    }
}

// Several files in one call: each file's lines as with one, list's behind the file's name, and
// extract's summary of them all; the worst status; the output folder checked once, before any file.
TEST(CliInputs, SeveralFilesInOneCall)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    WriteFile(folder / "icon.ico", OneIconIco());
    WriteFile(folder / "plain.dll", MakePe({}).bytes);
    WriteFile(folder / "t.exe", Text());
    mkdir((folder / "o").c_str(), 0755);
    const std::string lib = "lib.dll: 3 icons, 3 written, 0 saves failed, 0 unreadable\n";
    const std::string icon = "icon.ico: 1 icon, 1 written, 0 saves failed, 0 unreadable\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
        std::vector<std::string> written;
    } cases[] = {
        {{"list", "lib.dll", "plain.dll", "icon.ico"},
         0,
         "lib.dll: 3\nlib.dll: 0\t32\t32\t24\tbmp\nlib.dll: 1\t16\t16\t4\tbmp\nlib.dll: 2\t48\t48\t32\tpng\n"
         "plain.dll: 0\nicon.ico: 1\nicon.ico: 0\t32\t32\t4\tbmp\n",
         "",
         {}},
        {{"list", "t.exe", "plain.dll"}, 1, "plain.dll: 0\n", "brisvane-cli: t.exe: " + NotAnExecutable + "\n", {}},
        {{"extract", "lib.dll", "icon.ico", "-o", "o"},
         0,
         lib + icon + "2 files, 4 written, 0 replaced an earlier one of this run, 0 saves failed, 0 unreadable\n",
         "",
         {"icon$0.ico", "lib$0.ico", "lib$1.ico", "lib$2.ico"}},
        {{"extract", "plain.dll", "t.exe", "lib.dll", "icon.ico", "-o", "o"},
         1,
         // The file that could not be extracted counts as unreadable.
         "plain.dll: no icons\n" + lib + icon +
             "4 files, 4 written, 0 replaced an earlier one of this run, 0 saves failed, 1 unreadable\n",
         "brisvane-cli: t.exe: " + NotAnExecutable + "\n",
         {"icon$0.ico", "lib$0.ico", "lib$1.ico", "lib$2.ico"}},
        {{"extract", "lib.dll", "icon.ico", "-o", "nowhere"},
         1,
         "",
         "brisvane-cli: nowhere: output folder: No such file or directory\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(NamesIn(folder / "o"), c.written);
        std::filesystem::remove_all(folder / "o");
        mkdir((folder / "o").c_str(), 0755);
    }
}

// The inputs are looked at before anything is written or listed: one that is missing ends the
// call there, and a folder among them is a slip (a forgotten -o, or the tree command meant), a
// usage error that says what to type.
TEST(CliInputs, MissingFilesAndFoldersAmongTheInputsStopBeforeAnyWrite)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    mkdir((folder / "r").c_str(), 0755);
    mkdir((folder / "o").c_str(), 0755);
    const std::string usage = "\nTry 'brisvane-cli --help'.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"extract", "lib.dll", "r"}, 2, "brisvane-cli: r is a folder: give it with -o r, or use extract-tree r" + usage},
        {{"extract", "r"}, 2, "brisvane-cli: r is a folder: use extract-tree r" + usage},
        {{"extract", "lib.dll", "r/", "-o", "o"}, 2, "brisvane-cli: r/ is a folder: use extract-tree r/" + usage},
        {{"extract", "r", "--png", "--group", "1", "-o", "-"}, 2,
         "brisvane-cli: r is a folder: use extract-tree r" + usage},
        {{"extract", "r", "--icon-theme", "o"}, 2, "brisvane-cli: r is a folder: use extract-tree r" + usage},
        {{"list", "lib.dll", "r"}, 2, "brisvane-cli: r is a folder: list takes files (list r/*.exe r/*.dll)" + usage},
        {{"list", "r", "--json"}, 2, "brisvane-cli: r is a folder: list takes files (list r/*.exe r/*.dll)" + usage},
        {{"extract", "lib.dll", "gone.dll"}, 1, "brisvane-cli: Cannot open file gone.dll: No such file or directory\n"},
        {{"extract", "lib.dll", "lib.dll/x"}, 1, "brisvane-cli: Cannot open file lib.dll/x: Not a directory\n"},
        {{"list", "lib.dll", "gone.dll"}, 1, "brisvane-cli: Cannot open file gone.dll: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"lib.dll", "o", "r"}));
        EXPECT_EQ(NamesIn(folder / "o"), std::vector<std::string>{});
        EXPECT_EQ(NamesIn(folder / "r"), std::vector<std::string>{});
    }
}

// --any-name reads every file of the tree by its content, as the single-file commands do; without
// it only .exe and .dll are read, as always.
TEST(CliExtractTree, AnyNameReadsEveryFileByItsContent)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "tree/lib.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/desk.cpl", OneIconPe());
    WriteFile(folder / "tree/sub/old.scr", OneIconNe());
    WriteFile(folder / "tree/sub/noext", OneIconPe());
    WriteFile(folder / "tree/pic.ico", OneIconIco());
    WriteFile(folder / "tree/t.exe", Text());
    WriteFile(folder / "tree/vmm.vxd", LinearExecutable("LE"));
    WriteFile(folder / "tree/sub/readme.txt", Text());
    ASSERT_EQ(mkfifo((folder / "tree/sub/pipe").c_str(), 0600), 0);
    const std::string folders = "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n";
    const std::string tail = " replaced an earlier one of this run, 0 saves failed, 0 unreadable\n" + folders;
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> written;
    } cases[] = {
        {{"extract-tree", "tree", "-o", "o"},
         "tree: 9 files scanned, 1 with icons, 3 icons written, 0" + tail,
         {"lib$0.ico", "lib$1.ico", "lib$2.ico"}},
        {{"extract-tree", "--any-name", "tree", "-o", "o"},
         "tree: 9 files scanned, 8 read by content, 3 not Windows executables or icon files, 5 with icons, "
         "7 icons written, 0" + tail,
         {"$0.ico", "desk$0.ico", "lib$0.ico", "lib$1.ico", "lib$2.ico", "old$0.ico", "pic$0.ico"}},
        {{"extract-tree", "tree", "--any-name", "--png", "-o", "o"},
         "tree: 9 files scanned, 8 read by content, 3 not Windows executables or icon files, 5 with icons, "
         "7 icons written, 0" + tail,
         {"$0.png", "desk$0.png", "lib$0.png", "lib$1.png", "lib$2.png", "old$0.png", "pic$0.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(NamesIn(folder / "o"), c.written);
        std::filesystem::remove_all(folder / "o");
        mkdir((folder / "o").c_str(), 0755);
    }
    // An icon file found by content is saved as extract saves it.
    RunCli({"extract-tree", "--any-name", "tree", "-o", "o"}, folder.path());
    mkdir((folder / "one").c_str(), 0755);
    RunCli({"extract", "tree/pic.ico", "-o", "one"}, folder.path());
    EXPECT_EQ(ReadFile(folder / "o/pic$0.ico"), ReadFile(folder / "one/pic$0.ico"));
}

// An icon or cursor file's directory whose first entry points past the end of the file.
Bytes EntryPastTheEnd(uint16_t type)
{
    Bytes bytes = MakeIco({Entry(SolidDib(32, 4, {255, 0, 0}), 1)}, type);
    Put32(bytes, 6 + 12, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// Read by content alone, a file is an icon or cursor file only when its reserved word is 0 and
// its first entry points inside it: two bytes 01 00 at offset 2 (any fourth of all files, a
// kernel's BTF data) are no icon file there, and no failure of the walk.
TEST(CliExtractTree, ReadByContentAnIconFileMustHoldUp)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "tree/false.bin", {'A', 'B', 1, 0, 1, 0, 'h', 'e', 'l', 'l', 'o'});
    WriteFile(folder / "tree/outside.ico", EntryPastTheEnd(1));
    WriteFile(folder / "tree/outside.cur", EntryPastTheEnd(2));
    WriteFile(folder / "tree/six.cur", {0, 0, 2, 0, 1, 0});
    WriteFile(folder / "tree/pic.ico", OneIconIco());
    WriteFile(folder / "tree/arrow.cur", MakeCur({{SolidDib(32, 1, {0, 0, 0}), 4, 5}}));
    const std::string tail = " replaced an earlier one of this run, 0 saves failed, 0 unreadable\n"
                             "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"extract-tree", "--any-name", "tree", "-o", "o"},
         "tree: 6 files scanned, 6 read by content, 4 not Windows executables or icon files, 1 cursor file (take it "
         "with --cursors / --animated), 1 with icons, 1 icons written, 0" + tail},
        {{"extract-tree", "--cursors", "--original", "tree", "-o", "o"},
         "tree: 6 files scanned, 1 with cursors, 1 cursors written, 0" + tail},
        {{"extract-tree", "--cursors", "--png", "--any-name", "tree", "-o", "o"},
         "tree: 6 files scanned, 1 with cursors, 1 cursors written, 0" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
} // namespace brisvane
