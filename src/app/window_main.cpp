// The window program: started by the tracklore command for every start that
// is not a batch run. The single-instance check, then the main window with its
// splash.
#include "app/EndSignals.h"
#include "app/Main.h"
#include "app/PrevInst.h"
#include "app/QtPlatform.h"
#include "app/core/AppSettings.h"
#include "app/core/CommandLine.h"
#include "app/core/ProgramPlace.h"
#include "app/dialogs/Frmsplsh.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
} // namespace

int main(int argc, char* argv[])
{
    // The command's folder comes first when the command started this
    // program; started on its own, the program's own folder counts.
    std::string programFolder;
    int first = 1;
    const std::size_t switchLength = std::strlen(ProgramFolderSwitch);
    if (argc > 1 && std::strncmp(argv[1], ProgramFolderSwitch, switchLength) == 0) {
        programFolder = argv[1] + switchLength;
        if (!programFolder.empty() && programFolder.back() != '/')
            programFolder += '/';
        first = 2;
    }
    if (programFolder.empty())
        programFolder = ProgramFolderOfSelf(argv[0]);

    std::vector<std::string> arguments(argv + first, argv + argc);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.ShowHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (commandLine.ShowVersion) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }
    if (commandLine.BatchGenerate || commandLine.BatchExport) {
        std::fputs("tracklore-gui: batch runs are made by the tracklore command\n", stderr);
        return 2;
    }

    // Without a display the window runs on Qt's offscreen platform.
    if (!HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductName.data(), ProductName.size()));

    RegisterBuiltInMacros();
    InitSystemFormats();

    TPrevInstance instance(QString::fromLatin1(SemaphoreName.data(), SemaphoreName.size()));
    if (instance.CheckPreviousInstance())
        return 0;  // the running instance was asked to show itself

    const std::string settingsFile =
        ResolveSettingsFileName(commandLine.SettingsFileName, programFolder, HomeFolder());

    InstallQtPlatform();
    TForm1 window;
    QtMessageSink().SetParent(&window);
    QObject::connect(&instance, &TPrevInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.FormCreate(settingsFile, programFolder);
    // Ended by the system, the window saves like File > Exit, then every
    // event loop (a dialog's too) ends.
    TEndSignals endSignals([&window] {
        window.close();
        QCoreApplication::exit(0);
    });
    window.show();
    TfrmSplash splash(&window);
    splash.show();
    return QApplication::exec();
}
