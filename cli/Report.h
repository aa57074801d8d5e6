#pragma once
// What the commands tell the user: failures naming their file, a bounded number of lines about
// one file's icons, the folders a walk did not enter, and the files a run wrote over its own
// earlier ones.
#include <functional>
#include <iosfwd>
#include <string>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/FileIdentity.h"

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
    // The same for a file of an image set (--all-images: one group's images). A set of that name
    // that an earlier input wrote is replaced whole: the first of the new set under a new name
    // says "replacing the set from EARLIER" and counts as replacing; when the input ends, the
    // earlier set's files it did not write again are removed, each only while it is still the
    // file this run wrote ("OUTPUT: removed, its set from EARLIER replaced by SOURCE").
    void SavedInSet(const std::string& output, const std::string& set, const std::string& source);
    // The saves of one input are done.
    void InputEnded();
    bool Verbose() const { return verbose_; }

    long Written() const { return written_; }
    long Replaced() const { return replaced_; }
    // Files of a replaced set that could not be removed: failures of the run.
    long Unremoved() const { return unremoved_; }
    // "R replaced an earlier one of this run", and ", K removed with a replaced set" when any were.
    std::string ReplacedSummary() const;

private:
    struct SetFile {
        std::string path;
        std::optional<FileIdentity> written; // the regular file the save left there
    };
    struct ImageSet {
        long input = 0; // the input that wrote it, counted from the run's first
        std::string source;
        std::vector<SetFile> files;
    };

    void Record(const std::string& output, const std::string& source, const ImageSet* replacedSet = nullptr);
    void RecordInSet(const std::string& output, const std::string& set, const std::string& source);
    void RemoveReplaced();
    void Remove(const SetFile& file, const std::string& earlier, const std::string& later);

    bool verbose_;
    long written_ = 0, replaced_ = 0, removed_ = 0, unremoved_ = 0;
    std::unordered_map<std::string, std::string> sourceOf_;
    std::unordered_map<std::string, ImageSet> sets_;
    std::vector<std::pair<std::string, ImageSet>> replacedSets_; // by the input at hand, in the order met
    long input_ = 0;
};

} // namespace brisvane::cli
