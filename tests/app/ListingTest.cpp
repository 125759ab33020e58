// One-line listings and exports from the command line: the options as typed,
// and the documents, playlists and catalogues written from files and folders.
#include "app/core/CommandLine.h"
#include "app/core/Listing.h"

#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------- option values

TEST(ListingValues, TagChoices)
{
    // "id3v1" shuts the other tag out, while "ID3v2" and "id3v2-first" are one choice that only
    // puts ID3v2 first. The mixed case of "ID3v2" shows that case does not count. The short form
    // "v2" and an empty value give nullopt instead of falling back to a default.
    const std::pair<const char*, std::optional<TTagSource>> cases[] = {
        {"id3v1", TTagSource::ID3v1Only},        {"ID3v2", TTagSource::ID3v2First},
        {"id3v2-first", TTagSource::ID3v2First}, {"id3v1-first", TTagSource::ID3v1First},
        {"v2", std::nullopt},                    {"", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TagSourceNamed(value), expected) << value;
}

TEST(ListingValues, ID3v1Encodings)
{
    // An empty string and nullopt mean different things here: "none" and "As-Stored" are valid
    // answers that name no character set, whereas nullopt marks a value to be refused. A caller
    // that tested only for an empty name would mix the two up.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"none", ""},
        {"As-Stored", ""},
        {"windows-1252", "Windows-1252"},  // spelt as the setup stores it
        {"koi8-r", "KOI8-R"},
        {"CP1250", "CP1250"},  // any name iconv knows
        {"no-such-charset", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ID3v1EncodingNamed(value), expected) << value;
}

TEST(ListingValues, ExportTypes)
{
    // An empty type leaves the choice to the file name; expected is -1 where neither yields a
    // known type.
    struct Case {
        const char* type;
        const char* file;
        int expected;
    };
    // Only the extension of the last path part counts: "/a.b/X.PLS" is a PLS playlist, but
    // "/music.m3u/list" has its dot in a folder name and "m3u" has no dot at all, so both give -1.
    // A type that is given decides alone: "mp3" with "list.m3u" is -1 and does not fall back to
    // the extension.
    for (const Case& c : {Case{"", "x.m3u", ExportTypeM3U}, Case{"", "/a.b/X.PLS", ExportTypePLS},
                          Case{"", "songs.m3d", ExportTypeCatalogue}, Case{"", "songs.txt", -1},
                          Case{"", "m3u", -1}, Case{"", "/music.m3u/list", -1},
                          Case{"pls", "list.m3u", ExportTypePLS}, Case{"M3D", "list", ExportTypeCatalogue},
                          Case{"catalogue", "list", ExportTypeCatalogue}, Case{"mp3", "list.m3u", -1}})
        EXPECT_EQ(ExportTypeNamed(c.type, c.file), c.expected) << c.type << " " << c.file;
}

// ------------------------------------------------------------- command line

TEST(ListingCommandLine, OptionsTakeTheNextArgumentOrTheTextAfterTheEqualsSign)
{
    // The empty argument after --group is its value; if the parser skipped it, --group would
    // swallow "--tags=id3v1". The "--" ends the options, which is why "-dash.mp3" arrives among
    // the paths. Paths may stand between options and keep their order.
    const TCommandLine line = ParseCommandLine({"--style", "%A% - %T%", "/music", "--sort=%T%", "-o", "out.txt",
                                                "--group", "", "--tags=id3v1", "--id3v1-encoding", "koi8-r",
                                                "--quiet", "--settings", "my.ini", "rel/dir", "--", "-dash.mp3"});
    EXPECT_TRUE(line.Errors.empty());
    ASSERT_TRUE(line.Listing.Wanted);
    EXPECT_EQ(line.Listing.Style, "%A% - %T%");
    EXPECT_EQ(line.Listing.Sort, "%T%");
    EXPECT_EQ(line.Listing.Group, "");
    EXPECT_EQ(line.Listing.OutputFile, "out.txt");
    EXPECT_EQ(line.Listing.Tags, "id3v1");
    EXPECT_EQ(line.Listing.ID3v1Encoding, "koi8-r");
    EXPECT_FALSE(line.Listing.TemplateName);
    EXPECT_TRUE(line.Quiet);
    EXPECT_EQ(line.SettingsFileName, "my.ini");
    // "/music" holds no second slash, yet it is a path here, not a switch.
    EXPECT_EQ(line.Listing.Paths, (std::vector<std::string>{"/music", "rel/dir", "-dash.mp3"}));
}

TEST(ListingCommandLine, ExportAndTemplateOptions)
{
    // The parser keeps both "x.pls" and "m3u" as typed, although they disagree; which one wins is
    // settled when the listing runs. --template and --template-file may also be given together,
    // the name then picking a template within the file.
    const TCommandLine line =
        ParseCommandLine({"--export-to", "x.pls", "--type", "m3u", "a.mp3", "--template-file=t.tlt", "--template", "T"});
    EXPECT_EQ(line.Listing.ExportTo, "x.pls");
    EXPECT_EQ(line.Listing.ExportType, "m3u");
    EXPECT_EQ(line.Listing.TemplateFile, "t.tlt");
    EXPECT_EQ(line.Listing.TemplateName, "T");
    EXPECT_EQ(line.Listing.Paths, std::vector<std::string>{"a.mp3"});
}

TEST(ListingCommandLine, UnknownOptionsAndMissingValuesAreErrors)
{
    // An unknown option gives one error and parsing goes on: "/E" and "d" behind it add none.
    EXPECT_EQ(ParseCommandLine({"--style", "x", "--bogus", "/E", "d"}).Errors,
              (std::vector<std::string>{"unknown option --bogus"}));
    // The value is missing because --style is the last argument, so there is nothing left to take.
    EXPECT_EQ(ParseCommandLine({"d", "--style"}).Errors, std::vector<std::string>{"option --style needs a value"});
    // --add is accepted on an ordinary command line, as the next test shows, but -o makes this one
    // a listing, where it is unknown.
    EXPECT_EQ(ParseCommandLine({"-o", "x", "--add", "y"}).Errors, std::vector<std::string>{"unknown option --add"});
}

TEST(ListingCommandLine, WithoutListingOptionsTheCommandLineIsAsBefore)
{
    // The second list has --style behind --add and must still not become a listing. The first list
    // spells out its type because the element type of the loop is deduced from it; the plain
    // braces after it are converted to that type.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"my.ini", "/E"}, {"--add", "--style", "x"}, {"--quiet", "/X", "a.ini"}}) {
        const TCommandLine line = ParseCommandLine(arguments);
        EXPECT_FALSE(line.Listing.Wanted) << arguments[0];
        EXPECT_TRUE(line.Errors.empty());
    }
    // Both spellings of --settings work without a listing too, and the "/E" that follows is not
    // taken as part of the value.
    EXPECT_EQ(ParseCommandLine({"--settings=/srv/t.ini", "/E"}).SettingsFileName, "/srv/t.ini");
    EXPECT_EQ(ParseCommandLine({"--settings", "t.ini", "/E"}).SettingsFileName, "t.ini");
}

