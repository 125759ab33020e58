// Program entry: the command line, the single-instance check, then either a
// batch run (/E, --export) or the main window with its splash.
#include "app/EndSignals.h"
#include "app/Main.h"
#include "app/PrevInst.h"
#include "app/QtPlatform.h"
#include "app/core/AddRequest.h"
#include "app/core/AppSettings.h"
#include "app/core/BatchExport.h"
#include "app/core/BatchRun.h"
#include "app/core/CommandLine.h"
#include "app/core/TerminalProgress.h"
#include "app/dialogs/Frmsplsh.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::string ProgramFolderOf(const char* argv0)
{
    QString path = QCoreApplication::applicationDirPath();
    if (path.isEmpty())
        path = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
    QByteArray bytes = QDir::cleanPath(path).toLocal8Bit();
    std::string folder(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.ShowHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (commandLine.ShowVersion) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }

    // The paths of "--add" are checked here, against the folder they were typed
    // in. Without paths (the menu entry started without files) it is a plain start.
    TAddPaths added;
    if (!commandLine.AddPaths.empty()) {
        if (commandLine.BatchGenerate || commandLine.BatchExport) {
            std::fputs("tracklore: --add fills the window's input list; it cannot be combined with /E or --export.\n",
                       stderr);
            return 2;
        }
        added = CheckAddPaths(commandLine.AddPaths, QDir::currentPath().toLocal8Bit().toStdString());
        for (const std::string& missing : added.Missing)
            std::fprintf(stderr, "%s\n", MissingPathMessage(missing).c_str());
        if (added.Found.empty())
            return 1;
    }

    // A batch run needs no window system at all; the window without a display
    // runs on Qt's offscreen platform.
    const bool batch = commandLine.BatchGenerate || commandLine.BatchExport;
    std::unique_ptr<QCoreApplication> app;
    if (batch) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (!HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        QGuiApplication::setDesktopFileName("org.tracklore.Tracklore");
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductName.data(), ProductName.size()));

    RegisterBuiltInMacros();
    InitSystemFormats();

    TPrevInstance instance(QString::fromLatin1(SemaphoreName.data(), SemaphoreName.size()));
    if (instance.CheckPreviousInstance(added.Found)) {
        // The running instance was asked to show itself. A batch run wrote no
        // document, so it must not report success.
        if (batch) {
            std::fputs("tracklore: another instance is running; nothing was generated.\n", stderr);
            return 1;
        }
        if (!added.Found.empty() && !instance.Delivered()) {
            std::fputs("tracklore: the running instance did not answer; nothing was added.\n", stderr);
            return 1;
        }
        return added.Missing.empty() ? 0 : 1;
    }

    const std::string programFolder = ProgramFolderOf(argv[0]);
    const std::string settingsFile =
        ResolveSettingsFileName(commandLine.SettingsFileName, programFolder, QDir::homePath().toStdString());

    if (batch) {
        // A batch run asks nobody: messages go to standard error with their
        // non-interactive answers, and the settings file is not written.
        // With both switches the documents are made first, then the export.
        InstallQtPlatform(false);
        int status = 0;
        if (commandLine.BatchGenerate) {
            TSpawnProcessStarter processes;
            status = RunBatchGeneration(settingsFile, programFolder, processes, BatchProgress(commandLine.Quiet));
        }
        if (commandLine.BatchExport) {
            const int exported = RunBatchExport(settingsFile, programFolder, BatchProgress(commandLine.Quiet));
            status = status != 0 ? status : exported;
        }
        return status;
    }

    InstallQtPlatform(true);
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
    TfrmSplash splash(&window);
    splash.show();
    // Paths given with --add join the input list once the window runs, as a drop does.
    if (!added.Found.empty())
        QTimer::singleShot(0, &window, [&window, &added] { window.DropFileNames(added.Found); });
    return QApplication::exec();
}
