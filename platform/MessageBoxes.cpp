#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace brisvane::platform {

const char* const OkButtonCaption = "确定";
const char* const YesButtonCaption = "(&Y)是";
const char* const NoButtonCaption = "(&N)否";
const char* const ConfirmCaption = "确认";

namespace {

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text)
{
    // Texts come with Windows line ends; a Qt label wants plain "\n".
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(icon, title, shown, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* ok = box->addButton(QString::fromUtf8(OkButtonCaption), QMessageBox::AcceptRole);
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

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeConfirmBox(QWidget* parent, const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QString::fromUtf8(ConfirmCaption), text,
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* yes = box->addButton(QString::fromUtf8(YesButtonCaption), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QString::fromUtf8(NoButtonCaption), QMessageBox::NoRole);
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

QString ErrorBoxText(const std::string& message)
{
    QString text = QString::fromStdString(message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

} // namespace brisvane::platform