// ------------------------------------------------------------- runs

class Listing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The macro registry is global to the process, so it is filled only if a known macro is
        // not found there yet; FindMacro gives a negative index for that. The styles in these
        // tests, and AllItemsStyle further down, need it filled before they are used.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    // Runs before each test on a new fixture object, so files that one test adds to the folder are
    // not seen by the next. The titles are chosen so that folder order (Waterloo, Song 2, Title of
    // ID3v2) differs from title order, which lets the sort test tell the two apart.
    void SetUp() override
    {
        music = (dir.Path() / "music").string();
        fs::create_directories(music);
        WriteSong("music/a.mp3", "Abba", "Waterloo");
        WriteSong("music/b.mp3", "Blur", "Song 2");
        // Both tags, with different titles: the tag choice decides.
        MpegFileSpec both;
        // The ID3v2 tag goes in front of the MPEG data and holds a title but no artist. With both
        // tags read, the title is therefore the one of ID3v2 while the artist "Cat" can only come
        // from ID3v1.
        both.FrameCount = 40;
        both.Tag = Id3v1Spec{.Title = "Title of ID3v1", .Artist = "Cat"};
        const std::string tagged =
            Id3v2Tag(Id3v2TagSpec{.Version = 3, .Frames = {TextFrame("TIT2", "Title of ID3v2")}}) + BuildMpegFile(both);
        dir.Write("music/sub/c.mp3", tagged);
        // Neither kind the folder dialog takes by default.
        dir.Write("music/notes.txt", "not audio\n");
        // The playlist names a song that is in the folder anyway, so a scan that followed it could
        // list Waterloo a second time.
        dir.Write("music/list.m3u", dir.File("music/a.mp3") + "\n");
        settings = dir.File("none.ini");  // never written: a first start's options
    }

    // The name is relative to the temporary folder. The file gets an ID3v1 tag only, so its texts
    // do not depend on the tag choice.
    void WriteSong(const std::string& name, const std::string& artist, const std::string& title)
    {
        MpegFileSpec spec;
        spec.FrameCount = 40;
        spec.Tag = Id3v1Spec{.Title = title, .Artist = artist};
        WriteMpegFile(dir.File(name), spec);
    }

    // Runs the request; what it wrote to standard output goes to output.
    int Run(const TListingRequest& request)
    {
        // The temporary file stands in for standard output; the deleter closes it on return, which
        // also removes it.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
        const int status = RunListing(request, settings, dir.Path().string() + "/", SilentProgress(), out.get());
        // C requires a repositioning between writing and reading on one stream, and the reading
        // has to start at the first byte.
        std::rewind(out.get());
        // Cleared so that a test calling Run several times sees the last run's text alone.
        output.clear();
        char buffer[4096];
        // Appends by the count read, not as a C string, so zero bytes are kept. fread returning 0
        // ends the loop, at the end of the file or on an error.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0;)
            output.append(buffer, n);
        return status;
    }

    // Builds the commonest request without the parser, which is why Wanted is set by hand.
    static TListingRequest Styled(std::string style, std::vector<std::string> paths)
    {
        TListingRequest request;
        request.Wanted = true;
        request.Style = std::move(style);
        request.Paths = std::move(paths);
        return request;
    }

    TempDir dir;
    std::string music;
    // Read at each Run, so a test may point it at a file of its own before the first call.
    std::string settings;
    std::string output;
};

