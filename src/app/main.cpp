// Program entry: the command line, the single-instance check, then either a
// batch run (/E, --export) or the main window with its splash.
#include "app/EndSignals.h"
#include "app/Main.h"
#include "app/PrevInst.h"
#include "app/QtPlatform.h"
#include "app/core/AppSettings.h"
#include "app/core/BatchExport.h"
#include "app/core/BatchRun.h"
#include "app/core/CommandLine.h"
#include "app/dialogs/Frmsplsh.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductName.data(), ProductName.size()));

    RegisterBuiltInMacros();
    InitSystemFormats();

    TPrevInstance instance(QString::fromLatin1(SemaphoreName.data(), SemaphoreName.size()));
    if (instance.CheckPreviousInstance()) {
        // The running instance was asked to show itself. A batch run wrote no
        // document, so it must not report success.
        if (batch) {
            std::fputs("tracklore: another instance is running; nothing was generated.\n", stderr);
            return 1;
        }
        return 0;
    }

    const std::string programFolder = ProgramFolderOf(argv[0]);
    const std::string settingsFile =
        ResolveSettingsFileName(commandLine.SettingsFileName, programFolder, QDir::homePath().toStdString());

    if (batch) {
        // A batch run asks nobody: messages go to standard error with their
        // non-interactive answers, and the settings file is not written.
        // With both switches the documents are made first, then the export.
        int status = 0;
        if (commandLine.BatchGenerate) {
            TSpawnProcessStarter processes;
            status = RunBatchGeneration(settingsFile, programFolder, processes);
        }
        if (commandLine.BatchExport) {
            const int exported = RunBatchExport(settingsFile, programFolder);
            status = status != 0 ? status : exported;
        }
        return status;
    }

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
