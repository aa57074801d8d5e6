#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace brisvane::platform {

const char* const OkButtonCaption = "确定";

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
