#pragma once
// The few controls the window needs that Qt has no exact match for.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "walk/FolderQueue.h"

class QAction;
class QMenu;

namespace brisvane::app {

// A static text with a single border whose text is a path. The path is kept as bytes beside the
// text, so a name that is not valid UTF-8 still reaches the commands whole. Its tooltip shows the
// whole path, which the field cuts at its width.
class TStaticText : public QLabel {
public:
    explicit TStaticText(QWidget* parent);
    void SetPath(const std::string& path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// An image control: one picture drawn unscaled and centred, and a popup menu on a right click.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);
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

// A flat toolbar button that is its menu item's own action: a click triggers the item, and the
// button greys with it and shows its tooltip. The picture stays the button's: on the action it
// would show in the menu too, and a menu-bar item with a picture loses its caption.
class TSpeedButton : public QToolButton {
public:
    TSpeedButton(QAction* command, const QIcon& glyph, QWidget* parent);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QIcon glyph_;
};

// A horizontal scroll bar whose arrow keys step the way they point, as the wheel already does.
class TScrollBar : public QScrollBar {
public:
    explicit TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A panel whose children may be aligned to its top, bottom or left edge or fill what is left,
// taken in that order, inside its bevel; the others keep their place and size.
class TAlignPanel : public QFrame {
public:
    enum class Align { Top, Bottom, Left, Client };
    explicit TAlignPanel(QWidget* parent);
    void AlignChild(QWidget* child, Align align);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::pair<QWidget*, Align>> aligned_;
};

// A memo that is never shown: its lines are a list of paths, kept as bytes, without word wrap.
class TMemo : public QWidget {
public:
    explicit TMemo(QWidget* parent) : QWidget(parent) {}
    FolderQueue Lines; // the folder queue of the walk
    bool WordWrap() const { return false; }
};

// A status bar of sunken panels: fixed widths, the last one takes the rest.
class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* parent);
    QLabel* AddPanel(const QString& text, int width); // width 0: the rest
    QLabel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)).first; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    std::vector<std::pair<QLabel*, int>> panels_;
};

} // namespace brisvane::app
