#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include "DialogPlacement.h"

namespace brisvane::platform {

const char* const OkButtonCaption = QT_TRANSLATE_NOOP("brisvane::platform::QtMessageBoxes", "确定");
const char* const YesButtonCaption = QT_TRANSLATE_NOOP("brisvane::platform::QtMessageBoxes", "(&Y)是");
const char* const NoButtonCaption = QT_TRANSLATE_NOOP("brisvane::platform::QtMessageBoxes", "(&N)否");
const char* const ConfirmCaption = QT_TRANSLATE_NOOP("brisvane::platform::QtMessageBoxes", "确认");

namespace {

// The box's own words in the language the window speaks.
QString Translated(const char* text)
{
    return QCoreApplication::translate("brisvane::platform::QtMessageBoxes", text);
}

// Qt wraps a box's text at a width it takes from the screen's width in Qt's own pixels, so on a
// scaled-up screen it breaks lines that would fit whole, and the box grows tall, off a small
// screen. Lines that fit within Qt's width on a large screen and within this one are kept whole,
// as written, and the box is kept on the screen.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous())
            KeepLinesWhole();
        QMessageBox::showEvent(event); // sizes the box for the screen and places it
        if (!event->spontaneous()) {
            Widen();
            KeepOnScreen(*this);
        }
    }

    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event); // a layout request sizes it for the screen again
        if (event->type() == QEvent::LayoutRequest && isVisible())
            Widen();
        return handled;
    }

private:
    static constexpr int LargeScreenWidth = 500; // Qt's widest box before it wraps, on a large screen

    void KeepLinesWhole()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        label->setWordWrap(false);
        layout()->activate();
        const QSize whole = layout()->totalMinimumSize();
        const QSize room = RoomOnScreen(*this);
        if (whole.width() <= LargeScreenWidth && whole.width() <= room.width() && whole.height() <= room.height())
            label->setMinimumWidth(label->sizeHint().width());
    }

    // Qt may make the box narrower than its lines, down to a width it takes from the screen.
    void Widen()
    {
        const int least = layout()->totalMinimumSize().width();
        if (width() < least)
            setFixedSize(least, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(least)
                                                              : layout()->totalMinimumSize().height());
    }
};

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text)
{
    // Texts come with Windows line ends; a Qt label wants plain "\n".
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::unique_ptr<QMessageBox> box = std::make_unique<Box>(icon, title, shown, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* ok = box->addButton(Translated(OkButtonCaption), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeErrorBox(QWidget* parent, const QString& title, const QString& text)
{
    return MakeBox(parent, QMessageBox::Critical, title, text);
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeMessageBox(QWidget* parent, const QString& title, const QString& text)
{
    return MakeBox(parent, QMessageBox::NoIcon, title, text);
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeWarningBox(QWidget* parent, const QString& title, const QString& text)
{
    return MakeBox(parent, QMessageBox::Warning, title, text);
}

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeConfirmBox(QWidget* parent, const QString& text)
{
    std::unique_ptr<QMessageBox> box = std::make_unique<Box>(QMessageBox::Question, Translated(ConfirmCaption),
                                                             text, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* yes = box->addButton(Translated(YesButtonCaption), QMessageBox::YesRole);
    QPushButton* no = box->addButton(Translated(NoButtonCaption), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    return box;
}

bool QtMessageBoxes::Confirm(QWidget* parent, const QString& text)
{
    const auto box = MakeConfirmBox(parent, text);
    box->exec();
    // The close box leaves no clicked button, or the escape button: either way not Yes.
    return box->clickedButton() != nullptr && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

void QtMessageBoxes::ShowError(QWidget* parent, const QString& title, const QString& text)
{
    MakeErrorBox(parent, title, text)->exec();
}

void QtMessageBoxes::ShowMessage(QWidget* parent, const QString& title, const QString& text)
{
    MakeMessageBox(parent, title, text)->exec();
}

void QtMessageBoxes::ShowWarning(QWidget* parent, const QString& title, const QString& text)
{
    MakeWarningBox(parent, title, text)->exec();
}

QString ErrorBoxText(const std::string& message)
{
    QString text = QString::fromStdString(message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

} // namespace brisvane::platform
