/*
 * Forks and execs the built CLI with a working directory, resource limits, redirected standard
 * streams and extra environment chosen by RunOptions, then returns its exit status and captured
 * output. The child does its setup in a fixed order before execv: working directory, limits,
 * capture files, input and terminal redirections, dropping root, environment, descriptor limit.
 * The parent feeds any piped input from a thread, waits for the child, joins the thread, then
 * reads the capture files and deletes them. The rest builds the PE fixtures the CLI tests share,
 * counts usable processors and snapshots folders for comparison.
 */
#include "RunCli.h"

#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <cstdlib>
#include <grp.h>
#include <sstream>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brisvane::clitest {

using namespace fixtures;

namespace {

// A new terminal's own end, as the program's standard input or output; the other end stays open
// in the child so that it stays a terminal, and has typed an end of input there (Ctrl-D): a read
// ends at once instead of waiting for someone to type.
int TerminalEnd()
{
    // O_NOCTTY keeps either end from becoming the child's controlling terminal; any failure exits
    // 127, the same status a failed execv gives.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        _exit(127);
    // The master descriptor is never closed here and has no close-on-exec flag, so it survives
    // execv and the terminal stays alive for the program.
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (write(master, "\x04", 1) != 1)
        _exit(127);
    return terminal;
}

// Reads a whole capture file as text; used for the .stdout and .stderr files below.
std::string Slurp(const std::string& path)
{
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Each argument is followed by a space and nothing is quoted, so {"list", "a b"} gives "list a b
// ", which is fine for labelling a case but not for running it.
std::string CommandLine(const std::vector<std::string>& args)
{
    std::ostringstream line;
    for (const auto& a : args)
        line << a << ' ';
    return line.str();
}

// Runs the program with these arguments in `cwd`, no shell in between.
CliRun RunCli(const std::vector<std::string>& args, const std::string& cwd, const RunOptions& options)
{
    // The capture files live inside `cwd` itself and are unlinked before RunCli returns.
    const std::string out = cwd + "/.stdout", err = cwd + "/.stderr";
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the executed program; only the read end gets through,
    // as descriptor 0, because dup2 clears the flag. A failed pipe returns a default CliRun,
    // status -1.
    if (options.stdinPipe && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        // Soft and hard limits are set equal, so the program cannot raise them; the RLIM_INFINITY
        // default leaves it unlimited.
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const rlimit memory{options.memoryLimit, options.memoryLimit};
        setrlimit(RLIMIT_AS, &memory);
        // With stdoutPath set, output goes straight to that file and run.out stays empty (see the
        // Slurp below).
        const std::string& outPath = options.stdoutPath.empty() ? out : options.stdoutPath;
        dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        // These redirections run in order, so if several are set the later wins: a pipe replaces a
        // stdin file, a terminal replaces both, and stdinClosed leaves no input at all.
        if (!options.stdinPath.empty())
            dup2(open(options.stdinPath.c_str(), O_RDONLY), 0);
        if (options.stdinPipe)
            dup2(pipeEnds[0], 0);
        if (options.stdinTerminal)
            dup2(TerminalEnd(), 0);
        if (options.stdinClosed)
            close(0);
        // The .stdout file was already created and truncated above, so when a terminal replaces
        // it, run.out reads as empty.
        if (options.stdoutTerminal)
            dup2(TerminalEnd(), 1);
        // Groups are cleared before setgid, and setgid comes before setuid, because once the user
        // id drops the process can no longer change its groups; the capture files opened above
        // stay writable through their open descriptors.
        if (options.withoutRoot && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(127);
        for (const std::string& variable : options.environment)
            putenv(const_cast<char*>(variable.c_str()));
        // Unlike the two limits above, this one is left as inherited unless set, and it comes
        // after all the opens above so a small limit cannot refuse them.
        if (options.descriptorLimit != RLIM_INFINITY) {
            const rlimit descriptors{options.descriptorLimit, options.descriptorLimit};
            setrlimit(RLIMIT_NOFILE, &descriptors);
        }
        std::vector<char*> argv{const_cast<char*>(BRISVANE_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(BRISVANE_CLI, argv.data());
        // Reached only when execv fails.
        _exit(127);
    }
    // Written beside the run, which may read less than all of it or nothing: then the write
    // fails, without the signal that would end the tests.
    std::thread writer;
    if (options.stdinPipe) {
        // The parent closes its read end so the child holds the only reader; once the child exits,
        // a write fails instead of blocking forever.
        close(pipeEnds[0]);
        signal(SIGPIPE, SIG_IGN);
        // Capturing `options` by reference holds because the thread is joined before RunCli
        // returns.
        writer = std::thread([&options, fd = pipeEnds[1]] {
            size_t done = 0;
            const Bytes& bytes = *options.stdinPipe;
            // Loops over partial writes; a failed write, such as EPIPE after the program stops
            // reading, ends it early.
            while (done < bytes.size()) {
                const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0)
                    break;
                done += static_cast<size_t>(put);
            }
            // Closing the write end is what lets the program see the end of its input.
            close(fd);
        });
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (writer.joinable())
        writer.join();
    CliRun run;
    // A child ended by a signal, such as SIGXFSZ when a write passes fileSizeLimit and the signal
    // is not handled, is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = options.stdoutPath.empty() ? Slurp(out) : "";
    run.err = Slurp(err);
    unlink(out.c_str());
    unlink(err.c_str());
    return run;
}

Bytes ThreeIconLibrary()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}},
                   {FixtureName{0, u"APP"}, {Entry(SolidDib(16, 4, {0, 128, 0}), 2)}},
                   {FixtureName{3, {}}, {Entry(MakePng(48, 48, [](int x, int) { return x < 24 ? 0u : 0xFF0000FFu; }), 3)}}})
        .bytes;
}

Bytes PointerLibrary()
{
    CursorEntry arrow;
    arrow.block = SolidDib(32, 1, {0, 0, 0});
    arrow.hotspotX = 3;
    arrow.hotspotY = 4;
    AniContents spin;
    spin.frames = {MakeCur({arrow}), MakeCur({arrow})};
    PeOptions options;
    CursorEntry other = arrow;
    other.id = 2;
    options.cursorGroups = {{FixtureName{100, {}}, {arrow}}, {FixtureName{101, {}}, {other}}};
    options.resources = {{21, FixtureName{7, {}}, MakeAni(spin)}, {21, FixtureName{8, {}}, MakeAni(spin)}};
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {1, 2, 3}))}}}, options).bytes;
}

// Counts only the CPUs in this process's affinity mask, not every CPU online, and falls back to 1
// if the call fails.
size_t Processors()
{
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? static_cast<size_t>(CPU_COUNT(&allowed)) : 1;
}

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    // The iterator does not follow symbolic links, so a link to a folder is recorded as a link and
    // not descended; is_symlink is checked first because the other two tests follow the link.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Keys are paths relative to `folder`, such as "sub/a.ico"; entries that are neither
        // links, files nor folders are left out.
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const Bytes bytes = fixtures::ReadFile(entry.path().string());
            contents[name] = std::string(bytes.begin(), bytes.end());
        } else if (entry.is_directory()) {
            contents[name] = "(folder)";
        }
    }
    return contents;
}

} // namespace brisvane::clitest
