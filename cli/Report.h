#pragma once
// What the commands tell the user: failures naming their file, a bounded number of lines about
// one file's icons, the folders a walk did not enter, and the files a run wrote over its own
// earlier ones.
#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "walk/SearchRec.h"

namespace brisvane::cli {

// The failures of a run that do not end it.
struct SaveCounts {
    long failed = 0;     // saves that failed
    long unreadable = 0; // icons or icon files that left nothing to save
};

// "brisvane-cli: PATH: message" on stderr, or "brisvane-cli: message" when the message already
// names the path ("Cannot open file PATH", "Cannot open file PATH: Is a directory").
void ReportFailure(const std::string& path, const std::string& message);

// "brisvane-cli: message" and the hint to --help on stderr, for words that cannot work.
void ReportUsageError(const std::string& message);

// "brisvane-cli: FILE: icon INDEX: what" on stderr, for an icon that leaves nothing to save;
// `kind` names a cursor group ("cursor") or an animation ("animation") instead.
void ReportIcon(const std::string& file, int index, const std::string& what, const char* kind = "icon");

// Lines about one input file's icons (nothing to save, failed saves) shown before the rest are
// only counted: a small file can declare a hundred thousand empty groups.
constexpr long IconLinesPerFile = 20;

// The lines about the icons of one input file: the first IconLinesPerFile of them, or all with
// `all` (-v); End then says "brisvane-cli: FILE: ... and N more (-v lists them all)".
class IconLines {
public:
    // `beforeMessage` clears a progress line; `kind` names what the indexes count (ReportIcon).
    IconLines(const std::string& file, bool all, const std::function<void()>& beforeMessage,
              const char* kind = "icon");
    void Icon(int index, const std::string& what);                     // as ReportIcon
    void Failure(const std::string& path, const std::string& message); // as ReportFailure
    void End();

private:
    bool Shows();

    const std::string& file_;
    bool all_;
    std::function<void()> beforeMessage_; // a copy: callers may pass a temporary
    const char* kind_;
    long shown_ = 0, held_ = 0;
};

// Before any work: the output folder exists, is a folder and may be written. Otherwise says so
// once, naming it, and gives false.
bool RequireOutputFolder(const std::string& folder);

// The folder entries a walk hands to the file action because it does not enter them, each counted
// once under the first reason that holds: link, mount point, hidden, read-only. Folders that
// could not be listed are counted apart.
class FolderSkips {
public:
    // True for a folder not entered, which is then no file to scan. With `verbose` it is listed.
    bool NotEntered(const std::string& currentDir, const SearchRec& entry, bool verbose);
    // The same in two steps, for a walk that counts its entries later than it meets them.
    enum class Reason { Entered, Link, MountPoint, Hidden, ReadOnly };
    static Reason ReasonNotEntered(const SearchRec& entry);
    void Count(Reason reason, const std::string& folder, bool verbose);
    void NotListed(const std::string& folder, int error);
    // The output folder, which the walk leaves out; with `verbose` it is listed.
    void OutputFolder(const std::string& folder, bool verbose);

    long NotListedCount() const { return notListed_; }
    // "N folders not entered (h hidden, r read-only, l links, m mount points), L not listed", the
    // output folder counted too when the walk met it ("..., m mount points, 1 output folder)").
    std::string Summary() const;

private:
    long hidden_ = 0, readOnly_ = 0, links_ = 0, mountPoints_ = 0, outputFolder_ = 0, notListed_ = 0;
};

// The names a run wrote, so that a later save under the same name is seen to replace an earlier
// one of the same run (the tree commands write flat into one folder).
class RunOutputs {
public:
    explicit RunOutputs(bool verbose) : verbose_(verbose) {}
    // Records a save of `output` made from `source`; with verbose, prints
    // "OUTPUT <- SOURCE" or "OUTPUT <- SOURCE, replacing the one from EARLIER".
    void Saved(const std::string& output, const std::string& source);
    bool Verbose() const { return verbose_; }

    long Written() const { return written_; }
    long Replaced() const { return replaced_; }

private:
    void Record(const std::string& output, const std::string& source);

    bool verbose_;
    long written_ = 0, replaced_ = 0;
    std::unordered_map<std::string, std::string> sourceOf_;
};

} // namespace brisvane::cli
