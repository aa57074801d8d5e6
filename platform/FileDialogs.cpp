#include "FileDialogs.h"

#include <QFile>
#include <QFileDialog>

namespace brisvane::platform {

QString CaselessPattern(const QString& pattern)
{
    QString caseless;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            caseless += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            caseless += c;
    }
    return caseless;
}

QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaselessPattern(pattern.trimmed());
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

std::unique_ptr<QFileDialog> QtFileDialogs::MakeOpenDialog(QWidget* parent, const OpenFileRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    // Qt's own dialog, so the filter names and the starting folder are ours and not a portal's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(request.filter);
    dialog->setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.filterIndex - 1]);
    dialog->setDirectory(request.folder);
    return dialog;
}

std::optional<std::string> QtFileDialogs::OpenFile(QWidget* parent, const OpenFileRequest& request)
{
    const auto dialog = MakeOpenDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog->selectedFiles().first()).toStdString();
}

} // namespace brisvane::platform
