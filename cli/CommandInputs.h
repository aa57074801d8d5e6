#pragma once
// The inputs of extract, list and thumbnail: files named on the command line or standard input
// ("-"), what kind of file each is, and several of them in one call.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FailureSubject.h"
#include "StandardStreams.h"
#include "containers/IconSource.h"

namespace brisvane::cli {

class CommandInput {
public:
    // The file `word` names, or standard input for "-"; `subject` then names it. A path that names
    // no regular file (a FIFO, /dev/stdin, a device) is read whole as standard input is. Throws
    // EFOpenError for a file that cannot be opened; nothing after saying why a stream was not read.
    static std::optional<CommandInput> Open(const std::string& word, FailureSubject& subject);

    // How messages name it: the word as given, or "standard input".
    const std::string& Name() const { return name_; }
    // The path its bytes are read from.
    const std::string& ReadPath() const { return readPath_; }
    // The base of the files extract writes: the file name up to its first ".", or "stdin".
    std::string BaseName() const;

private:
    std::string name_;
    std::string readPath_;
    std::shared_ptr<StreamInput> stream_;
    bool standardInput_ = false;
};

// The path an input word of convert is read from: the word itself, or the memory file of the
// stream it names, kept in `stream`. Nothing after saying why a stream was not read.
std::optional<std::string> ReadPathOf(const std::string& word, std::unique_ptr<StreamInput>& stream);

// Nothing for an executable, library or icon file (with icons or without). Otherwise says on
// stderr what the file is, that it holds no Windows icons, and gives ExitFailed.
std::optional<int> RefuseOtherKinds(IconSource& source, const CommandInput& input);

// The exit status after saying why, when an input word of extract or list names nothing (the
// failure thrown as EFOpenError) or a folder (a usage error naming the command meant); nothing when
// each is "-" or names a file, FIFO or device. Run before anything is written or listed, so that
// a slip such as a forgotten -o leaves nothing behind.
std::optional<int> RefuseMissingInputsAndFolders(const CommandLine& line);

// True after saying so (a usage error) when `output` leads to the file the input word `word`
// names (standard input for "-", when it is a file): the save would destroy what it is made from.
bool RefuseOutputOverInput(const std::string& output, const std::string& word);

// "brisvane-cli: PATH: message" for a failure that ended a command's work on `subject`, or the
// message alone when no path is named.
void ReportEnding(const FailureSubject& subject, const std::exception& failure);

// Runs `one` for each input word. One word runs as it is, its failures thrown to main; of several,
// each failure is reported naming its file and the next one runs, and `after` hears each word's
// status. The status is the worst.
int ForEachInput(const std::vector<std::string>& words, FailureSubject& subject,
                 const std::function<int(const std::string& word)>& one,
                 const std::function<void(int status)>& after = {});

} // namespace brisvane::cli
