/*
 * Builds Qt's own file dialogs from open and save requests, runs them modally and returns the
 * chosen path as local file-name bytes. The request's pipe-separated filter becomes Qt name
 * filters whose patterns match letters in either case. MakeDialog holds the set-up both kinds
 * share. The Make functions return the dialog unshown, so it can be changed before Run executes
 * it.
 */
#include "FileDialogs.h"

#include <QFile>
#include <QFileDialog>

#include "DialogPlacement.h"

namespace brisvane::platform {

QString CaselessPattern(const QString& pattern)
{
    QString caseless;
    for (const QChar c : pattern) {
        // Only letters with distinct lower and upper forms are bracketed; digits, wildcards and
        // caseless letters stay as they are.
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
    // Parts are taken in pairs, name then patterns, and a trailing name without patterns is
    // dropped. "Programs|*.exe;*.com" gives "Programs (*.[eE][xX][eE] *.[cC][oO][mM])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaselessPattern(pattern.trimmed());
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

namespace {

std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const QString& title, const QString& filter,
                                        int filterIndex, const QString& folder)
{
    // Qt sizes its dialog for a large screen; on a small one it is made to fit.
    std::unique_ptr<QFileDialog> dialog = std::make_unique<OnScreen<QFileDialog>>(parent, title);
    // Qt's own dialog, so the filter names and the starting folder are ours and not a portal's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFilters(filter);
    dialog->setNameFilters(filters);
    // The index counts from 1, and one outside the list leaves Qt's default selection.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog->selectNameFilter(filters[filterIndex - 1]);
    dialog->setDirectory(folder);
    return dialog;
}

std::optional<std::string> Run(QFileDialog& dialog)
{
    // A cancel, or an accept with no file selected, yields nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

} // namespace

std::unique_ptr<QFileDialog> QtFileDialogs::MakeOpenDialog(QWidget* parent, const OpenFileRequest& request)
{
    auto dialog = MakeDialog(parent, request.title, request.filter, request.filterIndex, request.folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(request.defaultExt);
    // Only the name: a remembered folder would take the dialog away from where it must open.
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

std::unique_ptr<QFileDialog> QtFileDialogs::MakeSaveDialog(QWidget* parent, const SaveFileRequest& request)
{
    // The save dialog keeps Qt's default title.
    auto dialog = MakeDialog(parent, QString(), request.filter, request.filterIndex, request.folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Clearing DontConfirmOverwrite makes the dialog ask before an existing file is replaced.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setDefaultSuffix(request.defaultExt);
    dialog->selectFile(request.fileName);
    // Moves the dialog so the request's global rectangle stays visible where the screen allows.
    KeepInSight(*dialog, request.keepVisible);
    return dialog;
}

std::optional<std::string> QtFileDialogs::OpenFile(QWidget* parent, const OpenFileRequest& request)
{
    return Run(*MakeOpenDialog(parent, request));
}

std::optional<std::string> QtFileDialogs::SaveFile(QWidget* parent, const SaveFileRequest& request)
{
    return Run(*MakeSaveDialog(parent, request));
}

} // namespace brisvane::platform