TEST_F(Listing, AStyleGivesOneLinePerAudioFileUnderTheFolderOnStandardOutput)
{
    // The third line draws on both tags of c.mp3: the artist from ID3v1, the title from ID3v2.
    EXPECT_EQ(Run(Styled("%A,T% - %T,T%", {music})), 0);
    // Files of a folder before its subfolders; LF line ends on a pipe.
    EXPECT_EQ(output, "Abba - Waterloo\nBlur - Song 2\nCat - Title of ID3v2\n");
    // A run with a settings file that does not exist must not create it.
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(Listing, TheTagOptionsChooseWhatIsRead)
{
    // Without a tag option this file gives "Title of ID3v2", as the test above shows, so the ID3v1
    // title proves that the option was applied.
    TListingRequest request = Styled("%T,T%", {dir.File("music/sub/c.mp3")});
    request.Tags = "id3v1";
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "Title of ID3v1\n");

    // An ID3v1 text that is not UTF-8 is read in the character set named.
    MpegFileSpec spec;
    // A lone byte E9 at the end of a text is not valid UTF-8. In windows-1252 it is é, in UTF-8 C3
    // A9; in KOI8-R it is the Cyrillic И, in UTF-8 D0 98. The same file thus gives a different
    // title for each character set.
    spec.Tag = Id3v1Spec{.Title = "Caf\xE9"};
    WriteMpegFile(dir.File("cafe.mp3"), spec);
    for (const auto& [encoding, title] : {std::pair{"windows-1252", "Caf\xC3\xA9"}, std::pair{"koi8-r", "Caf\xD0\x98"}}) {
        request = Styled("%T,T%", {dir.File("cafe.mp3")});
        request.ID3v1Encoding = encoding;
        EXPECT_EQ(Run(request), 0);
        EXPECT_EQ(output, std::string(title) + "\n") << encoding;
    }
}

