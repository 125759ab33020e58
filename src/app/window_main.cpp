// The window program: started by the tracklore command for every start that
// is not a batch run. The single-instance check, then the main window with its
// splash.
#include "app/EndSignals.h"
#include "app/LocalText.h"
#include "app/Main.h"
#include "app/PrevInst.h"
#include "app/QtPlatform.h"
#include "app/core/AddRequest.h"
#include "app/core/AppSettings.h"
#include "app/core/CommandLine.h"
#include "app/core/ProgramPlace.h"
#include "app/dialogs/Frmsplsh.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (AnswerInfoRequest(commandLine))
        return 0;
    if (commandLine.BatchGenerate || commandLine.BatchExport) {
        std::fputs("tracklore-gui: batch runs are made by the tracklore command\n", stderr);
        return 2;
    }

    // The paths of "--add" are checked here, against the folder they were typed
    // in. Without paths (the menu entry started without files) it is a plain start.
    TAddPaths added;
    if (!commandLine.AddPaths.empty()) {
        added = CheckAddPaths(commandLine.AddPaths, ToLocal(QDir::currentPath()));
        for (const std::string& missing : added.Missing)
            std::fprintf(stderr, "%s\n", MissingPathMessage(missing).c_str());
        if (added.Found.empty())
            return 1;
    }

    // Started on its own without a display, the window would run unseen.
    if (!WindowSystemAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductName.data(), ProductName.size()));
    QGuiApplication::setDesktopFileName("org.tracklore.Tracklore");

    RegisterBuiltInMacros();
    InitSystemFormats();

    TPrevInstance instance(QString::fromLatin1(SemaphoreName.data(), SemaphoreName.size()));
    if (instance.CheckPreviousInstance(added.Found)) {
        // The running instance was asked to show itself (and take the paths).
        if (!added.Found.empty() && !instance.Delivered()) {
            std::fputs("tracklore: the running instance did not answer; nothing was added.\n", stderr);
            return 1;
        }
        return added.Missing.empty() ? 0 : 1;
    }

    const std::string settingsFile =
        ResolveSettingsFileName(commandLine.SettingsFileName, programFolder, HomeFolder(), ConfigHomeVariable());

    InstallQtPlatform();
    TForm1 window;
    QtMessageSink().SetParent(&window);
    const auto raise = [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    };
    QObject::connect(&instance, &TPrevInstance::raiseRequested, &window, raise);
    QObject::connect(&instance, &TPrevInstance::addRequested, &window, [&window, raise](const QByteArrayList& paths) {
        raise();
        std::vector<std::string> names;
        for (const QByteArray& path : paths)
            names.emplace_back(path.constData(), static_cast<size_t>(path.size()));
        window.DropFileNames(std::move(names));
    });
    window.FormCreate(settingsFile, programFolder);
    // Ended by the system, the window saves like File > Exit, then every
    // event loop (a dialog's too) ends.
    TEndSignals endSignals([&window] {
        window.close();
        QCoreApplication::exit(0);
    });
    window.show();
    // A start that brings files goes to work at once, without the splash.
    std::unique_ptr<TfrmSplash> splash;
    if (added.Found.empty()) {
        splash = std::make_unique<TfrmSplash>(&window);
        splash->show();
    }
    // Files handed over by a later start end the splash too.
    QObject::connect(&instance, &TPrevInstance::addRequested, &window, [&splash] {
        if (splash && splash->isVisible())
            splash->Image1Click();
    });
    // Paths given with --add join the input list once the window runs, as a drop does.
    if (!added.Found.empty())
        QTimer::singleShot(0, &window, [&window, &added] { window.DropFileNames(added.Found); });
    return QApplication::exec();
}
