// Where the running program lies and where the window program lies beside
// it. The command-line program handles batch runs itself and starts the
// window program for everything else, so a batch run never loads the
// window system's libraries.
#pragma once

#include <string>
#include <vector>

// The name of the window program's executable.
inline constexpr const char* WindowProgramName = "tracklore-gui";
// The argument by which the command hands its own folder to the window
// program (always the first argument), so both find the same settings file.
inline constexpr const char* ProgramFolderSwitch = "--program-folder=";

// The folder of the running executable, with a trailing '/': from
// /proc/self/exe, else from argv0 made absolute.
std::string ProgramFolderOfSelf(const char* argv0);

// The window program's places, in the order they are tried: beside the
// command (the build tree, or both in bin), then the libexec folder of an
// installed tree (PREFIX/bin/tracklore, PREFIX/libexec/tracklore/tracklore-gui).
std::vector<std::string> WindowProgramCandidates(const std::string& programFolder);
// The first candidate that is an executable file; empty when there is none.
std::string FindWindowProgram(const std::string& programFolder);

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
// The value of $XDG_CONFIG_HOME; empty when it is not set.
std::string ConfigHomeVariable();
