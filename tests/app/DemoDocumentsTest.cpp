// The demo collection and the example templates: the collection reads back
// as it was written, and every example template, generated from the demo
// settings file through a batch run, gives the document it promises.

#include "app/core/AppSettings.h"
#include "app/core/BatchRun.h"
#include "app/core/InputList.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/DemoCollection.h"
#include "support/NoProcesses.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/GenerateHost.h"
#include "templates/TemplateListModel.h"
#include "text/IniFile.h"
#include "text/TextHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

namespace fs = std::filesystem;

// Reached from the test data folder by going up two levels, so the two folders must keep their
// places relative to each other.
const fs::path ExamplesFolder = fs::path(TRACKLORE_TEST_DATA) / ".." / ".." / "examples";

// Serves the sort keys, where names that differ just in letter case have to compare equal.
std::string Upper(std::string text)
{
    // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
    // above 127 are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) { return TrimSpaces(text); }

// The document's lines; every line, the last included, must end with CR LF.
std::vector<std::string> DocumentLines(const fs::path& path)
{
    const std::string text = ReadWholeFile(path.string());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // The unfinished rest is still added as a line, so the caller's own comparisons show it
        // next to this failure.
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF at the end of " << path;
            lines.push_back(text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        // The line was cut at the first CR LF, so a CR or LF still inside it stands alone.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "lone CR or LF in " << path;
        lines.push_back(line);
        // Steps over both characters. For "a\r\nb\r\n" start goes 0, 3, 6 and the loop ends at the
        // text's size, giving a and b without an empty line after them. An empty file gives no
        // lines.
        start = end + 2;
    }
    return lines;
}

// A negative Track counts as 0, the number that the tag and the CSV column are expected to hold
// for it.
int TrackOf(const DemoSong& song) { return std::max(song.Track, 0); }
// The album a document shows: a file without a tag has the record's "[notag]".
std::string AlbumOf(const DemoSong& song) { return song.Tagged ? song.Album : "[notag]"; }

// The result points into the list behind DemoSongs(), so that has to be one lasting list and not a
// fresh copy for each call. The key may return anything with a less-than; the callers use tuples,
// which compare field by field.
std::vector<const DemoSong*> SongsSortedBy(auto key)
{
    std::vector<const DemoSong*> songs;
    for (const DemoSong& song : DemoSongs())
        songs.push_back(&song);
    // Stable, so songs with equal keys keep the order they have in DemoSongs().
    std::stable_sort(songs.begin(), songs.end(),
                     [&](const DemoSong* a, const DemoSong* b) { return key(*a) < key(*b); });
    return songs;
}

// Artist, album, track, title: the order of the CSV, HTML and playlist documents.
std::vector<const DemoSong*> ByArtistAlbumTrack()
{
    // The title only decides between songs equal in artist, album and track, such as several with
    // track 0. It is compared with its letter case here, unlike in the orders of the text table
    // and the year list.
    return SongsSortedBy([](const DemoSong& s) {
        return std::tuple(Upper(s.Artist), Upper(AlbumOf(s)), TrackOf(s), s.Title);
    });
}

// m:ss, as the DurationForm item gives it.
std::string Duration(int seconds)
{
    // Minutes are neither padded nor turned into hours, seconds take two digits: 384 gives 6:24
    // and 65 gives 1:05.
    return std::to_string(seconds / 60) + ":" + AlignRight(std::to_string(seconds % 60), 2, '0');
}

int TotalSeconds(const std::vector<const DemoSong*>& songs)
{
    int total = 0;
    for (const DemoSong* song : songs)
        total += song->Seconds;
    return total;
}

int TotalSeconds()
{
    int total = 0;
    for (const DemoSong& song : DemoSongs())
        total += song.Seconds;
    return total;
}

// One CSV record; quoted fields may hold commas, a doubled quote is a quote.
std::vector<std::string> CsvFields(const std::string& line)
{
    // Begins with one empty field, so a line with n commas outside quotes gives n + 1 fields, and
    // a comma at the very end adds an empty one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Has to come before the test for a single quote, which would end the field at the
            // first half of a pair. The extra step skips the second half: "a""b",c gives the
            // fields a"b and c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    EXPECT_FALSE(quoted) << "unclosed quote in " << line;
    return fields;
}

// Checks that every element is closed in order (void elements excepted) and
// returns how often each element occurs.
std::map<std::string, int> CheckHtmlNesting(const std::string& html)
{
    // These have no closing tag, so they are counted but never wait on the stack. One missing from
    // this set would be reported as left open or as a wrong nesting.
    static const std::set<std::string> voidElements = {"meta", "link", "br", "hr", "img", "input"};
    std::map<std::string, int> counts;
    // A stack of the elements not yet closed, with the innermost at the back.
    std::vector<std::string> open;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string::npos) {
        // The next > is taken as the end of the tag, so the pages checked here must not have one
        // inside an attribute value or a comment.
        const std::size_t end = html.find('>', pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unclosed tag at " << pos;
            break;
        }
        std::string tag = html.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        // The doctype opens no element; pos is already behind it, so the search simply goes on.
        if (tag.starts_with("!"))
            continue;
        const bool closing = tag.starts_with("/");
        if (closing)
            tag.erase(0, 1);
        // Drops the attributes: td class="num" gives td. Without a blank the search returns npos
        // and the whole tag is the name.
        const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n"));
        if (name == "style" && !closing) {  // the stylesheet is text, not markup
            pos = html.find("</style>", pos);
            if (pos == std::string::npos) {
                ADD_FAILURE() << "unclosed style";
                break;
            }
            ++counts[name];
            // Steps over the eight characters of </style>. As the closing tag is consumed here,
            // style is counted without going on the stack.
            pos += 8;
            continue;
        }
        if (closing) {
            // Only the innermost open element may be closed. The check stops at the first
            // mismatch, since what follows would fail as a consequence, and the counts returned
            // then cover just the part read so far.
            if (open.empty() || open.back() != name) {
                ADD_FAILURE() << "</" << name << "> closes " << (open.empty() ? "nothing" : "<" + open.back() + ">");
                return counts;
            }
            open.pop_back();
        } else {
            ++counts[name];
            if (!voidElements.contains(name))
                open.push_back(name);
        }
    }
    EXPECT_THAT(open, IsEmpty()) << "elements left open";
    return counts;
}

