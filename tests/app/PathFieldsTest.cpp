// The source and output fields show a path too long for them cut in the middle, its end (the file
// name) in sight; their tooltip holds the whole path, whichever command put it there.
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

bool Fits(const PathField& field)
{
    return field.fontMetrics().horizontalAdvance(field.text()) <= field.contentsRect().width();
}

const QString Ellipsis(QChar(0x2026));

// The head of `path` before the ellipsis the field shows, and the end after it, both as the path has them.
void ExpectCutInTheMiddle(const PathField& field, const std::string& path, const std::string& end, const char* name)
{
    const QString shown = field.text();
    const QString whole = QString::fromStdString(path);
    EXPECT_EQ(shown.count(Ellipsis), 1) << name << ": " << shown.toStdString();
    const QString head = shown.left(shown.indexOf(Ellipsis));
    const QString tail = shown.mid(shown.indexOf(Ellipsis) + 1);
    EXPECT_GE(head.size(), 4) << name << ": the start of the path stays in sight: " << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(head)) << name << ": " << shown.toStdString();
    EXPECT_TRUE(whole.endsWith(tail)) << name << ": " << shown.toStdString();
    EXPECT_TRUE(tail.endsWith(QString::fromStdString(end))) << name << ": " << shown.toStdString();
    EXPECT_TRUE(Fits(field)) << name << ": " << shown.toStdString();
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

    const std::string longName = "a file name far too long for the field to hold on its own, even alone.dll";
    WritePeWithIcons(deep + "/" + longName, {});
    struct Case {
        const char* name;
        std::function<void()> act;
        PathField* field;
        std::string path;
        std::string end; // what the field shows last
    } cases[] = {
        {"the system folder at the showing", [] {}, w.sourcePathField, deep + "/system32", "/system32"},
        {"the icon folder at the showing", [] {}, w.outputFolderField, deep + "/prog/icon", "/icon"},
        {"a file chosen to extract, its name looking like markup",
         [&] {
             dialogs.Choose(chosen);
             w.ExtractOneFile();
         },
         w.sourcePathField, chosen, "/<b>not bold.dll"},
        {"an output folder from the folder chooser",
         [&] {
             w.folderChooser->SetDirectory(deep + "/chosen output");
             OnChooser([](FolderChooser& chooser) { chooser.okButton->click(); });
             w.ChooseOutputFolder();
         },
         w.outputFolderField, deep + "/chosen output", "/chosen output"},
        {"a file whose name alone is wider than the field",
         [&] {
             dialogs.Choose(deep + "/" + longName);
             w.ExtractOneFile();
         },
         w.sourcePathField, deep + "/" + longName, "alone.dll"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(c.field->Path(), c.path) << c.name;
        ExpectCutInTheMiddle(*c.field, c.path, c.end, c.name);
        EXPECT_EQ(TooltipShown(*c.field).toStdString(), c.path) << c.name;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PathFields, CutToTheWidthTheyHaveAndWholeWhereItFits)
{
    const std::string deep = root / "drive_c/windows/a folder with a long name/and another below it";
    fs::create_directories(deep + "/system32");
    MainWindow& w = OpenWindow(platform::SystemFolders({deep + "/system32"}, root / "prog"));
    PathField& field = *w.sourcePathField;
    ExpectCutInTheMiddle(field, deep + "/system32", "/system32", "at the field's own width");
    const int width = field.width();
    field.resize(field.fontMetrics().horizontalAdvance(QString::fromStdString(deep + "/system32")) + 40, field.height());
    EXPECT_EQ(field.text().toStdString(), deep + "/system32") << "wide enough for the whole path";
    field.resize(width, field.height());
    ExpectCutInTheMiddle(field, deep + "/system32", "/system32", "narrowed again");
    field.SetPath("/short");
    EXPECT_EQ(field.text().toStdString(), "/short");
}

} // namespace
} // namespace brisvane::app
