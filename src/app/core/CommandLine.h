// The command line and the place of the settings file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A one-line listing or export: the documents of one template, or one
// playlist or catalogue, made from the paths given, without a settings file.
// The options keep the text typed; RunListing checks them.
struct TListingRequest {
    bool Wanted = false;  // any option below was given
    std::optional<std::string> Style;         // "--style": the body style of a plain template
    std::optional<std::string> TemplateName;  // "--template"
    std::optional<std::string> TemplateFile;  // "--template-file": a template exchange file
    std::optional<std::string> Sort;          // "--sort": the sort style ("" sorts nothing)
    std::optional<std::string> Group;         // "--group": the group style ("" groups nothing)
    std::string OutputFile;                   // "-o", "--output"; empty or "-": standard output
    std::optional<std::string> Tags;          // "--tags"
    std::optional<std::string> ID3v1Encoding; // "--id3v1-encoding"
    std::string ExportTo;                     // "--export-to"
    std::string ExportType;                   // "--type"
    std::string CatalogueVersion;             // "--catalogue-version": "1.2" or "2.0"
    std::vector<std::string> Paths;           // files, folders, playlists and catalogues
};

struct TCommandLine {
    bool BatchGenerate = false;    // "/E" or "-E" in any letter case
    bool BatchExport = false;      // "--export", "/X" or "-X" in any letter case
    bool ShowHelp = false;         // "--help" or "-h"
    bool ShowVersion = false;      // "--version" or "-V"
    bool Quiet = false;            // "--quiet": no progress in a batch run
    bool Add = false;              // "--add": AddPaths (when any) join the input list
    std::vector<std::string> AddPaths;
    std::string SettingsFileName;  // the last name given (or "--settings"); empty when none
    TListingRequest Listing;
    // What is wrong with a listing's command line, one text each.
    std::vector<std::string> Errors;
};

// Reads the arguments after the program name, in order. An argument that
// begins with '/' or '-' and holds no other '/' is a switch: "/E" and "-E"
// in any letter case set BatchGenerate, "--export", "/X" and "-X" (any
// letter case) set BatchExport, "--help" or "-h" and "--version" or "-V"
// ask for the usage and the version, "--quiet" sets Quiet, any other switch is ignored.
// Every argument after "--add" is a path to add, whatever it looks like.
// Every other argument (an absolute path such as /home/me/Tracklor.ini too)
// is a settings file name; the last one counts; "--settings FILE" names one
// too.
// A listing option (before any "--add") makes the command line a listing's,
// read as Linux programs read theirs: "--style", "--template",
// "--template-file", "--sort", "--group", "-o"/"--output", "--tags",
// "--id3v1-encoding", "--export-to", "--type" and "--catalogue-version" take a value (the next
// argument, or after '='), "--quiet", "--settings", "--help" and "--version"
// keep their meaning, every argument that does not begin with '-' (and every
// one after "--") is a path, and anything else is an error in Errors.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the window can open: DISPLAY or WAYLAND_DISPLAY is set (not empty),
// or the user chose a Qt platform with QT_QPA_PLATFORM. Each argument is the
// variable's value, null when it is not set.
bool WindowSystemAvailable(const char* display, const char* waylandDisplay, const char* qtPlatform);
// What standard error says when a window start finds no display.
inline constexpr const char* NoDisplayMessage =
    "tracklore: cannot open the window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
    "The batch runs (/E, --export) and the listings (--style, --template, --export-to) need none; "
    "see tracklore --help.\n";

// What "--help" prints.
std::string UsageText();
// What "--version" prints: the product name, a blank and the version.
std::string VersionLine();
// Prints the usage or the version on standard output when the command line
// asks for one; true when it did (the program then ends with status 0).
bool AnswerInfoRequest(const TCommandLine& commandLine);

// Whether the program's folder is a portable copy's, where the settings file
// lives beside the program: true when a settings file is there already, or
// when the folder is writable and is not a system folder (/usr, /opt, /bin,
// /sbin, /lib and what lies under them), not installFolder (where the build
// installs the program) and not homeFolder/.local/bin. An installed program
// thus never writes into its own folder, even when run as root.
bool IsPortableFolder(const std::string& programFolder, bool settingsFileThere, bool writable,
                      const std::string& installFolder, const std::string& homeFolder);

// The settings file to use:
// - givenName made absolute against the current folder (an absolute name
//   stays as it is, nothing is normalised) when its folder part names an
//   existing folder, also when the file does not exist yet;
// - otherwise "Tracklor.ini" in programFolder when that folder is a portable
//   copy's (IsPortableFolder with the folder the build installs to);
// - otherwise Tracklor.ini in the "tracklore" folder of configHome (the value
//   of $XDG_CONFIG_HOME) when that is an absolute path, else of
//   homeFolder/.config; the folder is created when missing unless
//   createFolder is false (a run that only reads the settings).
std::string ResolveSettingsFileName(const std::string& givenName, const std::string& programFolder,
                                    const std::string& homeFolder, const std::string& configHome,
                                    bool createFolder = true);