// Generates every template of the demo settings once for all tests.
class DemoDocuments : public ::testing::Test {
protected:
    // The order counts: the macros are registered before templates are loaded, and the songs and
    // the settings file are there before the batch run uses them. The outcome is kept in static
    // members, which the tests read without changing them.
    static void SetUpTestSuite()
    {
        // The macro table is shared by the whole test program, and another suite may have filled
        // it already. A negative index means that the macro is not there yet.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
        // Static and on the heap, because GoogleTest makes a new fixture object for each test
        // while this folder has to last for the suite.
        dir_ = new TempDir;
        demo_ = dir_->Path() / "demo";
        WriteDemoCollection(demo_);
        WriteDemoSettings(ExamplesFolder, demo_);
        GenerateFromSettings();
    }

    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // The batch run of "/E" on the demo settings file, as the program makes it.
    static void GenerateFromSettings()
    {
        const std::string settings = (demo_ / "Tracklor.ini").string();
        // The inputs and templates are read here for the tests to look at. The batch run below is
        // given the name of the settings file and not these objects.
        TBINIFile ini(settings);
        inputs_ = ReadInputList(ini);
        TTemplateListModel templates(ini);
        templates.LoadTemplates();
        for (int row = 0; row < templates.Count(); ++row)
            templateNames_.push_back(templates.Template(row).Name);
        templatesSelected_ = templates.SelectedCount();

        // Handed to the run for starting programs; its count is read afterwards to show that none
        // was asked for.
        NoProcesses processes;
        // Read before the run, to be compared with the file's content after it.
        const std::string before = ReadWholeFile(settings);
        // It is not passed to the run, so it must exist before the run starts, and its texts are
        // fetched while it is still alive.
        ScriptedMessages messages;
        exitStatus_ = RunBatchGeneration(settings, demo_.string() + "/", processes);
        messages_ = messages.Texts();
        processesStarted_ = processes.started;
        settingsRewritten_ = ReadWholeFile(settings) != before;
    }