TEST_F(Listing, SortAndGroupStylesApply)
{
    TListingRequest request = Styled("%T,T%", {music});
    // Titles in ascending order put b.mp3 first and a.mp3 last, unlike the order in which the
    // folder is read.
    request.Sort = "%Title%";
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "Song 2\nTitle of ID3v2\nWaterloo\n");

    // A group style without group header or footer styles writes the body
    // lines only.
    request = Styled("%A,T%", {music});
    request.Group = "%Artist%";
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "Abba\nBlur\nCat\n");
}

TEST_F(Listing, AFileWrittenWithOutputHoldsTheDocumentAsTheWindowWritesIt)
{
    TListingRequest request = Styled("%T,T%", {music});
    // The folder "out" must exist before the run, because the system looks up each part of a path
    // before it applies "..". The document then lands in the folder above.
    request.OutputFile = dir.File("out/../songs.txt");
    fs::create_directory(dir.File("out"));
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "");
    // Files get CR LF line ends, while the same kind of listing on standard output has bare LF.
    EXPECT_EQ(ReadWholeFile(dir.File("songs.txt")), "Waterloo\r\nSong 2\r\nTitle of ID3v2\r\n");

    // A name with percent signs is taken as it stands, whatever the
    // template's output extension.
    request = {};
    request.Wanted = true;
    request.TemplateName = "html SONG list";
    request.Paths = {music};
    request.OutputFile = dir.File("100% songs.html");
    EXPECT_EQ(Run(request), 0);
    const std::string page = ReadWholeFile(dir.File("100% songs.html"));
    EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_NE(page.find("Waterloo"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("100% songs.htm")));
}

TEST_F(Listing, ATemplateOfTheSettingsFileComesBeforeAReadyOneOfTheSameName)
{
    // The template borrows the name of a ready one, and its "mine: " prefix shows which of the two
    // was used. It also names a program that exits with a failure status, yet the run has to
    // return 0.
    settings = dir.Write("mine.ini", "[Template0]\nName=Text table\nExtension=.txt\nBodyStyle1=\"mine: %T,T%\"\n"
                                     "RunProgram=1\nProgramFile=/bin/false\n"
                                     "[Template1]\nName=Other\nBodyStyle1=\"other\"\n");
    // Taken before the runs, so the comparison afterwards shows that listing left the settings
    // file as it was, byte for byte.
    const std::string before = ReadWholeFile(settings);
    TListingRequest request;
    request.Wanted = true;
    request.TemplateName = "Text table";
    request.Paths = {dir.File("music/a.mp3")};
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "mine: Waterloo\n");
    EXPECT_EQ(ReadWholeFile(settings), before);

    // This name is not in the settings file, so the search has to go on to the ready templates.
    request.TemplateName = "CSV for spreadsheets";
    EXPECT_EQ(Run(request), 0);
    EXPECT_NE(output.find("Waterloo"), std::string::npos);
}

TEST_F(Listing, ATemplateFileGivesItsFirstTemplateOrTheOneNamed)
{
    const std::string file = dir.Write("t.tlt", "[Template0]\nName=First\nBodyStyle1=\"1 %T,T%\"\n"
                                                "[Template1]\nName=Second\nBodyStyle1=\"2 %A,T%\"\n");
    TListingRequest request;
    request.Wanted = true;
    request.TemplateFile = file;
    request.Paths = {dir.File("music/a.mp3")};
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "1 Waterloo\n");
    // Found although the file spells it "Second": case does not count in template names.
    request.TemplateName = "second";
    EXPECT_EQ(Run(request), 0);
    EXPECT_EQ(output, "2 Abba\n");
}

