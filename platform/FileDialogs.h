#pragma once
// Asking the user for a file to open. The window asks through this interface, so its tests can
// script the answers; QtFileDialogs shows Qt's own dialog.
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace brisvane::platform {

struct OpenFileRequest {
    QString title;       // empty: the dialog's default title
    QString filter;      // "name|pattern|name|pattern...": each name is shown exactly as written
    int filterIndex = 1; // the entry selected at first, counted from 1
    QString folder;      // where the dialog opens, every time
    QString defaultExt;  // added to a name typed without an extension
    QString fileName;    // the name proposed in the dialog, without a folder
};

struct SaveFileRequest {
    QString filter;      // as for OpenFileRequest
    int filterIndex = 1;
    QString defaultExt;  // added to a name typed without an extension
    QString folder;      // where the dialog opens, every time
    QString fileName;    // the name proposed in the dialog, without a folder
    QRect keepVisible;   // global; a part of the parent the dialog leaves in sight where it can
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's path as bytes, or nothing when the user cancels.
    virtual std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
    // The path to save to, the default extension added, the user asked before replacing a file;
    // or nothing when the user cancels.
    virtual std::optional<std::string> SaveFile(QWidget* parent, const SaveFileRequest& request) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
    std::optional<std::string> SaveFile(QWidget* parent, const SaveFileRequest& request) override;

    // The dialogs that OpenFile and SaveFile show, set up but not shown.
    static std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const OpenFileRequest& request);
    static std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const SaveFileRequest& request);
};

// "*.exe" becomes "*.[eE][xX][eE]", so SETUP.EXE passes the filter too.
QString CaselessPattern(const QString& pattern);

// The filter text as QFileDialog takes it: "name (patterns)" per entry. With the details hidden
// the dialog shows just the name.
QStringList NameFilters(const QString& filter);

} // namespace brisvane::platform
