#include "Controls.h"

#include <QAction>
#include <QActionEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace brisvane::app {

PathField::PathField(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void PathField::SetPath(const std::string& path)
{
    path_ = path;
    const QString shown = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    ShowFitted();
    // The field shows what its width holds; the tooltip the whole path, never read as markup.
    setToolTip(Qt::mightBeRichText(shown)
                   ? QStringLiteral("<p style='white-space:pre'>") + shown.toHtmlEscaped() + QStringLiteral("</p>")
                   : shown);
}

namespace {

// The path whole when it fits; else its head and its last name with an ellipsis between, as much
// of the head as fits; a last name too long on its own is cut in its middle.
QString MiddleElided(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString ellipsis(QChar(0x2026));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString tail = slash > 0 ? path.mid(slash) : QString();
    if (tail.isEmpty() || metrics.horizontalAdvance(ellipsis + tail) > width)
        return metrics.elidedText(path, Qt::ElideMiddle, width);
    // The longest head that fits, found by halving; a cut never splits a surrogate pair.
    qsizetype low = 0, high = slash;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(path.left(middle) + ellipsis + tail) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && path.at(low - 1).isHighSurrogate())
        --low;
    return path.left(low) + ellipsis + tail;
}

} // namespace

void PathField::ShowFitted()
{
    const QString whole = QString::fromUtf8(path_.data(), static_cast<qsizetype>(path_.size()));
    // QLabel sets its text in by half an "x" beside a frame, and by its margin all round.
    const int halfAnX = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    const int inset = indent() >= 0 ? indent() : (frameWidth() > 0 ? halfAnX : 0);
    setText(MiddleElided(whole, fontMetrics(), contentsRect().width() - 2 * margin() - inset));
}

void PathField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowFitted();
}

void PathField::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ShowFitted();
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
}

void PictureView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!popupMenu_)
        return QWidget::contextMenuEvent(event);
    popupMenu_->popup(event->globalPos());
}

ToolbarButton::ToolbarButton(QAction* command, const QIcon& glyph, QWidget* parent)
    : QToolButton(parent), glyph_(glyph)
{
    setDefaultAction(command);
    setIcon(glyph_);
}

void ToolbarButton::actionEvent(QActionEvent* event)
{
    // Qt copies the whole action onto the button again on every change, picture included.
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        setIcon(glyph_);
}

DockPanel::DockPanel(QWidget* parent) : QFrame(parent) {}

void DockPanel::AlignChild(QWidget* child, Align align)
{
    aligned_.emplace_back(child, align);
    resizeEvent(nullptr);
}

void DockPanel::resizeEvent(QResizeEvent*)
{
    QRect room = contentsRect();
    for (const Align align : {Align::Top, Align::Bottom, Align::Left, Align::Client}) {
        for (const auto& [child, childAlign] : aligned_) {
            if (childAlign != align)
                continue;
            switch (align) {
            case Align::Top:
                child->setGeometry(room.left(), room.top(), room.width(), child->height());
                room.setTop(room.top() + child->height());
                break;
            case Align::Bottom:
                child->setGeometry(room.left(), room.bottom() + 1 - child->height(), room.width(), child->height());
                room.setBottom(room.bottom() - child->height());
                break;
            case Align::Left:
                child->setGeometry(room.left(), room.top(), child->width(), room.height());
                room.setLeft(room.left() + child->width());
                break;
            case Align::Client:
                child->setGeometry(room);
                break;
            }
        }
    }
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

QLabel* StatusBar::AddPanel(const QString& text, int width)
{
    auto* panel = new QLabel(text, this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    panel->setIndent(2);
    panels_.emplace_back(panel, width);
    Arrange();
    return panel;
}

void StatusBar::resizeEvent(QResizeEvent*)
{
    Arrange();
}

void StatusBar::Arrange()
{
    int left = 0;
    for (const auto& [panel, panelWidth] : panels_) {
        const int w = panelWidth > 0 ? panelWidth : std::max(0, width() - left);
        // Two pixels between panels, as the system draws them.
        panel->setGeometry(left, 2, std::max(0, w - 2), height() - 2);
        left += w;
    }
}

void HorizontalScrollBar::keyPressEvent(QKeyEvent* event)
{
    // Qt's scroll bars invert their controls so that the wheel scrolls the natural way, and on a
    // horizontal bar that turns Left and Right round as well. Only those two are put back here.
    switch (event->key()) {
    case Qt::Key_Left:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        triggerAction(SliderSingleStepAdd);
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

namespace {

// The style's focus frame over `rect` of a focused `widget`, shown as the style shows it on other
// controls (after a Tab, not after a click).
void DrawKeyboardFocus(QWidget& widget, const QRect& rect)
{
    if (!widget.hasFocus())
        return;
    QStylePainter painter(&widget);
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget);
    focus.rect = rect;
    focus.backgroundColor = widget.palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace

void HorizontalScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    DrawKeyboardFocus(*this, rect()); // the styles draw none on a scroll bar
}

void FocusShowingButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    DrawKeyboardFocus(*this, style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this));
}

} // namespace brisvane::app