TEST_F(Listing, PlaylistsAndCataloguesAreReadEntryByEntry)
{
    // The entries stand in the reverse of folder order, so the result shows that a playlist keeps
    // its own order. They are relative names that lead to the songs in the temporary folder.
    const std::string playlist = dir.Write("list.m3u", "music/b.mp3\r\nmusic/a.mp3\r\n");
    EXPECT_EQ(Run(Styled("%T,T%", {playlist})), 0);
    EXPECT_EQ(output, "Song 2\nWaterloo\n");

    TListingRequest request;
    request.Wanted = true;
    request.ExportTo = dir.File("songs.m3d");
    request.Paths = {music};
    EXPECT_EQ(Run(request), 0);
    // The catalogue just written is the only input here, so the three titles come by way of it, in
    // the order in which the folder was read.
    EXPECT_EQ(Run(Styled("%T,T%", {dir.File("songs.m3d")})), 0);
    EXPECT_EQ(output, "Waterloo\nSong 2\nTitle of ID3v2\n");
}

TEST_F(Listing, AnExportedPlaylistReadsBackAsTheSameFiles)
{
    for (const char* name : {"x.m3u", "x.pls"}) {
        TListingRequest request;
        request.Wanted = true;
        request.ExportTo = dir.File(name);
        request.Paths = {music};
        EXPECT_EQ(Run(request), 0) << name;
        TMPEGAudioList list;
        // A negative result means that loading failed. This check and the one on the count stop
        // the test before Items is asked for entries that are not there.
        ASSERT_GE(list.LoadFromFile(dir.File(name)), 0) << name;
        ASSERT_EQ(list.Count(), 3) << name;
        EXPECT_EQ(list.Items(0).FileName(), dir.File("music/a.mp3"));
        EXPECT_EQ(list.Items(2).FileName(), dir.File("music/sub/c.mp3"));
    }
    // --type wins over the extension.
    TListingRequest request;
    request.Wanted = true;
    request.ExportTo = dir.File("y.m3u");
    request.ExportType = "pls";
    request.Paths = {dir.File("music/a.mp3")};
    EXPECT_EQ(Run(request), 0);
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with the PLS header despite its .m3u name.
    EXPECT_EQ(ReadWholeFile(dir.File("y.m3u")).rfind("[playlist]", 0), 0u);
}

TEST_F(Listing, ErrorsWriteNothingAndGiveStatusOne)
{
    // Most of the requests below write to this file, which already has content. One that opened or
    // emptied it before finding its error would be caught by the text check in the loop.
    const std::string existing = dir.Write("keep.txt", "the user's file");
    struct Case {
        const char* what;
        TListingRequest request;
    };
    // The requests are built by copying an earlier one and changing it, so a change here carries
    // over to those derived from it. This one mixes a good path with a missing one: the good one
    // must not lead to a partial document.
    TListingRequest missingPath = Styled("%T%", {music, dir.File("gone")});
    missingPath.OutputFile = existing;
    TListingRequest noKind = missingPath;
    // With the style gone there is no template, template file or export either, so nothing says
    // what to write.
    noKind.Style.reset();
    noKind.Paths = {music};
    TListingRequest noTemplate = noKind;
    noTemplate.TemplateName = "No such template";
    TListingRequest badTags = missingPath;
    badTags.Paths = {music};
    badTags.Tags = "both";
    TListingRequest badEncoding = badTags;
    // Taken back so that the character set is the only thing wrong in this request.
    badEncoding.Tags.reset();
    badEncoding.ID3v1Encoding = "klingon";
    TListingRequest unknownExport;
    // "keep.txt" has an extension that names no export type, and no type is given to make up for
    // it.
    unknownExport.ExportTo = existing;
    unknownExport.Paths = {music};
    TListingRequest styleAndTemplate = noTemplate;
    styleAndTemplate.Style = "%T%";
    TListingRequest empty = missingPath;
    fs::remove_all(dir.File("empty"));
    fs::create_directory(dir.File("empty"));
    empty.Paths = {dir.File("empty")};
    TListingRequest noPaths = missingPath;
    noPaths.Paths.clear();
    TListingRequest missingTemplateFile = noKind;
    missingTemplateFile.TemplateFile = dir.File("gone.tlt");
    for (const Case& c : {Case{"missing path", missingPath}, Case{"nothing to write", noKind},
                          Case{"unknown template", noTemplate}, Case{"unknown tag choice", badTags},
                          Case{"unknown character set", badEncoding}, Case{"export of no known type", unknownExport},
                          Case{"style and template", styleAndTemplate}, Case{"no audio file", empty},
                          Case{"no paths", noPaths}, Case{"missing template file", missingTemplateFile}}) {
        EXPECT_EQ(Run(c.request), 1) << c.what;
        EXPECT_EQ(output, "") << c.what;
        EXPECT_EQ(ReadWholeFile(existing), "the user's file") << c.what;
    }
    EXPECT_FALSE(fs::exists(settings));
}

} // namespace

