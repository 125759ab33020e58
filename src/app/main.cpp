// The tracklore command: the command line, --help, --version, the batch
// runs (/E, --export) and the one-line listings without any window system; every other start runs the
// window program found beside this one. Batch runs take no single-instance
// lock: they never write the settings file, so they run beside the window
// and beside each other.
#include "app/core/BatchExport.h"
#include "app/core/BatchRun.h"
#include "app/core/CommandLine.h"
#include "app/core/Listing.h"
#include "app/core/ProgramPlace.h"
#include "app/core/TerminalProgress.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Replaces this process by the window program with the same arguments,
// preceded by this program's folder. Returns only when that fails.
int RunWindowProgram(const std::string& programFolder, int argc, char* argv[])
{
    const std::string window = FindWindowProgram(programFolder);
    if (window.empty()) {
        std::fprintf(stderr, "tracklore: the window program %s was not found beside %s\n", WindowProgramName,
                     programFolder.c_str());
        return 1;
    }
    const std::string folderArgument = ProgramFolderSwitch + programFolder;
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(window.c_str()));
    arguments.push_back(const_cast<char*>(folderArgument.c_str()));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(window.c_str(), arguments.data());
    std::fprintf(stderr, "tracklore: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (AnswerInfoRequest(commandLine))
        return 0;
    if (commandLine.Listing.Wanted) {
        for (const std::string& error : commandLine.Errors)
            std::fprintf(stderr, "tracklore: %s\n", error.c_str());
        if (!commandLine.Errors.empty()) {
            std::fputs("tracklore: see tracklore --help\n", stderr);
            return 1;
        }
        RegisterBuiltInMacros();
        InitSystemFormats();
        const std::string programFolder = ProgramFolderOfSelf(argv[0]);
        const std::string settingsFile = ResolveSettingsFileName(commandLine.SettingsFileName, programFolder,
                                                                 HomeFolder(), ConfigHomeVariable(), false);
        return RunListing(commandLine.Listing, settingsFile, programFolder, BatchProgress(commandLine.Quiet), stdout);
    }

    const bool batch = commandLine.BatchGenerate || commandLine.BatchExport;
    if (batch && !commandLine.AddPaths.empty()) {
        std::fputs("tracklore: --add fills the window's input list; it cannot be combined with /E or --export.\n",
                   stderr);
        return 2;
    }
    const std::string programFolder = ProgramFolderOfSelf(argv[0]);
    if (!batch) {
        // Without a display the window would run unseen and hold the
        // single-instance lock, so a later start on the desktop shows nothing.
        if (!WindowSystemAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                   std::getenv("QT_QPA_PLATFORM"))) {
            std::fputs(NoDisplayMessage, stderr);
            return 1;
        }
        return RunWindowProgram(programFolder, argc, argv);
    }

    // A batch run asks nobody: messages go to standard error with their
    // non-interactive answers, and the settings file is not written. With
    // both switches the documents are made first, then the export.
    RegisterBuiltInMacros();
    InitSystemFormats();
    const std::string settingsFile = ResolveSettingsFileName(commandLine.SettingsFileName, programFolder, HomeFolder(), ConfigHomeVariable());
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
