// brisvane: the program's entry. It opens the main window, extracts the file it was given as if
// chosen in "提取指定文件", and runs until the window closes; started again meanwhile, it hands
// the file to that window instead.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "MainWindow.h"
#include "OpenWith.h"
#include "platform/Display.h"
#include "platform/FileDialogs.h"
#include "platform/FontWarmUp.h"
#include "platform/InstanceChannel.h"
#include "platform/MessageBoxes.h"
#include "support/PrintableText.h"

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
    // QApplication has taken its own options out of argv; the rest are the program's.
    std::string problem;
    const std::optional<std::string> file = app::FileArgument(std::vector<std::string>(argv + 1, argv + argc), problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "brisvane: %s\nUsage: brisvane [FILE]\n", Printable(problem).c_str());
        return 2;
    }
    // One window per user and display: a later start hands its file to the running window.
    platform::InstanceChannel channel(platform::InstanceChannel::SocketPathOfThisSession());
    switch (channel.Start(file.value_or(std::string()))) {
    case platform::InstanceChannel::Outcome::HandedOver:
        return 0;
    case platform::InstanceChannel::Outcome::Unanswered:
        // A stopped or hung window would otherwise keep this start waiting, with nothing to see.
        std::fprintf(stderr, "brisvane: the running window did not answer within %lld seconds; this start opens a "
                             "window of its own\n",
                     static_cast<long long>(platform::InstanceChannel::AnswerWait.count()));
        break;
    default:
        break;
    }
    app::SetApplicationTitle(QStringLiteral("Brisvane V2.3"));

    platform::QtFileDialogs qtDialogs;
    app::OpenWithDialogs dialogs(qtDialogs);
    platform::QtMessageBoxes boxes;
    app::MainWindow window({dialogs, boxes, platform::SystemFolders::OfThisProgram()});

    window.show();
    if (file)
        dialogs.OpenWhenShown(window, *file);
    auto* handed = new app::HandedFiles(window, dialogs); // the window's
    channel.OnRequest = [handed](const std::string& handedFile) { handed->Add(handedFile); };
    // A closing window takes no more files: later starts open a window of their own.
    window.OnClosing = [&channel] { channel.StopListening(); };
    const int status = application.exec();
    // Files handed over before the window closed but never opened go to a start of their own each,
    // as they would have had the window ended a moment sooner: none is lost.
    channel.StopListening();
    QCoreApplication::sendPostedEvents(&channel, QEvent::MetaCall);
    for (const std::string& unopened : handed->Unopened())
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--"), QFile::decodeName(QByteArray::fromStdString(unopened))});
    return status;
}