namespace {
// Every item a style may name, each whole, but those whose value does not
// come from the record: the short name (asked of the file system), the run's
// date and time, and the output path (a listing's own temporary folder).
std::string AllItemsStyle()
{
    // Each item becomes its name, an equals sign, the macro and a bar: the short name DN gives
    // "DN=%DN,T%|". The names make a difference between two documents readable, and the bars let
    // Items cut the lines apart.
    std::string style;
    for (int i = 0; i < MacroDefinitions.Count(); ++i) {
        const std::string& name = MacroDefinitions.Item(i).ShortName;
        if (name == "FNS" || name == "CD" || name == "CT" || name == "OP")
            continue;
        style += name + "=%" + name + ",T%|";
    }
    // Tag fields are asked for by name through "%Tag:", for example "MOOD=%Tag:MOOD,T%|". They are
    // not in the registry, so the loop above does not cover them.
    for (const char* field : {"ALBUMARTIST", "COMPOSER", "DISCNUMBER", "TRACKNUMBER", "TPE2", "MOOD", "GENRE"})
        style += std::string(field) + "=%Tag:" + field + ",T%|";
    return style;
}
// The item values of a document in order, to show which ones differ.
std::vector<std::string> Items(const std::string& document)
{
    std::vector<std::string> items;
    // Cuts at each bar and keeps what follows the last one: "a|b|" gives "a", "b" and an empty
    // item. Line ends are not cut, so the first item of a later line begins with the line feed of
    // the line before.
    std::size_t at = 0;
    for (std::size_t bar; (bar = document.find('|', at)) != std::string::npos; at = bar + 1)
        items.push_back(document.substr(at, bar - at));
    items.push_back(document.substr(at));
    return items;
}
} // namespace

