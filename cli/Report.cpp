/*
 * Writes the tool's messages and keeps the counts behind its summaries. Failure, icon and
 * held-count lines are built whole and handed to MakeEffect. Usage errors, folder checks and
 * listing failures go straight to the streams. IconLines lets each input file's lines through
 * Shows up to a cap and counts the rest for End. FolderSkips sorts the folders a walk leaves out
 * by reason. RunOutputs records saves through MakeEffect and groups them into image sets by input;
 * when an input ends, InputEnded removes the files of a replaced set that the new set did not
 * write again.
 */
#include "Report.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/DeferredEffects.h"
#include "support/OutputNames.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

void ReportFailure(const std::string& path, const std::string& message)
{
    // Named at its end, or before the reason the system gave ("Cannot create file PATH: reason").
    const std::string tail = " " + path;
    // The leading space keeps a longer name from matching: for path "a.ico", "Cannot open file
    // a.ico" and "Cannot open file a.ico: Is a directory" count as named, "Cannot open file
    // ba.ico" does not, and "bad header" becomes "a.ico: bad header".
    const bool named = (message.size() >= tail.size() &&
                        message.compare(message.size() - tail.size(), tail.size(), tail) == 0) ||
                       message.find(tail + ": ") != std::string::npos;
    // One write a line: standard error is unbuffered, and a flood of lines costs a write each.
    std::string line = "brisvane-cli: " + Printable(named ? message : path + ": " + message) + '\n';
    // The lambda takes ownership of the text by move, so it needs nothing of this call's locals.
    MakeEffect([line = std::move(line)] { std::cerr << line; });
}

void ReportUsageError(const std::string& message)
{
    // Written at once, not through MakeEffect, unlike the failure lines above.
    std::cerr << "brisvane-cli: " << Printable(message) << "\nTry 'brisvane-cli --help'.\n";
}

void ReportIcon(const std::string& file, int index, const std::string& what, const char* kind)
{
    std::string line =
        "brisvane-cli: " + Printable(file + ": " + kind + " " + std::to_string(index) + ": " + what) + '\n';
    MakeEffect([line = std::move(line)] { std::cerr << line; });
}

IconLines::IconLines(const std::string& file, bool all, const std::function<void()>& beforeMessage, const char* kind)
    : file_(file), all_(all), beforeMessage_(beforeMessage), kind_(kind)
{
}

bool IconLines::Shows()
{
    // With IconLinesPerFile at 20, calls 1 to 20 are shown and from the 21st each only raises
    // held_; with -v every call is shown. beforeMessage_ runs only for a line actually shown.
    if (!all_ && shown_ >= IconLinesPerFile) {
        ++held_;
        return false;
    }
    ++shown_;
    if (beforeMessage_)
        beforeMessage_();
    return true;
}

void IconLines::Icon(int index, const std::string& what)
{
    if (Shows())
        ReportIcon(file_, index, what, kind_);
}

void IconLines::Failure(const std::string& path, const std::string& message)
{
    if (Shows())
        ReportFailure(path, message);
}

void IconLines::End()
{
    // Nothing was held back, so there is no closing line.
    if (held_ == 0)
        return;
    if (beforeMessage_)
        beforeMessage_();
    std::string line =
        "brisvane-cli: " + Printable(file_) + ": ... and " + std::to_string(held_) + " more (-v lists them all)\n";
    MakeEffect([line = std::move(line)] { std::cerr << line; });
}