    static fs::path Document(const std::string& name) { return demo_ / name; }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; the paths and results below are
    // plain values that do not depend on the object.
    static TempDir* dir_;
    static fs::path demo_;
    static std::vector<std::string> templateNames_;
    static int templatesSelected_;
    static std::vector<TInputEntry> inputs_;
    static bool settingsRewritten_;
    static int exitStatus_;
    static std::vector<std::string> messages_;
    static int processesStarted_;
};

TempDir* DemoDocuments::dir_ = nullptr;
fs::path DemoDocuments::demo_;
std::vector<std::string> DemoDocuments::templateNames_;
int DemoDocuments::templatesSelected_ = 0;
std::vector<TInputEntry> DemoDocuments::inputs_;
// This and the exit status start at values the tests reject, so a setup that never reaches the
// batch run cannot pass for a quiet success.
bool DemoDocuments::settingsRewritten_ = true;
int DemoDocuments::exitStatus_ = -1;
std::vector<std::string> DemoDocuments::messages_;
int DemoDocuments::processesStarted_ = 0;

} // namespace

// --- The collection -------------------------------------------------------

class DemoCollectionFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Repeated from the other suite, as either may run first or alone.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }
    // A new folder for each test, unlike the shared one of DemoDocuments, since these tests write
    // the collection themselves.
    TempDir dir;
};

TEST_F(DemoCollectionFiles, EverySongReadsBackWithItsHeaderTagAndDuration)
{
    WriteDemoCollection(dir.Path());
    std::set<std::tuple<int, int, int>> formats;  // version, VBR, mode
    for (const DemoSong& song : DemoSongs()) {
        SCOPED_TRACE(song.Path);
        TMPEGAudio audio;
        // No handler is wanted: a file that cannot be read has to show in the result of Read,
        // which is checked below.
        audio.OnFileError = nullptr;
        audio.SetFileName(dir.File(song.Path));
        ASSERT_EQ(audio.Read(), ReadDone);
        const TMPEGAudioData& d = audio.Data;
        EXPECT_EQ(d.Layer, 3);
        EXPECT_EQ(d.Duration, song.Seconds);
        EXPECT_EQ(d.Mode, song.Mode);
        const bool vbr = song.Audio == DemoAudio::Mpeg1Vbr || song.Audio == DemoAudio::Mpeg2Vbr;
        // A bit rate of -1 stands for a variable one, so it must appear for exactly the songs made
        // that way.
        EXPECT_EQ(d.BitRate == -1, vbr);
        if (!vbr) {  // a few frames would give a duration of nothing; these are full length
            // Bytes times 8 are bits, and BitRate is in thousands of bits per second: 160000 bytes
            // at 128 give 1280000 / 128000 = 10 seconds. The division drops the remainder, so the
            // few bytes of a tag do not matter. With the -1 of a variable rate the sum would mean
            // nothing, hence the condition.
            EXPECT_EQ(d.FileSize * 8 / (d.BitRate * 1000), song.Seconds);
        }
        formats.insert({d.Version, vbr, d.Mode == 3});
        if (song.Tagged) {
            EXPECT_EQ(d.TagId.Str(), "TAG");
            EXPECT_EQ(d.Artist.Str(), song.Artist);
            EXPECT_EQ(d.Title.Str(), song.Title);
            EXPECT_EQ(d.Album.Str(), song.Album);
            EXPECT_EQ(d.Year.Str(), song.Year);
            EXPECT_EQ(d.Genre, song.Genre);
            EXPECT_EQ(d.Track, TrackOf(song));
        } else {
            EXPECT_NE(d.TagId.Str(), "TAG");
            // Without a tag the artist and title are drawn from the file name, so the values
            // listed for such a song must be the ones its path yields.
            EXPECT_EQ(ExtractedArtistOf(song.Path), song.Artist);
            EXPECT_EQ(ExtractedTitleOf(song.Path), song.Title);
        }
    }
    // MPEG-1 and MPEG-2, constant and variable bit rate, mono and stereo.
    std::set<int> versions, rates, channels;
    // Checks the demo data itself: the songs together must show both kinds of each property. The
    // booleans become 0 and 1 in the integer sets, and a set is sorted, so the values can be
    // expected in order.
    for (const auto& [version, vbr, mono] : formats) {
        versions.insert(version);
        rates.insert(vbr);
        channels.insert(mono);
    }
    EXPECT_THAT(versions, ElementsAre(1, 2));
    EXPECT_THAT(rates, ElementsAre(0, 1));
    EXPECT_THAT(channels, ElementsAre(0, 1));
}

