// The command line and the place of the settings file.
#pragma once

#include <string>
#include <vector>

struct TCommandLine {
    bool BatchGenerate = false;    // "/E" or "-E" in any letter case
    bool BatchExport = false;      // "--export", "/X" or "-X" in any letter case
    bool ShowHelp = false;         // "--help"
    bool ShowVersion = false;      // "--version"
    std::string SettingsFileName;  // the last name given; empty when none
};

// Reads the arguments after the program name, in order. An argument that
// begins with '/' or '-' and holds no other '/' is a switch: "/E" and "-E"
// in any letter case set BatchGenerate, "--export", "/X" and "-X" (any
// letter case) set BatchExport, "--help" and "--version" ask for the
// usage and the version, any other switch is ignored. Every other argument
// (an absolute path such as /home/me/Tracklor.ini too) is a settings file
// name; the last one counts.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What "--help" prints.
std::string UsageText();
// What "--version" prints: "Tracklore 4.23".
std::string VersionLine();

// The settings file to use:
// - givenName, unchanged, when its folder part (up to its last '/') names an
//   existing folder, also when the file does not exist yet;
// - otherwise "Tracklor.ini" in programFolder when that file exists or the
//   folder is writable (a portable install);
// - otherwise homeFolder/.config/tracklore/Tracklor.ini, whose folder is
//   created when missing.
std::string ResolveSettingsFileName(const std::string& givenName, const std::string& programFolder,
                                    const std::string& homeFolder);
