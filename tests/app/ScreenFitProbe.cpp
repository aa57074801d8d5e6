// screen-fit-probe OUTDIR [--window-manager]: the program's window on the X display named by
// DISPLAY, with the real Qt dialogs and message boxes, opened one after another as a user opens
// them. For every window it prints where the X server has it, frame and inside, and saves a
// screenshot of the whole screen into OUTDIR; ScreenFitTest reads what it prints:
//   AREA x y width height          the screen's available area, in the server's pixels
//   WINDOW name x y width height inside x y width height
//   MISSING name                   a window that did not come
//   CUT name text                  a caption the fixed layout has no room for
// It speaks the language BRISVANE_LANGUAGE names, as the program does.
#include <QApplication>
#include <QDialog>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Controls.h"
#include "app/FolderChooser.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace {

using namespace brisvane;
using Clock = std::chrono::steady_clock;

// Long enough for a slow machine, short enough that a window that never comes ends the run.
constexpr std::chrono::seconds Patience(20);

// The X server's own view of the windows, on a connection of our own.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "screen-fit-probe: cannot open the display\n");
            std::exit(2);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool WindowManagerRunning() { return !Cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); }

    // The root window, less what _NET_WORKAREA leaves out where a window manager sets it.
    QRect Area()
    {
        const std::vector<uint32_t> work = Cardinals(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (work.size() >= 4)
            return QRect(int(work[0]), int(work[1]), int(work[2]), int(work[3]));
        return Outer(root_);
    }

    // Mapped, and framed where a window manager runs: then it stands where it will stay.
    bool Settled(xcb_window_t window, bool managed)
    {
        auto* attributes = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            return false;
        return !managed || (Parent(window) != root_ && !Cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).empty());
    }

    // The window's outermost ancestor below the root: the frame a window manager put around it,
    // or the window itself.
    xcb_window_t Frame(xcb_window_t window)
    {
        for (xcb_window_t parent = Parent(window); parent != XCB_NONE && parent != root_; parent = Parent(window))
            window = parent;
        return window;
    }

    // Where the window is on the screen, its X border included.
    QRect Outer(xcb_window_t window)
    {
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        auto* origin = xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        QRect outer;
        if (geometry && origin) {
            const int border = geometry->border_width;
            outer = QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                          geometry->height + 2 * border);
        }
        std::free(geometry);
        std::free(origin);
        return outer;
    }

private:
    xcb_window_t Parent(xcb_window_t window)
    {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
        std::free(tree);
        return parent;
    }

    std::vector<uint32_t> Cardinals(xcb_window_t window, const char* name, xcb_atom_t type)
    {
        auto* atom = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 1, uint16_t(strlen(name)), name), nullptr);
        std::vector<uint32_t> values;
        if (atom && atom->atom != XCB_NONE) {
            auto* property = xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, atom->atom, type, 0, 64), nullptr);
            if (property && property->format == 32) {
                const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(property));
                values.assign(data, data + xcb_get_property_value_length(property) / 4);
            }
            std::free(property);
        }
        std::free(atom);
        return values;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

void Print(const char* tag, const std::string& name, const QRect& r)
{
    std::printf("%s %s %d %d %d %d", tag, name.c_str(), r.x(), r.y(), r.width(), r.height());
}