TEST_F(DemoCollectionFiles, ListFilesHoldTheirPartAndInputsCoverEverySongOnce)
{
    WriteDemoCollection(dir.Path());
    // A multiset, so that a song listed twice in one file makes the comparison fail and is not
    // merged into one.
    std::map<std::string, std::multiset<std::string>> expected;  // input entry -> songs
    for (const DemoSong& song : DemoSongs())
        expected[song.Input].insert(dir.File(song.Path));

    std::set<std::string> covered;
    for (const std::string& input : DemoInputs()) {
        SCOPED_TRACE(input);
        TMPEGAudioList list;
        list.OnFileError = nullptr;
        // A negative result counts as a failed load. Stopping here keeps an unread list from being
        // compared.
        ASSERT_GE(list.LoadFromFile(dir.File(input)), 0);
        std::multiset<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.insert(list.Items(i).FileName());
        // For an input that no song names, the index creates an empty set, so such an input would
        // have to list nothing.
        EXPECT_EQ(names, expected[input]);
        covered.insert(names.begin(), names.end());
    }
    // Each song has one Input, and each input was matched exactly above. Equal sizes therefore
    // mean that no song belongs to an input missing from DemoInputs().
    EXPECT_EQ(covered.size(), DemoSongs().size());
    EXPECT_GT(DemoSongs().size(), DemoInputs().size()) << "some songs come through the list files";

    // Playlists hold names relative to their folder, so the collection can move.
    const std::string m3u = ReadWholeFile(dir.File("music/evening.m3u"));
    EXPECT_THAT(m3u, StartsWith("The Paper Lanterns/Harbour Lights/01 Harbour Lights.mp3\r\n"));
    EXPECT_THAT(ReadWholeFile(dir.File("music/road-trip.pls")), ::testing::HasSubstr("file1=Hollow Pines/Embers/01 Embers.mp3"));
}

TEST_F(DemoCollectionFiles, SameFolderGivesTheSameBytes)
{
    WriteDemoCollection(dir.Path());
    // The contents are held in memory because the second run writes over the same files.
    std::map<std::string, std::string> first;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file())
            first[entry.path().string()] = ReadWholeFile(entry.path().string());
    WriteDemoCollection(dir.Path());
    for (const auto& [path, bytes] : first)
        EXPECT_EQ(ReadWholeFile(path), bytes) << path;
}

// --- The documents --------------------------------------------------------

TEST_F(DemoDocuments, BatchRunWritesEveryTemplatesDocumentSilently)
{
    EXPECT_EQ(exitStatus_, 0);
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(processesStarted_, 0);
    EXPECT_THAT(templateNames_, ElementsAre("CSV for spreadsheets", "HTML song list", "Playlist with titles (M3U)",
                                            "Songs by year and album", "Text table"));
    // As many as the names above, so none of the templates is left unselected.
    EXPECT_EQ(templatesSelected_, 5);
    for (const char* name : {"songs.csv", "songs.html", "all-songs.m3u", "by-year.txt", "songs.txt"})
        EXPECT_TRUE(fs::exists(Document(name))) << name;
    EXPECT_FALSE(settingsRewritten_);
}

