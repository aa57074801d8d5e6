/*
 * Lets the user pick a folder by walking the file system: a list shows the path from the root down
 * as a staircase, the visible subfolders one step further in, beside a drive box and a path field
 * hidden until asked for. Every move goes through SetDirectory, which changes the process's
 * working folder and rebuilds the list from what getcwd reports. Each drive remembers its last
 * folder. An event filter claims Enter, Esc, "/" and "~" from the list and the path field before
 * the default button sees them. OK enters any typed path first, hides the dialog, then runs the
 * callback its purpose selects.
 */
#include "FolderChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Application.h"
#include "Controls.h"
#include "PathText.h"
#include "Pictures.h"
#include "platform/DialogPlacement.h"
#include "platform/Drives.h"
#include "support/OutputNames.h"

namespace brisvane::app {

namespace {

// The original's outer size 335 x 246, less its 4-pixel sizing border and 19-pixel caption.
constexpr int ClientWidth = 327;
constexpr int ClientHeight = 219;
// The width shared by the list, the drive box and the path field, and the most the folder label
// may measure before its text is shortened.
constexpr int ListWidth = 209;

// Each list item carries its full path as raw bytes under PathRole, so a name the local encoding
// cannot show still reaches chdir unchanged, and its depth under LevelRole for the delegate's
// indent.
constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;

// The list draws the path from the root down as a staircase, and the subfolders one step further in.
class FolderEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        // Eight pixels in per level: the root at level 0 sits at the edge, and a folder at level 3
        // starts 24 pixels in.
        indented.rect.setLeft(option.rect.left() + 8 * index.data(LevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width grows by the same indent so the list can scroll to the end of a deep entry;
        // the height is pinned at 16, the icon size set on the list.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 8 * index.data(LevelRole).toInt(), 16};
    }
};

QFont Font(const char* family, int pixels, bool bold = false)
{
    // FontFace swaps a Windows font name for an installed face, and the size is set in pixels, not
    // points, like the fixed pixel geometry of the controls below.
    QFont font(FontFace(QString::fromUtf8(family)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Shown(const std::string& path)
{
    // Turns path bytes into display text with the local file-name encoding, the inverse of the
    // QFile::encodeName applied to typed paths.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string WorkingFolder()
{
    // With a null buffer and size 0, getcwd allocates the buffer itself, which is why it is freed
    // here; when the call fails the root is returned.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return "/";
    std::string folder = cwd;
    std::free(cwd);
    return folder;
}

// The subfolders the list shows below the current folder: no hidden ones, sorted by name as
// the user reads them, letter case aside.
std::vector<std::string> VisibleSubfolders(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // A leading dot hides a name, which also drops the "." and ".." entries.
        if (name.empty() || name[0] == '.')
            continue;
        struct stat info;
        // stat follows symbolic links, so a link to a folder is listed as a folder; an entry stat
        // cannot read is left out.
        if (stat(JoinPath(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCaseLetters(a), lb = LowerCaseLetters(b);
        // Names compare by their lower-cased forms, and only on a tie by their bytes, so "Docs"
        // and "docs" still get a fixed order, "Docs" first since 'D' sorts before 'd'.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

} // namespace

FolderChooser::FolderChooser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("folderChooser"));
    setWindowIcon(ProgramIcon());
    setFont(Font("MS Sans Serif", 11));
    resize(ClientWidth, ClientHeight);

    folderLabel = new QLabel(this);
    folderLabel->setObjectName(QStringLiteral("folderLabel"));
    folderLabel->setFont(Font("Arial", 13));
    folderLabel->move(16, 8);

    folderList = new QListWidget(this);
    folderList->setObjectName(QStringLiteral("folderList"));
    folderList->setGeometry(16, 24, ListWidth, 161);
    folderList->setItemDelegate(new FolderEntryDelegate(folderList));
    folderList->setIconSize(QSize(16, 16));
    connect(folderList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        EnterEntry(item);
    });

    driveBox = new QComboBox(this);
    driveBox->setObjectName(QStringLiteral("driveBox"));
    driveBox->setGeometry(16, 192, ListWidth, 19);
    // The drive list is read once; an index into the drive box is an index into drives_, which
    // FillList and ChooseDrive both rely on.
    drives_ = platform::Drives();
    for (const std::string& drive : drives_)
        driveBox->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), Shown(drive));
    connect(driveBox, qOverload<int>(&QComboBox::activated), this, [this](int index) { ChooseDrive(index); });

    okButton = new FocusShowingButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(240, 56, 75, 41);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { AcceptFolder(); });

    noButton = new FocusShowingButton(style()->standardIcon(QStyle::SP_DialogNoButton), QString(), this);
    noButton->setObjectName(QStringLiteral("noButton"));
    noButton->setGeometry(240, 128, 75, 41);
    noButton->setAutoDefault(false);
    connect(noButton, &QPushButton::clicked, this, [this] { Dismiss(); });
    for (QPushButton* button : {okButton, noButton})
        button->setFont(Font("宋体", 13, true));

    // Filtering the list's keys lets Enter, "/" and "~" be handled before the list or the dialog's
    // default button acts on them.
    folderList->installEventFilter(this);

    pathEdit = new QLineEdit(this);
    pathEdit->setObjectName(QStringLiteral("pathEdit"));
    pathEdit->setGeometry(16, 3, ListWidth, 20);
    pathEdit->setFont(Font("Arial", 13));
    pathEdit->installEventFilter(this);
    pathEdit->hide();
    auto* typePath = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(typePath, &QShortcut::activated, this, [this] { ShowPathEdit(Shown(directory_)); });

    setTabOrder(folderList, driveBox);
    setTabOrder(driveBox, okButton);
    setTabOrder(okButton, noButton);

    // Like the folder list it stands for, it starts where the process is.
    directory_ = WorkingFolder();
    // Records the starting folder as its drive's last one, so choosing that drive later comes back
    // here.
    driveFolders_[platform::DriveOf(directory_, drives_)] = directory_;
    FillList();
    ShowFolderInLabel();
    Retranslate();
}

bool FolderChooser::SetDirectory(const std::string& folder)
{
    // chdir goes first: when it fails, directory_, the list and the label are left as they were.
    if (chdir(folder.c_str()) != 0)
        return false;
    // The folder is read back rather than copied from the argument, so ".." and symbolic links are
    // resolved into the absolute form FillList splits into steps.
    directory_ = WorkingFolder();
    driveFolders_[platform::DriveOf(directory_, drives_)] = directory_;
    FillList();
    ShowFolderInLabel();
    return true;
}

void FolderChooser::FillList()
{
    folderList->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QIcon& icon, const std::string& name, const std::string& path, int level) {
        auto* item = new QListWidgetItem(icon, Shown(name), folderList);
        item->setData(PathRole, QByteArray::fromStdString(path));
        item->setData(LevelRole, level);
        return item;
    };

    // The path from the root down: "/", then one entry per folder.
    QListWidgetItem* current = add(open, "/", "/", 0);
    int level = 0;
    std::string path;
    // Walks directory_ one name at a time: for "/usr/share/doc" it adds "usr" at level 1 with path
    // "/usr", "share" at level 2, "doc" at level 3, and stops when begin reaches 15, past the 14
    // characters; for "/" the loop never runs and the root stays current.
    for (size_t begin = 1; begin < directory_.size();) {
        const size_t end = std::min(directory_.find('/', begin), directory_.size());
        path = directory_.substr(0, end);
        current = add(open, directory_.substr(begin, end - begin), path, ++level);
        begin = end + 1;
    }
    for (const std::string& name : VisibleSubfolders(directory_))
        add(closed, name, JoinPath(directory_, name), level + 1);
    folderList->setCurrentItem(current);

    const std::string drive = platform::DriveOf(directory_, drives_);
    const auto found = std::find(drives_.begin(), drives_.end(), drive);
    // When DriveOf's answer is not in drives_, the box shows the first drive.
    driveBox->setCurrentIndex(found == drives_.end() ? 0 : static_cast<int>(found - drives_.begin()));
}

void FolderChooser::ShowFolderInLabel()
{
    const QFontMetrics metrics(folderLabel->font());
    // ShortenedFolderName is given a test that measures a candidate in the label's font against
    // ListWidth, so the label keeps within the list's width.
    folderLabel->setText(Shown(ShortenedFolderName(directory_, [&](const std::string& text) {
        return metrics.horizontalAdvance(Shown(text)) <= ListWidth;
    })));
    folderLabel->adjustSize();
}

void FolderChooser::EnterEntry(QListWidgetItem* item)
{
    if (!item)
        return;
    if (!SetDirectory(item->data(PathRole).toByteArray().toStdString()))
        FillList(); // it went away: the list shows what is there now
}

void FolderChooser::ShowPathEdit(const QString& start)
{
    folderLabel->hide();
    pathEdit->setText(start);
    pathEdit->show();
    pathEdit->setFocus(Qt::ShortcutFocusReason);
    pathEdit->selectAll(); // typing replaces it: a path, or a name below the current folder
}

void FolderChooser::HidePathEdit()
{
    // Asked before hiding, since hiding a focused field moves the focus elsewhere; the list gets
    // the focus only when the field held it, so other callers leave the focus alone.
    const bool focused = pathEdit->hasFocus();
    pathEdit->hide();
    folderLabel->show();
    if (focused)
        folderList->setFocus(Qt::ShortcutFocusReason);
}

bool FolderChooser::EnterTypedPath()
{
    std::string typed = QFile::encodeName(pathEdit->text()).toStdString();
    // Only "~" and "~/..." are expanded, from HOME or the root when HOME is unset: "~/src" with
    // HOME "/home/u" becomes "/home/u/src"; "~name" is taken as a name relative to the current
    // folder.
    if (typed == "~" || typed.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        typed = std::string(home ? home : "/") + typed.substr(1);
    }
    if (!typed.empty() && typed.front() != '/')
        typed = JoinPath(directory_, typed);
    // An empty field or a folder that cannot be entered beeps and reselects the text, so typing
    // again replaces it, and the field stays open.
    if (typed.empty() || !SetDirectory(typed)) {
        QApplication::beep();
        pathEdit->selectAll();
        return false;
    }
    HidePathEdit();
    return true;
}

bool FolderChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter counts only bare or from the keypad; Ctrl+Enter or Shift+Enter pass on to the dialog.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == pathEdit) {
        // Enter and Esc belong to the field here, not to OK and No.
        if (enter)
            EnterTypedPath();
        else if (key->key() == Qt::Key_Escape)
            HidePathEdit();
        else
            return QDialog::eventFilter(watched, event);
        // Consuming the key keeps the dialog from also pressing its default OK button or closing
        // on Esc.
        return true;
    }
    if (watched == folderList) {
        // Enter goes into the highlighted folder; only on the current one does it mean OK.
        QListWidgetItem* item = folderList->currentItem();
        // Enter on the current folder is not consumed, so it reaches the dialog and presses OK,
        // the default button.
        if (enter && item && item->data(PathRole).toByteArray().toStdString() != directory_) {
            EnterEntry(item);
            return true;
        }
        // As in the desktop's own dialogs, a path starts with typing its first character.
        if (key->text() == QStringLiteral("/") || key->text() == QStringLiteral("~")) {
            // The typed character decides, not the key, so "~" works on whichever key produces it,
            // and it becomes the field's first character.
            ShowPathEdit(key->text());
            // end(false) drops the selection ShowPathEdit made, so the next keys append instead of
            // replacing that character.
            pathEdit->end(false); // what follows continues it
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FolderChooser::ChooseDrive(int index)
{
    if (index < 0 || index >= static_cast<int>(drives_.size()))
        return;
    const std::string& drive = drives_[static_cast<size_t>(index)];
    const auto last = driveFolders_.find(drive);
    // The drive's remembered folder is tried first; with none remembered or one gone, its root; if
    // even that fails, FillList alone puts the drive box back on the drive of the unchanged
    // folder.
    if (last == driveFolders_.end() || !SetDirectory(last->second)) {
        if (!SetDirectory(drive))
            FillList();
    }
}

void FolderChooser::ShowModal()
{
    HidePathEdit();
    if (!shownBefore_) {
        shownBefore_ = true;
        // The first showing centres the dialog on its parent's screen, or on the primary one
        // without a parent, within the area the screen leaves free.
        const QRect area = (parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())->availableGeometry();
        // Before the first showing the frame may not be known, so the outer size is taken as at
        // least the inside size.
        const QSize outer = frameGeometry().size().expandedTo(size());
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    } else {
        // A window manager hands a withdrawn window back with its inside where its frame was, and
        // Qt's idea of the frame goes stale with it; placing the inside, which the manager leaves
        // where it is asked to be, puts the dialog back where the user last saw it.
        setGeometry(QRect(lastPlace_, size()));
    }
    platform::KeepOnScreen(*this);
    // exec blocks until AcceptFolder's done or a close ends the dialog.
    exec();
}

// Called from the constructor and again on each language change, so the texts follow a language
// chosen while running.
void FolderChooser::Retranslate()
{
    setWindowTitle(tr("请选择相应目录"));
    okButton->setText(tr("OK"));
    noButton->setText(tr("&No"));
    pathEdit->setToolTip(tr("输入目录路径，按回车进入，按Esc取消"));
}

void FolderChooser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void FolderChooser::hideEvent(QHideEvent* event)
{
    lastPlace_ = mapToGlobal(QPoint(0, 0)); // asks the display, not Qt's own bookkeeping
    QDialog::hideEvent(event);
}

void FolderChooser::AcceptFolder()
{
    // A folder typed and not yet entered is the one meant.
    if (pathEdit->isVisible() && !EnterTypedPath())
        return;
    // Hidden before the callback runs, so the chooser is off the screen while its command works.
    hide();
    // The tree callbacks take no folder: SetDirectory has already made it the process's working
    // folder. An unset callback or an unknown purpose only hides the dialog.
    switch (purpose) {
    case ForOutputFolder:
        if (onOutputFolder)
            onOutputFolder(directory_);
        break;
    case ForTreeExtraction:
        if (onTreeExtraction)
            onTreeExtraction();
        break;
    case ForTreeConversion:
        if (onTreeConversion)
            onTreeConversion();
        break;
    default: break;
    }
    done(QDialog::Accepted);
}

void FolderChooser::Dismiss()
{
    // close on a dialog rejects it, ending ShowModal's exec with no callback run.
    close();
}

} // namespace brisvane::app
