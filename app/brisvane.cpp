// brisvane: the program's entry. It opens the main window and runs until the window closes.
#include <QApplication>
#include <csignal>
#include <cstdio>

#include "Application.h"
#include "UnMain.h"
#include "platform/Display.h"
#include "platform/FileDialogs.h"
#include "platform/FontWarmUp.h"
#include "platform/MessageBoxes.h"

int main(int argc, char** argv)
{
    using namespace brisvane;
    // Past a file-size limit a save then fails with its message, instead of the signal ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!platform::PrepareWindowSystem()) {
        std::fputs("brisvane: no display to open the window on; brisvane-cli runs the same jobs without one\n",
                   stderr);
        return 1;
    }
    const platform::FontConfigWarmUp fonts;
    QApplication application(argc, argv);
    app::PrepareApplication(application);
    app::SetApplicationTitle(QStringLiteral("Brisvane V2.3"));

    platform::QtFileDialogs dialogs;
    platform::QtMessageBoxes boxes;
    app::TFrmMain FrmMain({dialogs, boxes, platform::SystemFolders::OfThisProgram()});

    FrmMain.show();
    return application.exec();
}
