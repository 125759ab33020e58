#include "templates/ReadyTemplates.h"

#include "sonotool/lists/FileKinds.h"

#include <filesystem>
#include <system_error>

namespace {
// Sorts by artist, album, track and title. Fixed widths in upper case make
// artists sort without regard to letter case, and keep a short name from
// sorting by what follows it.
constexpr const char* ArtistAlbumTrack = "%GA,L,30,,U%%ALB,L,30,,U%%TR,R,3,0%%GT,L,30,,U%";

TemplateRecord HtmlSongList()
{
    TemplateRecord t;
    t.Name = "HTML song list";
    t.Extension = "songs.html";
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.GroupData = true;
    t.GroupDataStyle = "%GA%";
    t.HeaderStyle =
        "<!DOCTYPE html>%NL%<html>%NL%<head>%NL%<meta charset=\"utf-8\"/>%NL%<title>Song list</title>%NL%"
        "<style>%NL%"
        "body { font-family: sans-serif; margin: 2em auto; max-width: 60em; color: #222; }%NL%"
        "table { border-collapse: collapse; width: 100%%; table-layout: fixed; }%NL%"
        "td { overflow-wrap: anywhere; }%NL%"
        "th, td { text-align: left; padding: 0.2em 0.6em; }%NL%"
        "th { border-bottom: 1px solid #999; }%NL%"
        "h2 { border-bottom: 2px solid #4a6fa5; margin-top: 1.8em; }%NL%"
        ".num { text-align: right; }%NL%"
        "</style>%NL%</head>%NL%<body>%NL%"
        "<h1>Song list</h1>%NL%<p>%FC|song|songs,T% by %GC|artist|artists,T%, %DSF,T% of music</p>";
    // Every group's table has the same column widths, so the columns line
    // up from one artist to the next.
    t.GroupHeaderStyle =
        "<h2>%GA,T% (%GFC|song|songs,T%, %GDF,T%)</h2>%NL%<table>%NL%"
        "<colgroup><col style=\"width: 3em\"/><col style=\"width: 45%%\"/><col/>"
        "<col style=\"width: 4em\"/><col style=\"width: 5em\"/></colgroup>%NL%"
        "<tr><th class=\"num\">#</th><th>Title</th><th>Album</th><th class=\"num\">Year</th>"
        "<th class=\"num\">Time</th></tr>";
    t.BodyStyle =
        "<tr><td class=\"num\">%GFN,T%</td><td><a href=\"%FPR,T,,,,U%%FN,T,,,,U%\">%GT,T%</a></td>"
        "<td>%ALB,T%</td><td class=\"num\">%Y,T%</td>"
        "<td class=\"num\">%DF,T%</td></tr>";
    t.GroupFooterStyle = "</table>";
    t.FooterStyle = "<p>Made with %PV,T% on %CD,T%</p>%NL%</body>%NL%</html>";
    // Tag values as HTML text; the file links take the URL escape instead.
    t.ValueEscaping = EscapeHtml;
    return t;
}

TemplateRecord TextTable()
{
    TemplateRecord t;
    t.Name = "Text table";
    t.Extension = "songs.txt";
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.HeaderStyle =
        "Song list: %FC|song|songs,T%, %DSF,T%%NL%%NL%"
        " No.  Artist                  Title                           Album                 Year     Time%NL%"
        "%45,L,4,-%  %45,L,22,-%  %45,L,30,-%  %45,L,20,-%  %45,L,4,-%  %45,L,7,-%";
    t.BodyStyle = "%N%  %GA,L,22%  %GT,L,30%  %ALB,L,20%  %Y,L,4%  %DF,R,7%";
    t.FooterStyle = "%45,L,97,-%%NL%%FC|song|songs,T%, total time %DSF,T%";
    return t;
}

TemplateRecord CsvFile()
{
    TemplateRecord t;
    t.Name = "CSV for spreadsheets";
    t.Extension = "songs.csv";
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.HeaderStyle = "No,Artist,Title,Album,Year,Track,Genre,Seconds,Kbit/s,File";
    // The style writes the enclosing quotation marks; Q doubles those inside
    // a value, so that every value stays in its field (RFC 4180).
    t.BodyStyle = "%N,T%,\"%GA,T,,,,Q%\",\"%GT,T,,,,Q%\",\"%ALB,T,,,,Q%\",%Y,T,,,,C%,%TR,T%,\"%G,T,,,,Q%\","
                  "%D,T%,%BR,T%,\"%FPR,T,,,,Q%%FN,T,,,,Q%\"";
    return t;
}

TemplateRecord M3uPlaylist()
{
    TemplateRecord t;
    t.Name = "Playlist with titles (M3U)";
    t.Extension = "playlist" + std::string(FileKindInfo(FileKindM3U)->Extensions.front());
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.HeaderStyle = "#EXTM3U";
    t.BodyStyle = "#EXTINF:%D,T%,%GA,T% - %GT,T%%NL%%FPR,T%%FN,T%";
    return t;
}
// The main fields of a song as the members of a JSON object, numbers as
// numbers; the template escapes every value as a JSON string's content.
constexpr const char* JsonMembers =
    "\"artist\": \"%GA,T%\", \"title\": \"%GT,T%\", \"album\": \"%ALB,T%\", \"year\": \"%Y,T%\", "
    "\"track\": %TR,T%, \"genre\": \"%G,T%\", \"seconds\": %D,T%, \"bytes\": %L,T%, \"codec\": \"%COD,T%\", "
    "\"file\": \"%FP,T%%FN,T%\"";

TemplateRecord JsonList()
{
    TemplateRecord t;
    t.Name = "JSON list";
    t.Extension = "songs.json";
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.HeaderStyle = "[";
    // The separator item writes the comma between two songs, none after the last.
    t.BodyStyle = std::string("  {") + JsonMembers + "}%Separator%";
    t.FooterStyle = "]";
    t.ValueEscaping = EscapeJson;
    return t;
}

TemplateRecord JsonLines()
{
    TemplateRecord t;
    t.Name = "JSON Lines";
    t.Extension = "songs.jsonl";
    t.SortData = true;
    t.SortDataStyle = ArtistAlbumTrack;
    t.BodyStyle = std::string("{") + JsonMembers + "}";
    t.ValueEscaping = EscapeJson;
    return t;
}
} // namespace

std::vector<TemplateRecord> ReadyTemplates()
{
    return {HtmlSongList(), TextTable(), CsvFile(), M3uPlaylist(), JsonList(), JsonLines()};
}

bool IsFirstStart(const std::string& settingsFileName)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(settingsFileName, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return false;
    return status.type() == std::filesystem::file_type::not_found;
}

void OfferReadyTemplates(TTemplateListModel& model)
{
    const std::vector<TemplateRecord> ready = ReadyTemplates();
    for (const TemplateRecord& t : ready)
        model.Store().Add(std::make_unique<TemplateRecord>(t));
    model.SortTemplates();
    model.RefreshTemplateList();
    for (int row = 0; row < model.Count(); ++row) {
        if (model.Template(row).Name == ready.front().Name) {
            model.SetSelected(row, true);
            model.SetFocusedRow(row);
            break;
        }
    }
    model.cbTemplatesChange();
}
