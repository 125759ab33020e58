/*
 * Reads the program's arguments into a TCommandLine, prints the usage or the version, and works
 * out which settings file to use. ParseCommandLine has two sets of rules: WantsListing looks
 * ahead, and one listing option is enough to hand all arguments to ParseListingCommandLine, where
 * a leading '/' marks a path and an unknown option is recorded as an error. Otherwise "/E" is a
 * switch and an unknown switch is passed over. ResolveSettingsFileName looks at the disk and
 * leaves the portable-copy decision to IsPortableFolder. Nothing is kept between calls.
 */
#include "app/core/CommandLine.h"

#include "app/core/AppSettings.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An absolute path begins with '/' too; a switch holds no other '/'.
bool IsSwitch(const std::string& argument)
{
    // The search starts at index 1, so a leading '/' does not count: "/E" is a switch, while
    // "/home/me/a.ini" is not.
    return !argument.empty() && (argument[0] == '/' || argument[0] == '-') &&
           argument.find('/', 1) == std::string::npos;
}

// The options of a listing that take a value.
constexpr std::string_view ListingValueOptions[] = {"--style", "--template", "--template-file", "--sort",
                                                    "--group", "-o",         "--output",        "--tags",
                                                    "--id3v1-encoding", "--export-to", "--type",
                                                    "--catalogue-version"};
// Kept out of ListingValueOptions because both sets of rules know it: "--settings" alone must not
// turn the command line into a listing's.
constexpr std::string_view SettingsOption = "--settings";

// The name of "--name=value"; any other argument as it stands.
std::string_view OptionName(std::string_view argument)
{
    // The name ends at the first '=', so "--style=a=b" gives "--style" and leaves "a=b" as the
    // value. An argument with a single dash is not split: "-o=x" stays whole and matches no
    // option.
    const auto equals = argument.find('=');
    return argument.starts_with("--") && equals != std::string_view::npos ? argument.substr(0, equals) : argument;
}

bool IsListingOption(std::string_view name)
{
    return std::find(std::begin(ListingValueOptions), std::end(ListingValueOptions), name) !=
           std::end(ListingValueOptions);
}

bool WantsListing(const std::vector<std::string>& arguments)
{
    // "--add" ends the scan because what follows it are paths, even one spelled "--style".
    for (const std::string& argument : arguments) {
        if (argument == "--add")
            return false;
        if (IsListingOption(OptionName(argument)))
            return true;
    }
    return false;
}

void SetListingValue(TListingRequest& listing, std::string_view name, std::string value)
{
    // Expects a name that IsListingOption accepts. A name added to ListingValueOptions without a
    // branch here would take its value and silently lose it. A repeated option keeps its last
    // value, and an optional field set to "" stays distinct from one that was not given.
    if (name == "--style")
        listing.Style = std::move(value);
    else if (name == "--template")
        listing.TemplateName = std::move(value);
    else if (name == "--template-file")
        listing.TemplateFile = std::move(value);
    else if (name == "--sort")
        listing.Sort = std::move(value);
    else if (name == "--group")
        listing.Group = std::move(value);
    else if (name == "-o" || name == "--output")
        listing.OutputFile = std::move(value);
    else if (name == "--tags")
        listing.Tags = std::move(value);
    else if (name == "--id3v1-encoding")
        listing.ID3v1Encoding = std::move(value);
    else if (name == "--export-to")
        listing.ExportTo = std::move(value);
    else if (name == "--type")
        listing.ExportType = std::move(value);
    else if (name == "--catalogue-version")
        listing.CatalogueVersion = std::move(value);
}