// A collection of MPEG files with ID3v2 values longer than the record's
// fields and tag fields, and files of other formats made by ffmpeg: the
// document from a version 2.0 catalogue of them is the document from the
// files; a 1.2 catalogue loses the long values.
TEST_F(Listing, ADocumentFromAVersion20CatalogueIsTheDocumentFromTheFiles)
{
    const std::string collection = (dir.Path() / "collection").string();
    // Long folder and file names are combined because file systems commonly limit a single name to
    // 255 bytes. 200 for the folder, a slash, 80 and ".mp3" make 285 bytes below the collection,
    // with each part within that limit.
    const std::string deep = collection + "/" + std::string(200, 'd');
    fs::create_directories(deep);
    const std::string longText = "A value of well over thirty bytes: ÄÖÜ and more";
    MpegFileSpec spec;
    spec.FrameCount = 30;
    // The short ID3v1 values differ from those of ID3v2, so a catalogue that kept the wrong tag's
    // text would show up in the comparison.
    spec.Tag = Id3v1Spec{.Title = "Short", .Artist = "ID3v1 artist", .Genre = 8};
    // The numbers are written as pairs to be split: TPOS "2/3" is what gives "DN=2|DT=3|" in the
    // check below.
    spec.Lead = Id3v2Tag({.Version = 4,
                          .Frames = {TextFrame("TIT2", "Title: " + longText, Utf8),
                                     TextFrame("TPE1", "Artist: " + longText, Utf8),
                                     TextFrame("TALB", "Album: " + longText, Utf8),
                                     TextFrame("TCON", "Vaporwave", Utf8), TextFrame("TPE2", "Various Ärtists", Utf8),
                                     TextFrame("TCOM", "Dvořák", Utf8), TextFrame("TPOS", "2/3"),
                                     TextFrame("TRCK", "7/14"), TextFrame("TMOO", "calm")}});
    WriteMpegFile(deep + "/" + std::string(80, 'n') + ".mp3", spec);  // a name of over 255 bytes
    WriteMpegFile(collection + "/plain.mp3", MpegFileSpec{.FrameCount = 10});
    for (const char* name : {"fields.flac", "fields.m4a", "fields.ogg", "fields.opus", "fields.mp3",
                             "flac-long-title.flac", "flac24.flac", "aac.m4a", "pcm16.wav"})
        fs::copy_file(std::string(TRACKLORE_TEST_DATA) + "/formats/" + name, collection + "/" + name);

    const std::string style = AllItemsStyle();
    ASSERT_EQ(Run(Styled(style, {collection})), 0);
    const std::string fromFiles = output;
    // Eleven files, two written above and nine copied, give one line each with as many bars as the
    // style has. A skipped file or a value with a bar in it would break this count and make the
    // comparison by items misleading.
    ASSERT_EQ(std::count(fromFiles.begin(), fromFiles.end(), '|'), 11 * std::count(style.begin(), style.end(), '|'));
    // A few values are looked for first, because two documents that both lacked them would also
    // compare as equal.
    for (const std::string& expected : std::vector<std::string>{"Title: " + longText, "Various Ärtists", "DN=2|DT=3|", "MOOD=calm|",
                                        std::string(80, 'n') + ".mp3", "COD=FLAC|", "COD=AAC|"})
        EXPECT_NE(fromFiles.find(expected), std::string::npos) << expected;

    // The catalogue goes outside the collection, so the folder holds the same files when the
    // second export reads it again.
    fs::create_directories(dir.Path() / "lists");
    const std::string catalogue = dir.File("lists/all.m3d");
    TListingRequest request;
    request.Wanted = true;
    request.ExportTo = catalogue;
    request.Paths = {collection};
    ASSERT_EQ(Run(request), 0);
    ASSERT_EQ(Run(Styled(style, {catalogue})), 0);
    EXPECT_EQ(Items(output), Items(fromFiles));

    // The first export named no version and had to keep everything. This one writes over the same
    // catalogue in version 1.2, after which neither the full title nor the TPE2 text can be found.
    request.CatalogueVersion = "1.2";
    ASSERT_EQ(Run(request), 0);
    ASSERT_EQ(Run(Styled(style, {catalogue})), 0);
    EXPECT_EQ(output.find("Title: " + longText), std::string::npos);
    EXPECT_EQ(output.find("Various Ärtists"), std::string::npos);
}

TEST_F(Listing, TheCatalogueVersionIsForACatalogueExportAndIs12Or20)
{
    TListingRequest request;
    request.Wanted = true;
    request.Paths = {music};
    request.ExportTo = dir.File("x.m3u");
    // The version itself is valid; the request fails because an M3U playlist has no catalogue
    // version.
    request.CatalogueVersion = "1.2";
    EXPECT_EQ(Run(request), 1);
    request.ExportTo = dir.File("x.m3d");
    // An unknown version has to be refused before the catalogue is created, hence the check that
    // no file is there.
    request.CatalogueVersion = "1.3";
    EXPECT_EQ(Run(request), 1);
    EXPECT_FALSE(fs::exists(dir.File("x.m3d")));
    request.CatalogueVersion = "1.2";
    EXPECT_EQ(Run(request), 0);
    // The length is passed along so that exactly ten bytes are compared: one control byte, the
    // seven letters and two version bytes, 1 and 2 for the "1.2" asked for.
    EXPECT_EQ(ReadWholeFile(dir.File("x.m3d")).substr(0, 10), std::string("\x09MP3DATA\x01\x02", 10));
}
