/*
 * Carries out one listing request and returns its exit code, writing either a document made from a
 * template or style, or an exported playlist or catalogue. RunListing checks the options, loads
 * the settings, settles the read options and the template or export kind, and only then scans the
 * paths, so a wrong option is reported before any folder is walked. The collected entries go to
 * WriteDocument or WriteExport, which hand them on through a loader lambda. Messages go to
 * standard error, leaving standard output to the document.
 */
#include "app/core/Listing.h"

#include "app/core/AddRequest.h"
#include "app/core/AppSettings.h"
#include "app/core/BatchRun.h"
#include "app/core/Dirscan.h"
#include "app/core/ExportRun.h"
#include "app/core/FolderSelect.h"
#include "app/core/InputList.h"
#include "app/core/SetupOptions.h"
#include "app/core/UserMacros.h"
#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/FileKinds.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "templates/Generate.h"
#include "templates/ReadyTemplates.h"
#include "templates/TemplateStore.h"
#include "text/IniFile.h"
#include "text/TextHelpers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Complain(const std::string& text) { std::fprintf(stderr, "tracklore: %s\n", text.c_str()); }

// The options that do not fit together, or are missing; one text each.
std::vector<std::string> RequestErrors(const TListingRequest& request)
{
    // The errors are gathered instead of stopping at the first, so the user sees them together.
    // Style, template and group options are tested for being given, not for their content: an
    // empty --group still counts and is refused beside --export-to.
    std::vector<std::string> errors;
    const bool exporting = !request.ExportTo.empty();
    const bool templated = request.Style || request.TemplateName || request.TemplateFile;
    if (exporting && templated)
        errors.emplace_back("--export-to writes a playlist or catalogue; it takes no --style, --template or "
                            "--template-file");
    else if (!exporting && !templated)
        errors.emplace_back("say what to write: --style, --template, --template-file or --export-to");
    if (request.Style && (request.TemplateName || request.TemplateFile))
        errors.emplace_back("--style cannot be combined with --template or --template-file");
    if (exporting && request.Group)
        errors.emplace_back("--group applies to documents, not to --export-to");
    if (exporting && !request.OutputFile.empty())
        errors.emplace_back("--export-to names the file to write; -o is for documents");
    if (!exporting && !request.ExportType.empty())
        errors.emplace_back("--type applies to --export-to only");
    // The kind comes from the same function RunListing uses later, so an explicit --type decides
    // before the extension does. An unknown kind gives -1 and is refused here as well.
    if (!request.CatalogueVersion.empty()) {
        if (!exporting || ExportTypeNamed(request.ExportType, request.ExportTo) != ExportTypeCatalogue)
            errors.emplace_back("--catalogue-version applies to --export-to a catalogue only");
        else if (request.CatalogueVersion != "1.2" && request.CatalogueVersion != "2.0")
            errors.emplace_back("--catalogue-version takes 1.2 or 2.0, not \"" + request.CatalogueVersion + "\"");
    }
    if (request.Paths.empty())
        errors.emplace_back("no file, folder, playlist or catalogue given");
    return errors;
}

// The template of the name: exactly as typed, else in any letter case.
const TemplateRecord* FindTemplate(const TTemplateStore& store, const std::string& name)
{
    // The exact pass covers the whole store before letter case is ignored: with "cd" and "CD"
    // stored, "CD" finds the second. Within a pass the first match wins. The pointer leads into
    // the store and must not be used after the store is gone.
    for (int i = 0; i < store.Count(); ++i)
        if (store[i].Name == name)
            return &store[i];
    for (int i = 0; i < store.Count(); ++i)
        if (SameText(store[i].Name, name))
            return &store[i];
    return nullptr;
}

std::string TemplateNames(const TTemplateStore& store)
{
    std::string names;
    for (int i = 0; i < store.Count(); ++i)
        names += (i ? ", \"" : "\"") + store[i].Name + "\"";
    return names;
}

