/*
 * Locates programs and folders by asking the system anew at each call, keeping nothing in between.
 * The executable's own folder feeds the candidate list, and the search returns the first candidate
 * that passes its file tests; the environment lookups stand apart from both.
 */
#include "app/core/ProgramPlace.h"

#include "text/TextHelpers.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ProgramFolderOfSelf(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // The error code keeps a missing /proc from throwing, so argv0 takes over then.
    if (ec || self.empty())
        self = fs::weakly_canonical(fs::absolute(argv0 ? argv0 : "", ec), ec);
    return WithTrailingSlash(self.parent_path().lexically_normal().string());
}

std::vector<std::string> WindowProgramCandidates(const std::string& programFolder)
{
    const fs::path folder = fs::path(programFolder);
    // "/usr/bin/" gives "/usr/bin/tracklore-gui", then "/usr/libexec/tracklore/tracklore-gui"; the
    // ".." is resolved in the text alone.
    return {(folder / WindowProgramName).lexically_normal().string(),
            (folder / ".." / "libexec" / "tracklore" / WindowProgramName).lexically_normal().string()};
}

std::string FindWindowProgram(const std::string& programFolder)
{
    for (const std::string& candidate : WindowProgramCandidates(programFolder)) {
        struct stat st {};
        // The regular-file test is needed because X_OK also succeeds for a folder that may be
        // searched.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string ConfigHomeVariable()
{
    const char* value = std::getenv("XDG_CONFIG_HOME");
    return value ? value : "";
}
