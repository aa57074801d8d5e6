// Files and folders dropped on the main window: refused unless somebody takes them, and handed on
// in the order the drop holds them.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "MainWindow.h"

namespace brisvane::app {

namespace {

// The local files and folders a drop holds, as bytes; a file manager gives them as file: URLs.
std::vector<std::string> LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!OnDrop || LocalPaths(event->mimeData()).empty() || !(event->possibleActions() & Qt::CopyAction))
        return event->ignore();
    // Nothing is moved or linked: the window only reads what it is given.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = LocalPaths(event->mimeData());
    if (!OnDrop || paths.empty())
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    OnDrop(paths); // queued: the drag source gets its answer before any command runs
}

} // namespace brisvane::app