bool RequireOutputFolder(const std::string& folder)
{
    struct stat info;
    int error = 0;
    // The first check that fails sets the error: a stat failure, ENOTDIR for something that is not
    // a folder, then the errno of an access check for write and search permission.
    if (stat(folder.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return true;
    std::cerr << "brisvane-cli: " << Printable(folder) << ": output folder: " << std::strerror(error) << '\n';
    return false;
}

bool FolderSkips::NotEntered(const std::string& currentDir, const SearchRec& entry, bool verbose)
{
    const Reason reason = ReasonNotEntered(entry);
    if (reason != Reason::Entered)
        Count(reason, JoinPath(currentDir, entry.Name), verbose);
    return reason != Reason::Entered;
}

FolderSkips::Reason FolderSkips::ReasonNotEntered(const SearchRec& entry)
{
    // An entry without the directory bit is Entered unless it is a reparse point that links to a
    // folder. With the bit, a reparse point is a mount point, then hidden is tested. Any other
    // folder falls to ReadOnly.
    const int32_t attr = entry.Attr();
    // A folder handed over has a value other than exactly 16; a link is no folder by its value.
    if (!(attr & attributes::Directory))
        return (attr & attributes::ReparsePoint) && entry.LinksToFolder() ? Reason::Link : Reason::Entered;
    if (attr & attributes::ReparsePoint)
        return Reason::MountPoint;
    return attr & attributes::Hidden ? Reason::Hidden : Reason::ReadOnly;
}

void FolderSkips::Count(Reason reason, const std::string& folder, bool verbose)
{
    const char* word = "";
    switch (reason) {
    // Nothing to count or list for an entry the walk enters.
    case Reason::Entered:
        return;
    case Reason::Link:
        word = "link";
        ++links_;
        break;
    case Reason::MountPoint:
        word = "mount point";
        ++mountPoints_;
        break;
    case Reason::Hidden:
        word = "hidden";
        ++hidden_;
        break;
    case Reason::ReadOnly:
        word = "read-only";
        ++readOnly_;
        break;
    }
    if (verbose)
        std::cout << Printable(folder) << ": not entered (" << word << ")\n";
}

void FolderSkips::NotListed(const std::string& folder, int error)
{
    ++notListed_;
    std::cerr << "brisvane-cli: " << Printable(folder) << ": cannot list the folder: " << std::strerror(error) << '\n';
}

void FolderSkips::OutputFolder(const std::string& folder, bool verbose)
{
    ++outputFolder_;
    if (verbose)
        std::cout << Printable(folder) << ": not entered (output folder)\n";
}

std::string FolderSkips::Summary() const
{
    // Folders that could not be listed stay out of the first total: hidden 2, read-only 1 and
    // notListed 3 give "3 folders not entered (2 hidden, 1 read-only, 0 links, 0 mount points), 3
    // not listed".
    return std::to_string(hidden_ + readOnly_ + links_ + mountPoints_ + outputFolder_) + " folders not entered (" +
           std::to_string(hidden_) + " hidden, " + std::to_string(readOnly_) + " read-only, " +
           std::to_string(links_) + " links, " + std::to_string(mountPoints_) + " mount points" +
           (outputFolder_ > 0 ? ", " + std::to_string(outputFolder_) + " output folder" : "") + "), " +
           std::to_string(notListed_) + " not listed";
}

void RunOutputs::Saved(const std::string& output, const std::string& source)
{
    // The effect captures this, so the RunOutputs must still exist when MakeEffect's lambda runs.
    MakeEffect([this, output, source] { Record(output, source); });
}

void RunOutputs::Record(const std::string& output, const std::string& source, const ImageSet* replacedSet)
{
    ++written_;
    // first is false when this run already saved under the name. Then at->second still holds the
    // earlier source for the message below and is only overwritten after it.
    auto [at, first] = sourceOf_.try_emplace(output, source);
    if (!first || replacedSet)
        ++replaced_;
    if (verbose_) {
        std::cout << Printable(output) << " <- " << Printable(source);
        if (!first)
            std::cout << ", replacing the one from " << Printable(at->second);
        else if (replacedSet)
            std::cout << ", replacing the set from " << Printable(replacedSet->source);
        std::cout << '\n';
    }
    at->second = source;
}

void RunOutputs::SavedInSet(const std::string& output, const std::string& set, const std::string& source)
{
    MakeEffect([this, output, set, source] { RecordInSet(output, set, source); });
}

void RunOutputs::RecordInSet(const std::string& output, const std::string& set, const std::string& source)
{
    ImageSet& current = sets_[set];
    const ImageSet* replacedSet = nullptr;
    // A set name that holds files from an earlier input is moved aside whole. Only the first save
    // of the new set sees this and passes replacedSet; later saves in the same input find
    // current.input equal to input_. If input 0 wrote set "g" as a and b, and input 1 writes only
    // a, then b is removed when input 1 ends.
    if (!current.files.empty() && current.input != input_) {
        replacedSets_.emplace_back(set, std::move(current));
        replacedSet = &replacedSets_.back().second;
        current = ImageSet();
    }
    if (current.files.empty()) {
        current.input = input_;
        current.source = source;
    }
    Record(output, source, replacedSet);
    // What stands at the name now, not through a link: only that is ever removed.
    struct stat info;
    std::optional<FileIdentity> written;
    // lstat, so a link at the name leaves no identity, and Remove later refuses it.
    if (lstat(output.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        written = FileIdentity{info.st_dev, info.st_ino};
    current.files.push_back({output, written});
}

void RunOutputs::InputEnded()
{
    MakeEffect([this] {
        // Removal runs before input_ advances, while sets_ still holds the sets of the input that
        // is ending.
        RemoveReplaced();
        ++input_;
    });
}

void RunOutputs::RemoveReplaced()
{
    for (const auto& [set, earlier] : replacedSets_) {
        const std::vector<SetFile>& later = sets_[set].files;
        for (const SetFile& file : earlier.files) {
            const bool again = std::any_of(later.begin(), later.end(),
                                           [&](const SetFile& written) { return written.path == file.path; });
            if (!again)
                Remove(file, earlier.source, sets_[set].source);
        }
    }
    replacedSets_.clear();
}

void RunOutputs::Remove(const SetFile& file, const std::string& earlier, const std::string& later)
{
    // Never a file this run did not leave there: a link, or a file put in its place since.
    struct stat info;
    if (!file.written) {
        if (verbose_)
            std::cout << Printable(file.path) << ": not removed, a link there before the run\n";
        return;
    }
    // The device and inode must still match the ones recorded after the save. A file removed or
    // replaced since then is kept.
    if (lstat(file.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !(FileIdentity{info.st_dev, info.st_ino} == *file.written)) {
        if (verbose_)
            std::cout << Printable(file.path) << ": not removed, no longer the file this run wrote there\n";
        return;
    }
    if (unlink(file.path.c_str()) != 0) {
        ++unremoved_;
        std::cerr << "brisvane-cli: " << Printable(file.path) << ": cannot remove it, of the set from " << Printable(earlier)
                  << " replaced by " << Printable(later) << ": " << std::strerror(errno) << '\n';
        return;
    }
    ++removed_;
    // The name is forgotten, so a later save under it counts as a first save again.
    sourceOf_.erase(file.path);
    if (verbose_)
        std::cout << Printable(file.path) << ": removed, its set from " << Printable(earlier) << " replaced by "
                  << Printable(later) << '\n';
}

std::string RunOutputs::ReplacedSummary() const
{
    // replaced 3 and removed 1 give "3 replaced an earlier one of this run, 1 removed with a
    // replaced set".
    std::string summary = std::to_string(replaced_) + " replaced an earlier one of this run";
    if (removed_ > 0)
        summary += ", " + std::to_string(removed_) + " removed with a replaced set";
    return summary;
}

} // namespace brisvane::cli