// Writes down each window as it settles, then does what the user does with it.
class Visitor {
public:
    Visitor(XServer& x, std::string outDir, bool managed) : x_(x), outDir_(std::move(outDir)), managed_(managed)
    {
        // Each modal window runs its own loop; the timer ticks in every one of them.
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    // The next modal window to come: written down under `name` (unless empty), then `act`.
    void Expect(std::string name, std::function<void(QWidget&)> act)
    {
        if (expected_.empty())
            waitingSince_ = Clock::now();
        expected_.push_back({std::move(name), std::move(act)});
    }

    // A window that is not modal, once it has settled.
    void Record(const std::string& name, QWidget& window)
    {
        const auto end = Clock::now() + Patience;
        while (!Ready(window) && Clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Write(name, window);
    }

    // Every expected window that never came.
    void ReportMissing()
    {
        for (const auto& e : expected_)
            std::printf("MISSING %s\n", e.name.c_str());
        expected_.clear();
    }

private:
    struct Expected {
        std::string name;
        std::function<void(QWidget&)> act;
    };

    void Tick()
    {
        if (expected_.empty())
            return;
        if (Clock::now() > waitingSince_ + Patience) {
            ReportMissing();
            std::fflush(stdout);
            _exit(3); // from inside whatever modal loop is stuck
        }
        QWidget* modal = QApplication::activeModalWidget();
        // A new window may take the place, and the address, of one that went.
        if (!modal || modal->property(SeenProperty).toBool() || !Ready(*modal))
            return;
        modal->setProperty(SeenProperty, true);
        waitingSince_ = Clock::now();
        const Expected next = expected_.front();
        expected_.pop_front();
        if (!next.name.empty())
            Write(next.name, *modal);
        // Outside this tick: the act may open the next modal window, and a timer does not tick
        // inside its own tick.
        QTimer::singleShot(0, modal, [act = next.act, modal] { act(*modal); });
    }

    // Settled on the server, and exposed to Qt, which draws it then.
    bool Ready(QWidget& window)
    {
        return x_.Settled(xcb_window_t(window.winId()), managed_) && window.windowHandle()->isExposed();
    }

    void Write(const std::string& name, QWidget& window)
    {
        const xcb_window_t id = xcb_window_t(window.winId());
        Print("WINDOW", name, x_.Outer(x_.Frame(id)));
        const QRect inside = x_.Outer(id);
        std::printf(" inside %d %d %d %d\n", inside.x(), inside.y(), inside.width(), inside.height());
        std::fflush(stdout);
        // Drawn before the picture is taken: it goes through Qt's own connection, after the drawing.
        window.repaint();
        QApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(outDir_ + "/" + name + ".png"));
    }

    XServer& x_;
    std::string outDir_;
    bool managed_;
    QTimer timer_;
    std::deque<Expected> expected_;
    Clock::time_point waitingSince_ = Clock::now();
    static constexpr const char* SeenProperty = "screenFitProbeSeen";
};

// Every caption in `top` wider than the room the fixed layout gives it: labels, group-box titles,
// button captions and menu-bar items. Qt would cut them, or hide a menu-bar item behind ">>".
void ReportCutTexts(const QWidget& top)
{
    const auto cut = [](const QObject& control, const QString& text) {
        // A control without a name of its own goes by its parent's and its class.
        const QString name = !control.objectName().isEmpty() ? control.objectName()
                             : QString(control.parent() ? control.parent()->objectName() : QString()) +
                                   QLatin1Char('/') + QLatin1String(control.metaObject()->className());
        std::printf("CUT %s %s\n", qPrintable(name), qPrintable(text));
        std::fflush(stdout);
    };
    const auto shown = [&top](const QWidget& control) { return control.isVisibleTo(&top); };
    for (const QLabel* label : top.findChildren<QLabel*>()) {
        if (shown(*label) && !label->text().isEmpty() && label->textFormat() != Qt::RichText &&
            label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut(*label, label->text());
    }
    for (const QGroupBox* box : top.findChildren<QGroupBox*>()) {
        // The title sits in the frame's top edge, a few pixels in from each side.
        if (shown(*box) && box->fontMetrics().horizontalAdvance(box->title()) + 8 > box->width())
            cut(*box, box->title());
    }
    for (const QAbstractButton* button : top.findChildren<QAbstractButton*>()) {
        // The toolbar's buttons show their pictures only, the caption being their menu item's.
        const auto* tool = qobject_cast<const QToolButton*>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (shown(*button) && !text.isEmpty() &&
            button->fontMetrics().horizontalAdvance(text) + picture + 8 > button->width())
            cut(*button, text);
    }
    for (const QMenuBar* bar : top.findChildren<QMenuBar*>()) {
        for (QAction* item : bar->actions()) {
            const QRect place = bar->actionGeometry(item);
            if (item->isVisible() && (place.isEmpty() || place.right() >= bar->width()))
                cut(*item, item->text());
        }
    }
}

void Reject(QWidget& window)
{
    static_cast<QDialog&>(window).reject();
}

std::function<void(QWidget&)> ChooseFile(const std::string& path)
{
    // Typed in whole, as a user may: the dialog's folder, still loading, has no say then.
    return [path](QWidget& window) {
        auto& dialog = static_cast<QFileDialog&>(window);
        for (auto* view : dialog.findChildren<QAbstractItemView*>())
            view->clearSelection();
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as its Open button does
    };
}

} // namespace

// Under LeakSanitizer: Qt's X11 platform asks the desktop bus for its settings, and the bus
// library keeps a buffer to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen-fit-probe OUTDIR [--window-manager]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const bool managed = argc > 2 && std::string(argv[2]) == "--window-manager";
    XServer x;
    // Qt learns what the window manager offers when it connects: it must be there first.
    const auto end = Clock::now() + Patience;
    while (managed && !x.WindowManagerRunning() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (managed && !x.WindowManagerRunning()) {
        std::fprintf(stderr, "screen-fit-probe: no window manager came\n");
        return 2;
    }

    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    app::PrepareApplication(application);
    app::SetApplicationTitle(QStringLiteral("Brisvane V2.3"));

    // A small world of its own: the system and program folders, an icon, and a file that is none.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(outDir) / "files";
    fs::remove_all(root);
    fs::create_directories(root / "system32");
    fs::create_directories(root / "prog");
    fixtures::IconEntry entry;
    entry.bitCount = 24;
    entry.block = fixtures::SolidDib(32, 24, {255, 0, 0});
    // Each in a folder of its own: the dialog's remembered name must not select one in the other's.
    fs::create_directories(root / "icons");
    fs::create_directories(root / "texts");
    fixtures::WriteFile((root / "icons/red.ico").string(), fixtures::MakeIco({entry}));
    fixtures::WriteFile((root / "texts/text.ico").string(), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    if (chdir(root.c_str()) != 0)
        return 2;

    std::printf("AREA ");
    const QRect area = x.Area();
    std::printf("%d %d %d %d\n", area.x(), area.y(), area.width(), area.height());

    platform::QtFileDialogs dialogs;
    platform::QtMessageBoxes boxes;
    app::MainWindow window({dialogs, boxes, platform::SystemFolders({(root / "system32").string()}, (root / "prog").string())});
    Visitor visitor(x, outDir, managed);
    window.show();
    visitor.Record("main-window", window);
    ReportCutTexts(window);

    visitor.Expect("open-dialog-extract", Reject);
    window.extractOneFileAction->trigger();

    visitor.Expect("open-dialog-convert", ChooseFile((root / "icons/red.ico").string()));
    visitor.Expect("save-dialog", Reject);
    window.convertOneFileAction->trigger();

    visitor.Expect("", ChooseFile((root / "texts/text.ico").string()));
    visitor.Expect("error-box", Reject);
    window.convertOneFileAction->trigger();

    visitor.Expect("folder-chooser", [](QWidget& chooser) {
        ReportCutTexts(chooser);
        static_cast<app::FolderChooser&>(chooser).okButton->click();
    });
    visitor.Expect("question-box", Reject);
    window.extractTreeAction->trigger();

    visitor.Expect("help-box", Reject);
    window.helpAction->trigger();

    // Saves into a folder that is not there: the warning names it and the system's reason.
    window.outputFolderField->SetPath((root / "a folder that was removed").string());
    visitor.Expect("", ChooseFile((root / "icons/red.ico").string()));
    visitor.Expect("warning-box", Reject);
    window.extractOneFileAction->trigger();

    visitor.ReportMissing();
    fs::remove_all(root);
    return 0;
}
