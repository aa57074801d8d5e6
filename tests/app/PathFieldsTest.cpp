// The source and output fields show as much of a path as their width holds; their tooltip holds
// the whole path, whichever command put it there.
#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>
#include <filesystem>
#include <functional>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "platform/SystemFolders.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using PathFields = WindowTest;

// What the user reads when the pointer rests on the field.
QString TooltipShown(PathField& field)
{
    QHelpEvent hover(QEvent::ToolTip, field.rect().center(), field.mapToGlobal(field.rect().center()));
    QApplication::sendEvent(&field, &hover);
    QString text = QToolTip::text();
    QToolTip::hideText();
    // Qt draws a tooltip that looks like markup as markup: the text as it is drawn.
    if (Qt::mightBeRichText(text)) {
        QTextDocument drawn;
        drawn.setHtml(text);
        text = drawn.toPlainText();
    }
    return text;
}

bool Clipped(const PathField& field)
{
    return field.fontMetrics().horizontalAdvance(field.text()) > field.contentsRect().width();
}

TEST_F(PathFields, ALongPathIsShownCutAndWholeInTheTooltip)
{
    const std::string deep = root / "drive_c/windows/a folder with a long name/and another below it";
    fs::create_directories(deep + "/system32");
    fs::create_directories(deep + "/prog");
    const std::string chosen = deep + "/<b>not bold.dll";
    WritePeWithIcons(chosen, {}); // a library without icons: nothing to say about it
    fs::create_directories(deep + "/chosen output");
    MainWindow& w = OpenWindow(platform::SystemFolders({deep + "/system32"}, deep + "/prog"));

    struct Case {
        const char* name;
        std::function<void()> act;
        PathField* field;
        std::string path;
    } cases[] = {
        {"the system folder at the showing", [] {}, w.sourcePathField, deep + "/system32"},
        {"the icon folder at the showing", [] {}, w.outputFolderField, deep + "/prog/icon"},
        {"a file chosen to extract, its name looking like markup",
         [&] {
             dialogs.Choose(chosen);
             w.ExtractOneFile();
         },
         w.sourcePathField, chosen},
        {"an output folder from the folder chooser",
         [&] {
             w.folderChooser->SetDirectory(deep + "/chosen output");
             OnChooser([](FolderChooser& chooser) { chooser.okButton->click(); });
             w.ChooseOutputFolder();
         },
         w.outputFolderField, deep + "/chosen output"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(c.field->Path(), c.path) << c.name;
        EXPECT_EQ(c.field->text().toStdString(), c.path) << c.name << ": the field shows the path as it is";
        EXPECT_TRUE(Clipped(*c.field)) << c.name << ": too short a path to need a tooltip";
        EXPECT_EQ(TooltipShown(*c.field).toStdString(), c.path) << c.name;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace brisvane::app
