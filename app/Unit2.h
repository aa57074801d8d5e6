#pragma once
// The folder chooser: one dialog for the output folder and for the roots of both folder-tree
// commands, told which by its Tag.
#include <QDialog>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace brisvane::app {

class TFrmMain;

class TForm2 : public QDialog {
public:
    TForm2(TFrmMain& frmMain, QWidget* parent);

    // What OK does, by the number its opener puts in Tag.
    enum TagMode : int {
        ForOutputFolder = 0,   // the output folder field takes the folder
        ForTreeExtraction = 1, // Button1 runs the folder-tree extraction from it
        ForTreeConversion = 2, // Button3 runs the folder-tree conversion from it
    };
    int Tag = ForOutputFolder; // the mode, a TagMode; any other number makes OK only hide

    QLabel* Label1;
    QListWidget* DirectoryListBox1;
    QComboBox* DriveComboBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The list's current folder, a full path without a trailing "/" ("/" itself excepted).
    const std::string& Directory() const { return directory_; }
    // Makes `folder` the list's and the process's current folder, the list holding it as getcwd
    // reports it back. False, and nothing changed, when the folder cannot be entered.
    bool SetDirectory(const std::string& folder);

    void ShowModal();
    void BitBtn1Click();
    void BitBtn2Click();
    // What a double click on a list entry does.
    void EnterEntry(QListWidgetItem* item);
    // What choosing a drive does: its last folder becomes the current folder.
    void ChooseDrive(int index);

    // The drive box's drives, as it lists them.
    const std::vector<std::string>& Drives() const { return drives_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FillList();
    void ShowFolderInLabel();

    TFrmMain& frmMain_;
    std::string directory_;
    std::vector<std::string> drives_;
    std::map<std::string, std::string> driveFolders_; // a drive's last folder in this run
    bool shownBefore_ = false;
    QPoint lastPlace_; // where its inside stood on the screen when it last went away
};

} // namespace brisvane::app
