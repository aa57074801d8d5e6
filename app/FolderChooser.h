#pragma once
// The folder chooser: one dialog for the output folder and for the roots of both folder-tree
// commands, told which by its purpose.
#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace brisvane::app {

class FolderChooser : public QDialog {
    Q_OBJECT

public:
    explicit FolderChooser(QWidget* parent);

    // What OK does, by the number its opener puts in purpose.
    enum Purpose : int {
        ForOutputFolder = 0,   // onOutputFolder takes the folder
        ForTreeExtraction = 1, // onTreeExtraction runs the folder-tree extraction from it
        ForTreeConversion = 2, // onTreeConversion runs the folder-tree conversion from it
    };
    int purpose = ForOutputFolder; // a Purpose; any other number makes OK only hide

    // What OK hands the chosen folder to, once the chooser has gone; the window sets them.
    std::function<void(const std::string& folder)> onOutputFolder;
    std::function<void()> onTreeExtraction;
    std::function<void()> onTreeConversion;

    QLabel* folderLabel;
    QListWidget* folderList;
    QComboBox* driveBox;
    QPushButton* okButton;
    QPushButton* noButton;
    // Hidden over the label until Ctrl+L, "/" or "~" in the list shows it: a folder typed there and
    // Enter make it the current folder; Esc hides it again.
    QLineEdit* pathEdit;

    // The list's current folder, a full path without a trailing "/" ("/" itself excepted).
    const std::string& Directory() const { return directory_; }
    // Makes `folder` the list's and the process's current folder, the list holding it as getcwd
    // reports it back. False, and nothing changed, when the folder cannot be entered.
    bool SetDirectory(const std::string& folder);

    // Opens the chooser, where the user last saw it, and returns once it has gone.
    void ShowModal();
    // OK: hides, then hands the current folder on by purpose.
    void AcceptFolder();
    // No: the chooser closes, as Esc and the close box do, and nothing else changes.
    void Dismiss();
    // What a double click on a list entry does, and Enter on one other than the current folder;
    // Enter on the current folder is OK.
    void EnterEntry(QListWidgetItem* item);
    // Shows the path field holding `start`, with the focus.
    void ShowPathEdit(const QString& start);
    // Enter in the path field: its folder, from the current one where relative, becomes the
    // current folder and the field goes; false, and the field stays, when it cannot be entered.
    bool EnterTypedPath();
    // What choosing a drive does: its last folder becomes the current folder.
    void ChooseDrive(int index);

    // The drive box's drives, as it lists them.
    const std::vector<std::string>& Drives() const { return drives_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Retranslate(); // its texts in the language now chosen
    void FillList();
    void HidePathEdit();
    void ShowFolderInLabel();

    std::string directory_;
    std::vector<std::string> drives_;
    std::map<std::string, std::string> driveFolders_; // a drive's last folder in this run
    bool shownBefore_ = false;
    QPoint lastPlace_; // where its inside stood on the screen when it last went away
};

} // namespace brisvane::app
