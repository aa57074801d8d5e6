#pragma once
// The few controls the window needs that Qt has no exact match for; each class says what it adds
// to the Qt class it stands on. Everything else in the window is a plain Qt control.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "walk/FolderQueue.h"

class QAction;
class QMenu;

namespace brisvane::app {

// Adds to QLabel: a path kept as bytes beside the text it shows, and the whole path as its tooltip.
// A bordered field; a name that is not valid UTF-8 still reaches the commands whole. A path too
// long for the field is cut in the middle with an ellipsis, so that its end, the file name, stays
// in sight; the tooltip shows it whole.
class PathField : public QLabel {
public:
    explicit PathField(QWidget* parent);
    void SetPath(const std::string& path);
    const std::string& Path() const { return path_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowFitted();
    std::string path_;
};

// Adds to QWidget: one picture drawn unscaled and centred, and a popup menu on a right click.
class PictureView : public QWidget {
public:
    explicit PictureView(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage picture_;
    QMenu* popupMenu_ = nullptr;
};

// Adds to QToolButton: a picture of its own that survives every change of its action.
// A flat toolbar button that is its menu item's own action: a click triggers the item, and the
// button greys with it and shows its tooltip. The picture stays the button's: on the action it
// would show in the menu too, and a menu-bar item with a picture loses its caption.
class ToolbarButton : public QToolButton {
public:
    ToolbarButton(QAction* command, const QIcon& glyph, QWidget* parent);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QIcon glyph_;
};

// Adds to QScrollBar: on a horizontal bar the arrow keys step the way they point, as the wheel does,
// and keyboard focus shows as it does on the other controls.
class HorizontalScrollBar : public QScrollBar {
public:
    explicit HorizontalScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Adds to QPushButton: keyboard focus in sight also on the default button, which the styles draw
// alike with and without it.
class FocusShowingButton : public QPushButton {
public:
    FocusShowingButton(const QIcon& icon, const QString& text, QWidget* parent) : QPushButton(icon, text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Adds to QFrame: children docked to its top, bottom or left edge or filling what is left,
// taken in that order, inside its bevel; the others keep their place and size.
class DockPanel : public QFrame {
public:
    enum class Align { Top, Bottom, Left, Client };
    explicit DockPanel(QWidget* parent);
    void AlignChild(QWidget* child, Align align);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::pair<QWidget*, Align>> aligned_;
};

// Adds to QWidget: the folder walks' queue, paths kept as bytes, which no Qt text control holds.
// Never shown; one path a line, never wrapped.
class HiddenFolderQueue : public QWidget {
public:
    explicit HiddenFolderQueue(QWidget* parent) : QWidget(parent) {}
    FolderQueue lines; // the folder queue of the walk
    bool WordWrap() const { return false; }
};

// Adds to QWidget: sunken panels of fixed widths, the last taking the rest, as QStatusBar does not.
class StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget* parent);
    QLabel* AddPanel(const QString& text, int width); // width 0: the rest
    QLabel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)).first; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    std::vector<std::pair<QLabel*, int>> panels_;
};

} // namespace brisvane::app