// The template the request names, with its sort and group styles replaced
// when the request gives them. Its program is never started.
std::optional<TemplateRecord> ChosenTemplate(const TListingRequest& request, const TBINIFile& settings)
{
    TemplateRecord chosen;
    if (request.Style) {
        chosen.Name = "Listing";
        chosen.Extension = ".txt";
        chosen.BodyStyle = *request.Style;
    } else {
        TTemplateStore store;
        std::string where;
        if (request.TemplateFile) {
            std::error_code ec;
            const TBINIFile file(*request.TemplateFile);
            if (!fs::is_regular_file(*request.TemplateFile, ec) || file.LoadFailed()) {
                Complain("cannot read the template file \"" + *request.TemplateFile + "\"");
                return std::nullopt;
            }
            ReadTemplateSections(file, store);
            // Without a template name the first entry is taken below, so an empty store has to end
            // here.
            if (store.Count() == 0) {
                Complain("the template file \"" + *request.TemplateFile + "\" holds no template");
                return std::nullopt;
            }
            where = "the template file";
        } else {
            // The user's own templates first: one of the same name as a
            // ready template is the one the window would use.
            ReadTemplateSections(settings, store);
            for (const TemplateRecord& ready : ReadyTemplates())
                store.Add(std::make_unique<TemplateRecord>(ready));
            where = "the settings file " + settings.FileName() + " and the ready templates";
        }
        // The first entry is used only with --template-file: RequestErrors demands a style, a name
        // or a file, and the file branch has made sure of at least one entry. A null result
        // therefore means that a name was given, so the message below may read it.
        const TemplateRecord* found = request.TemplateName ? FindTemplate(store, *request.TemplateName) : &store[0];
        if (!found) {
            Complain("no template is named \"" + *request.TemplateName + "\" in " + where +
                     "; there are: " + TemplateNames(store));
            return std::nullopt;
        }
        // Copied, because the store and the record found in it end with this block.
        chosen = *found;
    }
    // Not given, the option keeps the template's own sorting; given empty, it switches sorting
    // off; any other text switches it on and replaces the style. Grouping below works the same
    // way.
    if (request.Sort) {
        chosen.SortData = !request.Sort->empty();
        chosen.SortDataStyle = *request.Sort;
    }
    if (request.Group) {
        chosen.GroupData = !request.Group->empty();
        chosen.GroupDataStyle = *request.Group;
    }
    chosen.RunProgram = false;
    return chosen;
}

// The read options of the settings, changed as the request says; nullopt
// (after saying why) for a value that names nothing.
std::optional<TReadOptions> ReadOptionsOf(const TListingRequest& request, TReadOptions options)
{
    // The options are a copy, so a refused value leaves the caller's settings as they were. An
    // option not given keeps the value from the settings.
    if (request.Tags) {
        const std::optional<TTagSource> source = TagSourceNamed(*request.Tags);
        if (!source) {
            Complain("--tags takes id3v1, id3v2 or id3v1-first, not \"" + *request.Tags + "\"");
            return std::nullopt;
        }
        options.TagSource = *source;
    }
    if (request.ID3v1Encoding) {
        const std::optional<std::string> encoding = ID3v1EncodingNamed(*request.ID3v1Encoding);
        if (!encoding) {
            Complain("--id3v1-encoding: the character set \"" + *request.ID3v1Encoding +
                     "\" is unknown (try Windows-1252, ISO-8859-2, KOI8-R or none)");
            return std::nullopt;
        }
        options.ID3v1Encoding = *encoding;
    }
    return options;
}

// The input entries, every one selected: each file as named, each folder as
// the files under it of the kinds the folder dialog takes by default, in
// the order of the scan. False (after saying which) when a path names nothing.
bool CollectInputs(const std::vector<std::string>& paths, std::vector<TInputEntry>& inputs)
{
    std::error_code ec;
    // The paths are checked together before any is used: each missing one is reported, and a
    // single one ends the run with nothing collected.
    const TAddPaths checked = CheckAddPaths(paths, fs::current_path(ec).string());
    for (const std::string& missing : checked.Missing)
        Complain("\"" + missing + "\": no such file or folder");
    if (!checked.Missing.empty())
        return false;

    // The patterns come from default settings, not from the loaded ones, so the kinds the user
    // last chose in the window have no effect here.
    const std::vector<std::string_view> patterns = TFolderSelection(TAppSettings{}).Patterns();
    for (const std::string& path : checked.Found) {
        // Anything but a folder becomes one entry whatever its extension; the patterns filter only
        // what a scan finds.
        if (!fs::is_directory(path, ec)) {
            inputs.push_back({path, true});
            continue;
        }
        // One walk for every kind keeps the files in the order of the folders.
        ScanFolder(path, AllFilesPattern, true, [&](const std::string& folder, const TDirEntry& entry) {
            for (std::string_view pattern : patterns) {
                // Stopping at the first match keeps a name that fits two patterns from being
                // listed twice.
                if (MatchesPattern(entry.Name, pattern)) {
                    inputs.push_back({folder + entry.Name, true});
                    break;
                }
            }
            return true;
        });
    }
    return true;
}

// A main window whose output name stays the one given, whatever the
// template's output says.
class TListingWindow : public TPlainWindowState {
public:
    void SetOutputFileName(const std::string&) override {}
};