TEST_F(DemoDocuments, SettingsSelectEveryDemoInput)
{
    std::vector<std::string> expected;
    for (const std::string& input : DemoInputs())
        expected.push_back((demo_ / input).string());
    std::vector<std::string> texts;
    for (const auto& row : inputs_) {
        texts.push_back(row.Text);
        EXPECT_TRUE(row.Selected) << row.Text;
    }
    // The order is compared too: the inputs must stand in the settings as DemoInputs() gives them.
    EXPECT_THAT(texts, ElementsAreArray(expected));
}

TEST_F(DemoDocuments, CsvHasAHeaderRowAndOneQuotedRowPerSong)
{
    const std::vector<std::string> lines = DocumentLines(Document("songs.csv"));
    // Must stop the test on failure, as the loop below reaches for lines[i + 1] for each song.
    ASSERT_EQ(lines.size(), DemoSongs().size() + 1);
    EXPECT_EQ(lines[0], "No,Artist,Title,Album,Year,Track,Genre,Seconds,Kbit/s,Format,Sample rate,Channels,Bytes,File");

    const std::vector<const DemoSong*> songs = ByArtistAlbumTrack();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const DemoSong& song = *songs[i];
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> f = CsvFields(lines[i + 1]);
        ASSERT_EQ(f.size(), 14u);
        EXPECT_EQ(f[0], std::to_string(i + 1));
        EXPECT_EQ(f[1], song.Artist);
        EXPECT_EQ(f[2], song.Title);  // "Rain, Steam and Speed" stays one field
        EXPECT_EQ(f[3], AlbumOf(song));
        EXPECT_EQ(f[4], song.Year);
        EXPECT_EQ(f[5], std::to_string(TrackOf(song)));
        // Holds both ways: a song without a tag shows Unknown, and a tagged one must not.
        EXPECT_EQ(f[6] == "Unknown", !song.Tagged);
        EXPECT_EQ(f[7], std::to_string(song.Seconds));
        const bool vbr = song.Audio == DemoAudio::Mpeg1Vbr || song.Audio == DemoAudio::Mpeg2Vbr;
        EXPECT_EQ(f[8] == "VBR", vbr);
        EXPECT_THAT(f[9], ::testing::MatchesRegex("MPEG [12]\\.0 layer III"));
        EXPECT_EQ(f[11], song.Mode == 3 ? "Mono" : "Stereo");
        // The expected size is taken from the file on disk, as is the one the column reports.
        EXPECT_EQ(f[12], std::to_string(fs::file_size(demo_ / song.Path)));
        EXPECT_EQ(f[13], song.Path) << "the path relative to the document";
    }
    // CsvFields removes the quotes, so the raw line is searched to see that they were written
    // around the title with the comma.
    const auto rain = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("Rain, Steam") != std::string::npos; });
    ASSERT_NE(rain, lines.end());
    EXPECT_THAT(*rain, ::testing::HasSubstr(",\"Rain, Steam and Speed\","));
}

