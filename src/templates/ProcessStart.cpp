#include "templates/GenerateHost.h"

#include "sonotool/Messages.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// Starts program, searched along PATH, with the argument as one word; no
// shell is involved. An empty argument passes none: many programs would take
// "" for a file name.
bool TSpawnProcessStarter::Spawn(const std::string& program, const std::string& argument, pid_t& pid)
{
    if (program.empty()) {
        lastError_ = "No program is named";
        return false;
    }
    std::string file = program;
    std::string arg = argument;
    char* argv[] = {file.data(), arg.empty() ? nullptr : arg.data(), nullptr};
    const int error = ::posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv, environ);
    lastError_ = error == 0 ? "" : std::strerror(error);
    return error == 0;
}

TSpawnProcessStarter::~TSpawnProcessStarter() { ReapFinished(); }

void TSpawnProcessStarter::ReapFinished()
{
    std::erase_if(running_, [](pid_t pid) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

bool TSpawnProcessStarter::RunAndWait(const std::string& program, const std::string& document)
{
    ReapFinished();
    pid_t pid = 0;
    if (!Spawn(program, document, pid))
        return false;
    // Keep the windows alive while the viewer runs.
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TSpawnProcessStarter::Start(const std::string& program, const std::string& argument)
{
    ReapFinished();
    pid_t pid = 0;
    if (!Spawn(program, argument, pid))
        return false;
    running_.push_back(pid);
    return true;
}

bool TSpawnProcessStarter::Open(const std::string& target)
{
    return Start("xdg-open", target);
}