TCommandLine ParseListingCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine result;
    result.Listing.Wanted = true;
    bool pathsOnly = false;
    // An error does not stop the loop, so Errors gathers every problem of the command line in one
    // pass. The loop runs by index because an option may consume the argument after it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size test makes a lone "-" and an empty argument paths too.
        if (pathsOnly || argument.size() < 2 || argument[0] != '-') {
            result.Listing.Paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            pathsOnly = true;
            continue;
        }
        const std::string_view name = OptionName(argument);
        if (IsListingOption(name) || name == SettingsOption) {
            std::string value;
            // The name is shorter than the argument only when OptionName cut it at '='. For
            // "--sort=%T%" the name has 6 characters and the value starts at index 7; "--sort="
            // gives an empty value, not an error. Without '=' the next argument is the value
            // whatever it looks like, so "-o -" stores "-", and the increment keeps the loop from
            // reading it again as a path.
            if (name.size() < argument.size())
                value = argument.substr(name.size() + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else {
                result.Errors.push_back("option " + std::string(name) + " needs a value");
                continue;
            }
            if (name == SettingsOption)
                result.SettingsFileName = std::move(value);
            else
                SetListingValue(result.Listing, name, std::move(value));
        } else if (argument == "--quiet") {
            result.Quiet = true;
        } else if (argument == "--help" || argument == "-h") {
            result.ShowHelp = true;
        } else if (argument == "--version" || argument == "-V") {
            result.ShowVersion = true;
        } else {
            // The plain options are compared as whole arguments, so "--quiet=1" ends here, as does
            // an "--add" that follows a listing option.
            result.Errors.push_back("unknown option " + argument);
        }
    }
    return result;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (WantsListing(arguments))
        return ParseListingCommandLine(arguments);
    TCommandLine result;
    for (const std::string& argument : arguments) {
        // Tested before anything else, so that a path such as "-x" or "--help" after "--add" is
        // not read as a switch.
        if (result.Add) {
            result.AddPaths.push_back(argument);
            continue;
        }
        // Must come before the IsSwitch test: "--settings=/home/me/a.ini" holds a '/' further on
        // and would become the file name as a whole. "--settings" without '=' is passed over as a
        // switch without effect, and the argument after it then sets the name like any other file
        // name.
        if (argument.starts_with("--settings=")) {
            result.SettingsFileName = argument.substr(SettingsOption.size() + 1);
            continue;
        }
        if (!IsSwitch(argument)) {
            result.SettingsFileName = argument;
            continue;
        }
        // The upper-case copy serves the batch switches only. The others are compared as typed, so
        // "-V" asks for the version while "-v" is ignored.
        std::string upper = UpperCase(argument);
        if (upper == "/E" || upper == "-E")
            result.BatchGenerate = true;
        else if (upper == "/X" || upper == "-X" || upper == "--EXPORT")
            result.BatchExport = true;
        else if (argument == "--help" || argument == "-h")
            result.ShowHelp = true;
        else if (argument == "--version" || argument == "-V")
            result.ShowVersion = true;
        else if (argument == "--quiet")
            result.Quiet = true;
        else if (argument == "--add")
            result.Add = true;
    }
    return result;
}

bool WindowSystemAvailable(const char* display, const char* waylandDisplay, const char* qtPlatform)
{
    // The pointer is tested before its first character is read; a variable set to an empty text
    // counts as not set.
    const auto set = [](const char* value) { return value && *value; };
    return set(display) || set(waylandDisplay) || set(qtPlatform);
}

std::string VersionLine()
{
    return std::string(ProductName) + " " + std::string(VersionText);
}

std::string UsageText()
{
    // The option names repeat those the parsers above compare with. Nothing ties the two together,
    // so a new or renamed option has to be changed in both places.
    return "Usage: tracklore [SETTINGS-FILE] [/E] [--export] [--quiet]\n"
           "       tracklore [SETTINGS-FILE] --add PATH...\n"
           "       tracklore [--style STYLE | --template NAME | --template-file FILE.tlt]\n"
           "                 [--sort STYLE] [--group STYLE] [-o FILE] [--tags CHOICE]\n"
           "                 [--id3v1-encoding SET] [--settings FILE] [--quiet] PATH...\n"
           "       tracklore --export-to FILE.m3u|.pls|.m3d [--type TYPE] [--sort STYLE]\n"
           "                 [--catalogue-version 1.2|2.0] [--tags CHOICE]\n"
           "                 [--id3v1-encoding SET] [--quiet] PATH...\n"
           "\n"
           "Turns a music collection into song lists, HTML pages, CSV files and\n"
           "playlists through templates.\n"
           "\n"
           "  SETTINGS-FILE  the settings file to use instead of Tracklor.ini\n"
           "                 (the last one given counts)\n"
           "  /E, -e         generate the documents of the templates and input files\n"
           "                 selected at the last exit, then end without saving\n"
           "  --export, /X   export the input files selected at the last exit as the\n"
           "                 Export dialog last did (its file, type, append,\n"
           "                 sorting and catalogue title), then end without saving;\n"
           "                 nothing is asked, an existing file is overwritten or\n"
           "                 appended to as the options say\n"
           "  --quiet        show no progress on standard error in a batch run\n"
           "  --add PATH...  add files, folders, playlists and catalogues (every\n"
           "                 argument that follows) to the input list of the running\n"
           "                 window, or of a new one\n"
           "  -h, --help     show this text and end\n"
           "  -V, --version  show the version and end\n"
           "\n"
           "One-line listings read the files, folders (with their subfolders),\n"
           "playlists and catalogues given and need no settings file:\n"
           "  --style STYLE          one line per song as STYLE says\n"
           "  --template NAME        a template of the settings file, or a ready one:\n"
           "                         \"HTML song list\", \"Text table\",\n"
           "                         \"CSV for spreadsheets\", \"Playlist with titles (M3U)\"\n"
           "  --template-file FILE   the first template of FILE.tlt (or the one --template names)\n"
           "  --sort STYLE           sort the songs by STYLE\n"
           "  --group STYLE          group the songs by STYLE\n"
           "  -o, --output FILE      write the document to FILE, not to standard output\n"
           "  --export-to FILE       write an M3U or PLS playlist or a catalogue (.m3d)\n"
           "  --type m3u|pls|m3d     the kind --export-to writes, whatever the extension\n"
           "  --catalogue-version V  2.0 (whole texts, tag fields; the default) or 1.2\n"
           "                         (read by older programs)\n"
           "  --tags CHOICE          MPEG tags read: id3v1, id3v2 (ID3v2, else ID3v1)\n"
           "                         or id3v1-first\n"
           "  --id3v1-encoding SET   character set of ID3v1 texts that are not UTF-8\n"
           "                         (Windows-1252, ISO-8859-2, KOI8-R, ...; none: as stored)\n"
           "  --settings FILE        the settings file whose templates and options count\n"
           "The exit status is 0 when the document was written, 1 otherwise.\n"
           "\n"
           "Examples:\n"
           "  tracklore --style '%A% - %T%' ~/Music\n"
           "  tracklore --template \"HTML song list\" ~/Music -o songs.html\n"
           "  tracklore --export-to ~/Music/all.m3u ~/Music\n"
           "  tracklore ~/lists/Tracklor.ini /E\n";
}

