// The bundled and the ready HTML and CSV templates over files whose tags hold
// quotation marks, commas, ampersands and angle brackets: the CSV documents
// read back by Python's csv module field for field, the HTML pages by an XML
// parser with every title, album and artist as tagged and every link naming
// its file (a full path here: the files lie outside the documents' folder).

#include "app/core/BatchRun.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/DemoCollection.h"
#include "support/MpegFixture.h"
#include "support/NoProcesses.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/ReadyTemplates.h"
#include "text/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path ExamplesFolder = fs::path(TRACKLORE_TEST_DATA) / ".." / ".." / "examples";

struct Song {
    std::string File;
    std::string Artist;
    std::string Title;
    std::string Album;
};

const std::vector<Song>& Songs()
{
    static const std::vector<Song> songs = {
        {"01 plain.mp3", "Royce Da 5'9\"", "Feel It (From \"Invincible\")", "Rock & Roll <Live>"},
        {"it's 50% #2 & more.mp3", "Crosby, Stills & Nash", "a, b; \"c\"", ""},
        {"x.mp3", "<b>&amp;</b>", "'quoted' & <tag/>", "\"\""},
    };
    return songs;
}

// Runs a Python program over a document; its output: fields separated by
// 0x1F, records by 0x1E.
std::vector<std::vector<std::string>> RunPython(const std::string& program, const fs::path& document)
{
    const fs::path script = document.parent_path() / "read.py";
    std::ofstream(script) << program;
    const std::string command = "python3 '" + script.string() + "' '" + document.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (pipe) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << out;
    }
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = std::min(out.find('\x1e', start), out.size());
        std::vector<std::string>& fields = records.emplace_back();
        std::size_t f = start;
        for (;;) {
            const std::size_t stop = out.find('\x1f', f);
            if (stop == std::string::npos || stop > end) {
                fields.push_back(out.substr(f, end - f));
                break;
            }
            fields.push_back(out.substr(f, stop - f));
            f = stop + 1;
        }
        start = end + 1;
    }
    return records;
}

const char* const CsvReader = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
sys.stdout.write('\x1e'.join('\x1f'.join(r) for r in rows))
)";

// Every row with a link: the link's text and target, the next cell's text,
// and the artist of the group (the text of the h2 before it, its own count
// left out).
const char* const HtmlReader = R"(import sys, urllib.parse
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
out = []
artist = ''
for e in root.iter():
    if e.tag == 'h2':
        artist = e.text or ''
    if e.tag == 'tr':
        cells = list(e)
        for i, td in enumerate(cells):
            a = td.find('a')
            if a is not None:
                album = cells[i + 1].text or ''
                out.append('\x1f'.join([artist, a.text or '', urllib.parse.unquote(a.get('href')), album]))
sys.stdout.write('\x1e'.join(out))
)";

// Writes the demo's settings into folder with the files as its inputs (and
// the templates in place of the demo's, when any are given), then runs /E
// there: every document must be written without a message.
void GenerateDocuments(const fs::path& folder, const std::vector<fs::path>& files,
                       const std::vector<TemplateRecord>& templates)
{
    WriteDemoSettings(ExamplesFolder, folder);
    const std::string settings = (folder / "Tracklor.ini").string();
    TBINIFile ini(settings);
    ini.EraseSection("Input Files");
    for (std::size_t n = 0; n < files.size(); ++n) {
        ini.WriteString("Input Files", "File" + std::to_string(n), files[n].string());
        ini.WriteBool("Input Files", "File" + std::to_string(n) + "Selected", true);
    }
    if (!templates.empty()) {
        TTemplateStore store;
        for (const TemplateRecord& t : templates)
            store.Add(std::make_unique<TemplateRecord>(t));
        WriteTemplateSections(ini, store);
        for (int i = 0; i < store.Count(); ++i)
            ini.WriteBool(TemplateSectionName(i), "Selected", true);
    }
    ASSERT_TRUE(ini.UpdateFile());
    NoProcesses processes;
    ScriptedMessages messages;
    ASSERT_EQ(RunBatchGeneration(settings, folder.string() + "/", processes), 0);
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty());
}

class EscapedDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
        dir_ = new TempDir;
        const fs::path tracks = dir_->Path() / "tracks";
        fs::create_directories(tracks);
        for (const Song& song : Songs()) {
            MpegFileSpec spec;
            spec.Tag = Id3v1Spec{.Title = song.Title, .Artist = song.Artist, .Album = song.Album, .Year = "2001"};
            WriteMpegFile((tracks / song.File).string(), spec);
        }
        // The bundled templates, and the ready ones in a folder of their own.
        Generate("example", false, tracks);
        Generate("ready", true, tracks);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    static void Generate(const char* name, bool ready, const fs::path& tracks)
    {
        std::vector<fs::path> files;
        for (const Song& song : Songs())
            files.push_back(tracks / song.File);
        GenerateDocuments(dir_->Path() / name, files, ready ? ReadyTemplates() : std::vector<TemplateRecord>{});
    }

    static const Song& SongTitled(const std::string& title)
    {
        for (const Song& song : Songs())
            if (song.Title == title)
                return song;
        ADD_FAILURE() << "no song titled " << title;
        return Songs().front();
    }

    static void ExpectCsv(const char* folder, std::size_t columns, int artist, int title, int album, int file)
    {
        const auto rows = RunPython(CsvReader, dir_->Path() / folder / "songs.csv");
        ASSERT_EQ(rows.size(), Songs().size() + 1);
        std::set<std::string> seen;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string>& row = rows[i];
            ASSERT_EQ(row.size(), columns) << ::testing::PrintToString(row);
            const Song& song = SongTitled(row[static_cast<std::size_t>(title)]);
            EXPECT_EQ(row[static_cast<std::size_t>(artist)], song.Artist);
            EXPECT_EQ(row[static_cast<std::size_t>(album)], song.Album);
            EXPECT_EQ(row[static_cast<std::size_t>(file)], (dir_->Path() / "tracks" / song.File).string());
            seen.insert(song.Title);
        }
        EXPECT_EQ(seen.size(), Songs().size());
    }

    static void ExpectHtml(const char* folder)
    {
        const auto rows = RunPython(HtmlReader, dir_->Path() / folder / "songs.html");
        ASSERT_EQ(rows.size(), Songs().size());
        for (const std::vector<std::string>& row : rows) {
            ASSERT_EQ(row.size(), 4u) << ::testing::PrintToString(row);
            const Song& song = SongTitled(row[1]);
            // The ready page follows the artist with the group's count.
            EXPECT_TRUE(row[0] == song.Artist || row[0].starts_with(song.Artist + " (")) << row[0];
            EXPECT_EQ(row[2], (dir_->Path() / "tracks" / song.File).string());
            EXPECT_EQ(row[3], song.Album);
        }
    }

    static TempDir* dir_;
};
TempDir* EscapedDocuments::dir_ = nullptr;

TEST_F(EscapedDocuments, BundledCsvKeepsEveryValueInItsField)
{
    ExpectCsv("example", 14, 1, 2, 3, 13);
}

TEST_F(EscapedDocuments, ReadyCsvKeepsEveryValueInItsField)
{
    ExpectCsv("ready", 10, 1, 2, 3, 9);
}

TEST_F(EscapedDocuments, BundledHtmlIsWellFormedWithEveryValueAsTagged)
{
    ExpectHtml("example");
}

TEST_F(EscapedDocuments, ReadyHtmlIsWellFormedWithEveryValueAsTagged)
{
    ExpectHtml("ready");
}

// The ready JSON documents over tags that JSON must escape or that are no
// UTF-8 at all: Python's json module reads every document and gives back each
// tag (an 8-bit ID3v1 text as its Windows-1252 characters).
const char* const JsonReader = R"(import json, sys
name = sys.argv[1]
with open(name, encoding='utf-8') as f:
    text = f.read()
if name.endswith('.jsonl'):
    songs = [json.loads(line) for line in text.splitlines() if line.strip()]
else:
    songs = json.loads(text)
out = []
for s in songs:
    assert isinstance(s['seconds'], int) and isinstance(s['track'], int) and isinstance(s['bytes'], int)
    out.append('\x1f'.join([s['artist'], s['title'], s['album']]))
sys.stdout.write('\x1e'.join(out))
)";

TEST(ReadyJsonDocuments, ParseAndGiveBackEveryTag)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TempDir dir;
    struct Tagged {
        std::string File, Artist, Title, Album;       // as tagged
        std::string JsonArtist, JsonTitle, JsonAlbum;  // as JSON gives them back
    };
    const std::vector<Tagged> songs = {
        {"q.mp3", "Royce Da 5'9\"", "C:\\Music\\\"x\"", "tab\there", "Royce Da 5'9\"", "C:\\Music\\\"x\"", "tab\there"},
        {"c.mp3", "ctl\x01\x02 end", "line\r\nbreak", "", "ctl\x01\x02 end", "line\r\nbreak", ""},
        {"l.mp3", "Caf\xE9 M\xFCller", "\x93quoted\x94 \x80", "Mot\xF6rhead", "Caf\xC3\xA9 M\xC3\xBCller",
         "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC", "Mot\xC3\xB6rhead"},
    };
    const fs::path tracks = dir.Path() / "tracks";
    fs::create_directories(tracks);
    for (const Tagged& song : songs) {
        MpegFileSpec spec;
        spec.Tag = Id3v1Spec{.Title = song.Title, .Artist = song.Artist, .Album = song.Album, .Year = "2001", .Track = 3};
        WriteMpegFile((tracks / song.File).string(), spec);
    }
    // A settings file without the ID3v1 character set keeps the bytes as stored.
    const fs::path folder = dir.Path() / "ready";
    std::vector<fs::path> files;
    for (const Tagged& song : songs)
        files.push_back(tracks / song.File);
    std::vector<TemplateRecord> json;
    for (const TemplateRecord& t : ReadyTemplates())
        if (t.Name.starts_with("JSON"))
            json.push_back(t);
    ASSERT_EQ(json.size(), 2u);
    GenerateDocuments(folder, files, json);

    for (const char* document : {"songs.json", "songs.jsonl"}) {
        SCOPED_TRACE(document);
        const auto rows = RunPython(JsonReader, folder / document);
        ASSERT_EQ(rows.size(), songs.size());
        std::set<std::string> seen;
        for (const std::vector<std::string>& row : rows) {
            ASSERT_EQ(row.size(), 3u);
            const auto song = std::find_if(songs.begin(), songs.end(), [&](const Tagged& t) { return t.JsonTitle == row[1]; });
            ASSERT_NE(song, songs.end()) << row[1];
            EXPECT_EQ(row[0], song->JsonArtist);
            EXPECT_EQ(row[2], song->JsonAlbum);
            seen.insert(row[1]);
        }
        EXPECT_EQ(seen.size(), songs.size());
    }
}

} // namespace
