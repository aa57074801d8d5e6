// drag-source TITLE PATH...: a window of its own in the screen's top left corner, 160 x 160, that
// drags PATH... as a file manager drags files (file: URLs, offered for copying) once the mouse
// button is pressed on it and the pointer moves. It prints "copied" or "refused" as the drop
// ends, and stays until it is ended: the target asks the source for the data after the drop.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (dragged_ || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragged_ = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        const bool copied = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction) == Qt::CopyAction;
        std::puts(copied ? "copied" : "refused");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
    QPoint pressedAt_;
    bool dragged_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: drag-source TITLE PATH...\n", stderr);
        return 2;
    }
    QList<QUrl> urls;
    for (int i = 2; i < argc; ++i)
        urls.push_back(QUrl::fromLocalFile(QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath()));
    DragSource source(urls);
    source.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    source.setGeometry(0, 0, 160, 160);
    source.show();
    return application.exec();
}