TEST_F(DemoDocuments, HtmlIsOneWellFormedPageWithAGroupPerArtist)
{
    const std::vector<std::string> lines = DocumentLines(Document("songs.html"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "<!DOCTYPE html>");
    EXPECT_EQ(lines.back(), "</html>");
    std::string html;
    for (const std::string& line : lines)
        html += line + "\n";

    const std::map<std::string, int> counts = CheckHtmlNesting(html);
    // The map is const, so it has no index operator, and at() would throw for an element that
    // never occurred; such an element counts as 0.
    const auto count = [&](const char* name) { return counts.contains(name) ? counts.at(name) : 0; };
    EXPECT_EQ(count("html"), 1);
    EXPECT_EQ(count("head"), 1);
    EXPECT_EQ(count("title"), 1);
    EXPECT_EQ(count("style"), 1);
    EXPECT_EQ(count("body"), 1);
    EXPECT_EQ(count("main"), 1);
    // Ten is the number of artists in the demo songs. An artist more or less changes the tens here
    // and the "10 artists" texts of the next test.
    EXPECT_EQ(count("section"), 10);
    EXPECT_EQ(count("h2"), 10);
    EXPECT_EQ(count("tbody"), 10);
    // With the 40 demo songs this makes 40 + 20 = 60 rows.
    EXPECT_EQ(count("tr"), static_cast<int>(DemoSongs().size()) + 2 * 10) << "one row per song, a head and a foot per group";
}

TEST_F(DemoDocuments, HtmlGroupsCountAndTimeTheirSongsAndTheFooterTotalsAll)
{
    const std::string html = ReadWholeFile(Document("songs.html").string());
    const std::vector<const DemoSong*> songs = ByArtistAlbumTrack();

    // The artists in order, each with its songs' count and playing time.
    std::vector<std::string> expected, expectedFeet;
    // Sorting has put each artist's songs next to each other, so j runs to the end of one group
    // and i continues from there. The inner loop takes at least the song at i, which keeps the
    // outer one moving.
    for (std::size_t i = 0; i < songs.size();) {
        std::size_t j = i;
        std::vector<const DemoSong*> group;
        while (j < songs.size() && songs[j]->Artist == songs[i]->Artist)
            group.push_back(songs[j++]);
        const std::string time = SecondsToHMS(TotalSeconds(group));
        expected.push_back("<h2>" + songs[i]->Artist + "<span class=\"count\">Songs: " + std::to_string(group.size()) +
                           " &#183; " + time + "</span></h2>");
        expectedFeet.push_back(time);
        i = j;
    }
    std::vector<std::string> heads, feet;
    // The dot does not match a line end in this regex grammar, so a match stays within its line
    // although .* takes as much as it can. Two headings on one line would become one match.
    const std::regex h2("<h2>.*</h2>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), h2); it != std::sregex_iterator(); ++it)
        heads.push_back(it->str());
    EXPECT_THAT(heads, ElementsAreArray(expected));
    // Captures the playing time alone; the size in KB is checked for its form and not its value.
    const std::regex foot("<tfoot><tr><td></td><td colspan=\"4\">Total</td><td class=\"num\">([\\d:]+)</td>"
                          "<td colspan=\"2\">[\\d,]+ KB</td></tr></tfoot>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), foot); it != std::sregex_iterator(); ++it)
        feet.push_back((*it)[1].str());
    EXPECT_THAT(feet, ElementsAreArray(expectedFeet));

    // The first rows of the first group, in album and track order.
    // The title links to its file, relative to the page and URL-escaped.
    EXPECT_NE(html.find("<tr><td class=\"num\">1</td><td><a href=\"music/Ada%20Winter/Small%20Hours/01%20Small%20Hours.mp3\">"
                        "Small Hours</a></td><td>Small Hours</td><td class=\"num\">2020</td>"
                        "<td>Ambient</td><td class=\"num\">6:24</td><td class=\"num\">8</td>"
                        "<td>MPEG 2.0 layer III, 24.0 kHz, Mono</td></tr>"),
              std::string::npos);
    // A song without a tag shows the artist and title of its file name.
    EXPECT_NE(html.find("<h2>Felix Armand<span class=\"count\">Songs: 2 &#183; 0:07:17</span></h2>"), std::string::npos);

    // Ends at the comma because the text after it is not compared.
    const std::string total = "<p class=\"total\">In all: " + std::to_string(DemoSongs().size()) + " songs by 10 artists, " +
                              SecondsToHMS(TotalSeconds()) + ", ";
    EXPECT_NE(html.find(total), std::string::npos) << total;
    EXPECT_NE(html.find("<p class=\"summary\">40 songs by 10 artists, " + SecondsToHMS(TotalSeconds()) + " of music</p>"),
              std::string::npos);
}

TEST_F(DemoDocuments, TextTableAlignsItsColumnsUnderTheHeader)
{
    const std::vector<std::string> lines = DocumentLines(Document("songs.txt"));
    const std::size_t n = DemoSongs().size();
    // Title, blank line, header and rule come before the songs, a closing rule and the totals
    // after them: 46 lines for 40 songs.
    ASSERT_EQ(lines.size(), 4 + n + 2);
    EXPECT_EQ(lines[0], "Song list: 40 songs, " + SecondsToHMS(TotalSeconds()));
    EXPECT_EQ(lines[1], "");
    const std::string& head = lines[2];
    const std::string& rule = lines[3];

    // Columns: start and width as the rule line shows them.
    struct Column {
        std::size_t start, width;
    };
    std::vector<Column> columns;
    // Each run of dashes is a column and the blanks between are skipped. A rule of "---- ---"
    // gives start 0 with width 4 and start 5 with width 3; the last run has no blank after it and
    // reaches to the end of the line.
    for (std::size_t i = 0; i < rule.size();) {
        if (rule[i] != '-') {
            ASSERT_EQ(rule[i], ' ');
            ++i;
            continue;
        }
        const std::size_t end = rule.find(' ', i);
        columns.push_back({i, (end == std::string::npos ? rule.size() : end) - i});
        i += columns.back().width;
    }
    ASSERT_EQ(columns.size(), 6u);
    const std::vector<std::string> labels = {"No.", "Artist", "Title", "Album", "Year", "Time"};
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(Trimmed(head.substr(columns[c].start, columns[c].width)), labels[c]);

    // This table is ordered by artist and title, without album and track, so the order shared by
    // the other documents does not fit.
    const std::vector<const DemoSong*> songs =
        SongsSortedBy([](const DemoSong& s) { return std::tuple(Upper(s.Artist), Upper(s.Title)); });
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = lines[4 + i];
        const DemoSong& song = *songs[i];
        SCOPED_TRACE(line);
        // Must hold before the cells are cut out, since their places come from the rule line.
        ASSERT_EQ(line.size(), rule.size()) << "every row as wide as the rule";
        const auto cell = [&](std::size_t c) { return line.substr(columns[c].start, columns[c].width); };
        // Compared with its padding, like the time in the last cell, to check that numbers stand
        // at the right edge. The text cells in between are trimmed first.
        EXPECT_EQ(cell(0), AlignRight(std::to_string(i + 1), 4, ' '));
        EXPECT_EQ(Trimmed(cell(1)), song.Artist);
        EXPECT_EQ(Trimmed(cell(2)), song.Title);
        EXPECT_EQ(Trimmed(cell(3)), AlbumOf(song));
        EXPECT_EQ(Trimmed(cell(4)), song.Year);
        EXPECT_EQ(cell(5), AlignRight(Duration(song.Seconds), 5, ' '));
        // Stops before the last column, which has no gap after it.
        for (std::size_t c = 0; c + 1 < columns.size(); ++c)
            EXPECT_EQ(line.substr(columns[c].start + columns[c].width, 2), "  ") << "column gap";
    }
    EXPECT_EQ(lines[4 + n], std::string(rule.size(), '-'));
    EXPECT_THAT(lines[5 + n], StartsWith("  40  songs, total time " + SecondsToHMS(TotalSeconds()) + ", "));
}

TEST_F(DemoDocuments, YearListRunsByYearAndAlbumWithUndatedSongsLast)
{
    const std::vector<std::string> lines = DocumentLines(Document("by-year.txt"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Songs by year and album");
    EXPECT_EQ(lines[1], std::string(23, '='));

    // Group headers follow a blank line: year, album, time, count.
    const std::regex header("(\\d{4}|----)  (.{30})([ \\d:]{9})  \\((\\d+)\\)");
    // Lines of a group are indented by six blanks, so they cannot be taken for a header. Of the
    // four captures, the number and the title are compared.
    const std::regex body("      ([ \\d]\\d)  (.{30})  (.{22})  ([ \\d:]{5})");
    struct Group {
        std::string Year, Album;
        int Count;
        std::string Time;
        std::vector<std::string> Titles;
    };
    std::vector<Group> groups;
    // Keeps iterators into the matched text, so it is used on line, which refers to an element of
    // lines and not to a temporary string.
    std::smatch m;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (std::regex_match(line, m, header)) {
            EXPECT_EQ(lines[i - 1], "") << line;
            std::string album = m[2].str();
            // The header fills the album up to 30 characters with dots: "Embers...." becomes
            // "Embers". For a field of nothing but dots npos + 1 wraps to 0 and the name becomes
            // empty. A demo album must not itself end in a dot.
            album.erase(album.find_last_not_of('.') + 1);
            groups.push_back({m[1].str(), album, std::stoi(m[4].str()), Trimmed(m[3].str()), {}});
        } else if (std::regex_match(line, m, body)) {
            ASSERT_FALSE(groups.empty()) << line;
            // The numbering starts again at 1 in each group, so the next number is the count of
            // titles so far plus one. The blank in front of a single digit is skipped by stoi.
            EXPECT_EQ(std::stoi(m[1].str()), static_cast<int>(groups.back().Titles.size()) + 1);
            groups.back().Titles.push_back(Trimmed(m[2].str()));
        } else if (!line.empty()) {
            // A line that fits neither pattern may only be the last one, so a malformed row
            // elsewhere is reported here.
            EXPECT_EQ(i, lines.size() - 1) << "only the footer is neither header nor body: " << line;
            EXPECT_EQ(line, "40 songs in 9 groups, total time " + SecondsToHMS(TotalSeconds()));
        }
    }

    const std::vector<const DemoSong*> songs = SongsSortedBy([](const DemoSong& s) {
        // The tilde sorts after the digits and so puts undated songs last. The four dashes shown
        // in the document would sort before the digits and put them first.
        return std::tuple(s.Year.empty() ? "~~~~" : s.Year, Upper(AlbumOf(s)), TrackOf(s), Upper(s.Title));
    });
    std::vector<Group> expected;
    for (const DemoSong* song : songs) {
        const std::string year = song->Year.empty() ? "----" : song->Year;
        // A change of year or album opens a new group, so one album with songs from two years
        // makes two. Count and time stay empty here, as they are worked out from the titles and
        // songs below.
        if (expected.empty() || expected.back().Year != year || expected.back().Album != AlbumOf(*song))
            expected.push_back({year, AlbumOf(*song), 0, "", {}});
        expected.back().Titles.push_back(song->Title);
    }
    // The loop indexes both lists with the same g, so their sizes have to agree first.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(groups[g].Year + " " + groups[g].Album);
        EXPECT_EQ(groups[g].Year, expected[g].Year);
        EXPECT_EQ(groups[g].Album, expected[g].Album);
        EXPECT_EQ(groups[g].Count, static_cast<int>(expected[g].Titles.size()));
        EXPECT_EQ(groups[g].Titles, expected[g].Titles);
        int seconds = 0;
        // Uses the same replacement for an empty year as the document, or the undated groups would
        // find no songs and add up to 0.
        for (const DemoSong* song : songs)
            if ((song->Year.empty() ? "----" : song->Year) == groups[g].Year && AlbumOf(*song) == groups[g].Album)
                seconds += song->Seconds;
        EXPECT_EQ(groups[g].Time, SecondsToHMS(seconds));
    }
    EXPECT_EQ(groups.front().Year, "1979");
    EXPECT_EQ(groups.back().Year, "----");
}

TEST_F(DemoDocuments, PlaylistNamesEverySongWithItsLengthRelativeToTheDocument)
{
    const std::vector<std::string> lines = DocumentLines(Document("all-songs.m3u"));
    const std::vector<const DemoSong*> songs = ByArtistAlbumTrack();
    ASSERT_EQ(lines.size(), 1 + 2 * songs.size());
    EXPECT_EQ(lines[0], "#EXTM3U");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const DemoSong& song = *songs[i];
        EXPECT_EQ(lines[1 + 2 * i], "#EXTINF:" + std::to_string(song.Seconds) + "," + song.Artist + " - " + song.Title);
        EXPECT_EQ(lines[2 + 2 * i], song.Path);
        // The playlist lies in demo_, so joining its entry to that folder shows that the relative
        // path leads to a real file.
        EXPECT_TRUE(fs::exists(demo_ / lines[2 + 2 * i])) << lines[2 + 2 * i];
    }
}