namespace {

bool IsUnder(const std::string& folder, const std::string& root)
{
    // A plain prefix comparison, so both texts need their trailing '/'. "/usr/bin/" lies under
    // "/usr/", and so does "/usr/" itself; a folder shorter than the root does not match.
    return folder.compare(0, root.size(), root) == 0;
}

} // namespace

bool IsPortableFolder(const std::string& programFolder, bool settingsFileThere, bool writable,
                      const std::string& installFolder, const std::string& homeFolder)
{
    // With an empty folder the caller's portable path is just the file name, relative to the
    // current folder. Refusing it first keeps a settings file that happens to lie there from being
    // used.
    if (programFolder.empty())
        return false;
    // An existing file decides before the other tests, so a copy under /opt or in a read-only
    // folder keeps its own settings file.
    if (settingsFileThere)
        return true;
    if (!writable)
        return false;
    // Compared with a trailing '/', so "/usr" does not match "/usrx/".
    const std::string folder = WithTrailingSlash(fs::path(programFolder).lexically_normal().string());
    // The folder was normalised as text only: "/usr/local/../bin" is tested as "/usr/bin/", but a
    // symbolic link is not followed.
    for (const char* root : {"/usr/", "/opt/", "/bin/", "/sbin/", "/lib/", "/snap/"})
        if (IsUnder(folder, root))
            return false;
    // This test and the next compare whole paths, so a subfolder of either place is not excluded.
    // An empty folder name excludes nothing.
    if (!installFolder.empty() && folder == WithTrailingSlash(fs::path(installFolder).lexically_normal().string()))
        return false;
    if (!homeFolder.empty() &&
        folder == WithTrailingSlash((fs::path(homeFolder) / ".local/bin").lexically_normal().string()))
        return false;
    return true;
}

std::string ResolveSettingsFileName(const std::string& givenName, const std::string& programFolder,
                                    const std::string& homeFolder, const std::string& configHome,
                                    bool createFolder)
{
    // Passing the error code selects the filesystem overloads that report a failure through it and
    // do not throw.
    std::error_code ec;
    if (!givenName.empty()) {
        // Made absolute, so the name stays right whatever folder the program
        // moves to later.
        const std::string name = fs::absolute(givenName, ec).string();
        // The error of fs::absolute is looked at before is_directory overwrites it. A name whose
        // folder does not exist is dropped without a message, and the choice goes on below as if
        // none had been given.
        if (!ec && fs::is_directory(FolderPart(name), ec))
            return name;
    }

    fs::path portable = fs::path(programFolder) / DefaultSettingsFileName;
    // Root usually passes this test in system folders too, so being writable is not enough to make
    // a folder portable; IsPortableFolder also looks at where it lies.
    const bool writable = !programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0;
    if (IsPortableFolder(programFolder, fs::exists(portable, ec), writable, TRACKLORE_INSTALL_BINDIR, homeFolder))
        return portable.string();

    // A relative $XDG_CONFIG_HOME is invalid and ignored, as the XDG base
    // directory rules ask.
    const fs::path base = !configHome.empty() && configHome[0] == '/' ? fs::path(configHome)
                                                                      : fs::path(homeFolder) / ".config";
    // With homeFolder "/home/me" and no usable configHome the result is
    // "/home/me/.config/tracklore/Tracklor.ini".
    const fs::path folder = base / "tracklore";
    if (createFolder)
        fs::create_directories(folder, ec);  // a failure shows when the file is written
    return (folder / DefaultSettingsFileName).string();
}

bool AnswerInfoRequest(const TCommandLine& commandLine)
{
    // The usage wins when both were asked for. It goes through fputs because its examples contain
    // '%', which printf would read as conversions if the text were its format.
    if (commandLine.ShowHelp)
        std::fputs(UsageText().c_str(), stdout);
    else if (commandLine.ShowVersion)
        std::printf("%s\n", VersionLine().c_str());
    return commandLine.ShowHelp || commandLine.ShowVersion;
}