// Items are expanded in the output name; a given name is taken literally.
std::string LiteralRunText(const std::string& name)
{
    // "100%.txt" becomes "100%%.txt", so its percent sign cannot open an item.
    std::string text;
    for (const char c : name)
        text += c == '%' ? std::string("%%") : std::string(1, c);
    return text;
}

// A temporary folder, removed with what it holds.
class TScratchFolder {
public:
    TScratchFolder()
    {
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp writes the final name over the six
        // X characters, so it needs the string's own buffer. When it fails, path_ stays empty,
        // which WriteDocument and the destructor test for.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tracklore-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TScratchFolder()
    {
        // With an error_code a failed removal is not thrown out of the destructor.
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder on its own end, possibly while the other object still
    // uses it.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Copies the document to out with LF line ends, as programs that read a
// pipe expect; false when it cannot be read or written.
bool CopyToOutput(const std::string& document, std::FILE* out)
{
    std::ifstream in(document, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lines;
    lines.reserve(text.size());
    // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc". A CR at the very
    // end stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    // The stream may buffer, so a full disk or a closed pipe can show up only at the flush; both
    // results have to be good.
    return std::fwrite(lines.data(), 1, lines.size(), out) == lines.size() && std::fflush(out) == 0;
}

int WriteDocument(const TemplateRecord& chosen, const TAppSettings& settings, std::vector<TInputEntry>& inputs,
                  const std::string& outputFile, TProgressFactory& progress, std::FILE* standardOutput)
{
    const bool toStandardOutput = outputFile.empty() || outputFile == "-";
    // Made in either case but needed only for standard output, so a failure matters just there. It
    // lives until the function returns, after CopyToOutput has read the document from it.
    TScratchFolder scratch;
    if (toStandardOutput && scratch.Path().empty()) {
        Complain("cannot make a temporary folder for the document");
        return 1;
    }
    const std::string document = toStandardOutput ? scratch.Path() + "/listing" + chosen.Extension : outputFile;

    TListingWindow window;
    for (const TInputEntry& entry : inputs)
        window.Inputs.push_back({entry.Text, true});
    window.InputRow = 0;
    // The window gets the address of the template, so chosen has to outlive the run.
    window.Templates.push_back({&chosen, true});
    window.TemplateRow = 0;
    // Set directly, since SetOutputFileName does nothing in this window.
    window.OutputFile = LiteralRunText(document);
    // The songs are loaded from inputs, held by reference, and not from the window's own rows,
    // which repeat the same names. Both must stay alive until BatchGenerateRun returns.
    window.Loader = [&inputs](TMPEGAudioList& list, TReadProgress& reading) {
        return LoadInputList(inputs, list, false, reading);
    };

    // A file that cannot be read is reported on standard error and left out.
    TGenerateOptions options = GenerateOptionsOf(settings);
    options.IgnoreErrors = false;
    TSpawnProcessStarter processes;
    TGenerateHost host{window, progress, processes, options};
    if (BatchGenerateRun(host) != 0)
        return 1;
    if (toStandardOutput && !CopyToOutput(document, standardOutput)) {
        Complain("cannot write the document to standard output");
        return 1;
    }
    return 0;
}

int WriteExport(const TListingRequest& request, const TReadOptions& readOptions, std::vector<TInputEntry>& inputs,
                TProgressFactory& progress)
{
    // Starting from default settings keeps the export choices saved by the window out of the run;
    // the values below are then set over them.
    TExportOptions options = ExportOptionsOf(TAppSettings{});
    options.Type = ExportTypeNamed(request.ExportType, request.ExportTo);
    options.FileName = AbsoluteFileName(request.ExportTo);
    options.Append = false;
    // Without --sort the files keep the order they were named and found in.
    options.SortData = request.Sort && !request.Sort->empty();
    options.SortStyle = request.Sort.value_or("");
    options.CatalogueTitle.clear();
    // Only "1.2" asks for the compatible form; "2.0" and no version at all leave it off.
    // RequestErrors has already refused other values.
    options.CatalogueCompatible = request.CatalogueVersion == "1.2";
    options.ReadOptions = readOptions;
    const TInputLoader load = [&inputs](TMPEGAudioList& list, TReadProgress& reading) {
        return LoadInputList(inputs, list, false, reading);
    };
    const TExportResult result = RunExport(options, load, progress);
    if (result == TExportResult::WriteFailed)
        Complain(ExportWriteErrorText(options.FileName));
    else if (result == TExportResult::NothingRead)
        Complain("the files given hold no songs; nothing was exported");
    // Only Written counts as success, so a result that has no message above still gives 1.
    return result == TExportResult::Written ? 0 : 1;
}

} // namespace

std::optional<TTagSource> TagSourceNamed(std::string_view value)
{
    if (SameText(value, "id3v1"))
        return TTagSource::ID3v1Only;
    // "id3v2" alone means the same as "id3v2-first", whereas "id3v1" and "id3v1-first" name two
    // different sources.
    if (SameText(value, "id3v2") || SameText(value, "id3v2-first"))
        return TTagSource::ID3v2First;
    if (SameText(value, "id3v1-first"))
        return TTagSource::ID3v1First;
    return std::nullopt;
}

std::optional<std::string> ID3v1EncodingNamed(std::string_view value)
{
    // An empty string is a valid answer here and differs from nullopt, which tells the caller that
    // the name is unknown.
    if (SameText(value, "none") || SameText(value, "as-stored"))
        return std::string();
    // A listed choice comes back in the list's own spelling, whatever letter case was typed.
    for (const TSetupEncoding& choice : SetupEncodingChoices({}))
        if (!choice.Value.empty() && SameText(choice.Value, value))
            return choice.Value;
    const std::string name(value);
    // Refused before iconv sees it, because common iconv libraries take an empty name as the
    // character set of the locale.
    if (name.empty())
        return std::nullopt;
    // The converter is opened only to learn whether iconv knows the name; it converts nothing. A
    // name accepted this way is returned as typed.
    const iconv_t converter = ::iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    ::iconv_close(converter);
    return name;
}

int ExportTypeNamed(std::string_view type, std::string_view fileName)
{
    for (const TFileKindInfo& kind : FileKinds()) {
        if (kind.ExportType < 0)
            continue;
        // A given type decides alone: "pls" with list.m3u gives the pls kind, and an unknown type
        // gives -1 even when the extension is a known one.
        if (!type.empty()) {
            if (SameText(type, ExportExtension(kind.ExportType)) ||
                (kind.ExportType == ExportTypeCatalogue && (SameText(type, "catalogue") || SameText(type, "catalog"))))
                return kind.ExportType;
            continue;
        }
        // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
        // kept. The folders are cut off for the length test below: a name that is nothing but the
        // extension has no kind, also when a folder precedes it.
        const std::string_view name = fileName.substr(fileName.find_last_of('/') + 1);
        for (std::string_view extension : kind.Extensions)
            if (name.size() > extension.size() && SameText(name.substr(name.size() - extension.size()), extension))
                return kind.ExportType;
    }
    return -1;
}

int RunListing(const TListingRequest& request, const std::string& settingsFileName,
               const std::string& programFolder, TProgressFactory& progress, std::FILE* standardOutput)
{
    const std::vector<std::string> errors = RequestErrors(request);
    for (const std::string& error : errors)
        Complain(error);
    if (!errors.empty()) {
        Complain("see tracklore --help");
        return 1;
    }

    // The settings file, when there is one, lends its templates, items and
    // options; a missing one gives what a first start has.
    const TBINIFile settingsFile(settingsFileName);
    TAppSettings settings;
    settings.ProgramFolder = programFolder;
    settings.SettingsFileName = settingsFileName;
    settings.BatchGenerate = true;
    LoadSettings(settingsFile, settings, 0, 0);
    LoadUserMacros(settingsFile);
    BindProgramVersion(VersionLine());

    const std::optional<TReadOptions> readOptions = ReadOptionsOf(request, settings.ReadOptions);
    if (!readOptions)
        return 1;
    // Stored back so that both outcomes follow the request: WriteDocument derives its options from
    // settings, and WriteExport is handed these read options.
    settings.ReadOptions = *readOptions;

    // Stays empty for an export, which is how the writer is picked at the end.
    std::optional<TemplateRecord> chosen;
    // An unknown kind ends the run here, so WriteExport can work out the type again without
    // testing for -1.
    if (!request.ExportTo.empty() && ExportTypeNamed(request.ExportType, request.ExportTo) < 0) {
        Complain(request.ExportType.empty()
                     ? "cannot tell the kind of \"" + request.ExportTo + "\" from its extension; give --type m3u, pls or m3d"
                     : "--type takes m3u, pls or m3d, not \"" + request.ExportType + "\"");
        return 1;
    }
    if (request.ExportTo.empty()) {
        chosen = ChosenTemplate(request, settingsFile);
        if (!chosen)
            return 1;
    }

    std::vector<TInputEntry> inputs;
    if (!CollectInputs(request.Paths, inputs))
        return 1;
    // Each file adds an entry and a missing path has already ended the run, so an empty list means
    // that only folders were given and none held a matching file.
    if (inputs.empty()) {
        Complain("the folders given hold no audio file");
        return 1;
    }

    if (chosen)
        return WriteDocument(*chosen, settings, inputs, request.OutputFile, progress, standardOutput);
    return WriteExport(request, settings.ReadOptions, inputs, progress);
}
