/*
 * Checks the template preview from the choice of input entries to the finished text. Records enter
 * a TPreviewRecords either through Read, which goes through audio files and playlists and reports
 * in a TPreviewReading, or through UseSamples, which needs no files. RenderPreview then combines
 * them with a template and gives back the text, a notice and the unclosed items. One set of
 * records serves several renderings, so a rendering must not leave its sort order behind. The
 * built-in macros have to be registered before the first rendering.
 */
#include "app/core/TemplatePreview.h"

#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/TempDir.h"
#include "templates/SampleRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class TemplatePreview : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registers only when needed, since the macro table is shared by all suites in the test
        // program.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }
};

std::string Data(const std::string& name) { return std::string(TRACKLORE_TEST_DATA) + "/" + name; }

TEST_F(TemplatePreview, ReadsTheSelectedEntriesOrTheWholeListWhenNoneIsSelected)
{
    struct Case {
        std::vector<TInputEntry> entries;
        std::vector<std::string> read;
    };
    // One selected entry is enough to leave out the unselected "a". Without a selection the whole
    // list is read, and an empty list gives an empty result.
    const Case cases[] = {
        {{{"a", false}, {"b", true}, {"c", true}}, {"b", "c"}},
        {{{"a", false}, {"b", false}}, {"a", "b"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewEntries(c.entries), c.read);
}

TEST_F(TemplatePreview, ReadsAudioFilesAndPlaylistsWithoutAskingAndCountsWhatItCannotRead)
{
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the playlist before Read opens it.
    std::ofstream(dir.File("list.m3u")) << Data("formats/fields.mp3") << "\n" << Data("formats/flac16.flac") << "\n";
    TPreviewRecords records;
    TPreviewReading reading;

    // The single file gives one record, the playlist two and the missing file none: three records
    // from three entries, with one unread.
    const bool complete =
        records.Read({Data("formats/fields.flac"), dir.File("list.m3u"), dir.File("gone.mp3")}, TReadOptions{}, reading);

    // A file that cannot be read does not make the reading incomplete; only a cancelled one
    // returns false, as the next test shows.
    EXPECT_TRUE(complete);
    EXPECT_EQ(records.Kind(), TPreviewRecords::TKind::Inputs);
    EXPECT_EQ(records.Count(), 3);
    EXPECT_EQ(reading.Unread, 1);
    EXPECT_EQ(reading.Entries, 3);
    EXPECT_EQ(records.Notice, "3 records from 3 input entries; 1 could not be read.");
}

TEST_F(TemplatePreview, ACancelledReadingSaysSo)
{
    TPreviewRecords records;
    TPreviewReading reading;
    // Set before the reading starts, so that not even the first entry yields a record.
    reading.Cancel = true;

    EXPECT_FALSE(records.Read({Data("formats/fields.flac")}, TReadOptions{}, reading));
    EXPECT_EQ(records.Count(), 0);
    EXPECT_THAT(records.Notice, HasSubstr("reading stopped"));
}

TEST_F(TemplatePreview, EveryDocumentStartsFromTheReadOrder)
{
    TPreviewRecords records;
    records.UseSamples();
    TemplateRecord tmplt;
    tmplt.BodyStyle = "%Title,T%";
    const std::string unsorted = RenderPreview(tmplt, records, "out.txt", "").Text;
    tmplt.SortData = true;
    tmplt.SortDataStyle = "%Title%";
    const std::string sorted = RenderPreview(tmplt, records, "out.txt", "").Text;
    // Only the switch is taken back. The sort style stays in the template and must have no effect
    // without it.
    tmplt.SortData = false;

    // Sorting is undone for the next document, as a first template of a
    // Generate run sees the list as read.
    EXPECT_NE(sorted, unsorted);
    EXPECT_EQ(RenderPreview(tmplt, records, "out.txt", "").Text, unsorted);
    // The samples are not in alphabetical order, as "Northbound" follows "Slow River"; otherwise
    // sorting would change nothing and the comparison above would be empty.
    EXPECT_THAT(unsorted, HasSubstr("Harbour Lights\nSlow River\nNorthbound\n"));
}

TEST_F(TemplatePreview, SampleRecordsAreSaidSo)
{
    TPreviewRecords records;
    records.UseSamples();
    TemplateRecord tmplt;
    tmplt.BodyStyle = "%Artist%";

    const TPreviewDocument preview = RenderPreview(tmplt, records, "out.txt", "");

    EXPECT_EQ(records.Count(), SampleRecordCount);
    EXPECT_EQ(preview.Notice, SampleRecordsNotice);
    EXPECT_EQ(preview.Text.find('\r'), std::string::npos) << "lines end with LF in the pane";
}

// Columns count from 1: "%Title%" fills 1 to 7 and " - " 8 to 10, so the open sign of %Artist is
// at 11. The header's item is closed and the footer's doubled sign is a literal one, so neither is
// listed.
TEST_F(TemplatePreview, UnclosedItemsNameTheStyleAndTheColumnOfTheirSign)
{
    TemplateRecord tmplt;
    tmplt.HeaderStyle = "fine %FC%";
    tmplt.BodyStyle = "%Title% - %Artist";
    tmplt.GroupDataStyle = "%";
    tmplt.FooterStyle = "100%% sure";

    const std::vector<TUnclosedItem> unclosed = UnclosedItems(tmplt);

    ASSERT_EQ(unclosed.size(), 2u);
    EXPECT_EQ(UnclosedItemText(unclosed[0]), "Body style, column 11: %Artist");
    EXPECT_EQ(UnclosedItemText(unclosed[1]), "Group style, column 1: %");
    const TPreviewDocument preview = [&] {
        TPreviewRecords records;
        records.UseSamples();
        return RenderPreview(tmplt, records, "out.txt", "");
    }();
    EXPECT_EQ(preview.Unclosed.size(), 2u);
    // An unclosed item does not stop the rendering; the document is still made and carries the
    // error text.
    EXPECT_THAT(preview.Text, HasSubstr(std::string(NoEndOfItemText)));
}

TEST_F(TemplatePreview, HtmlIsRecognisedByEscapeExtensionOrFirstTag)
{
    struct Case {
        int escaping;
        const char* extension;
        const char* document;
        bool html;
    };
    // Each of the first four rows has a single sign of HTML: the escaping, the extension in
    // capitals, the extension within a file name, and a tag after leading blanks and a line break.
    // "a < b" shows that a less-than sign inside the text is not enough.
    const Case cases[] = {
        {EscapeHtml, ".txt", "plain", true}, {EscapeNone, ".HTML", "plain", true},
        {EscapeNone, "songs.htm", "", true}, {EscapeNone, ".txt", "  \r\n<table>", true},
        {EscapeNone, ".txt", "a < b", false}, {EscapeJson, ".json", "[", false},
    };
    for (const Case& c : cases) {
        TemplateRecord tmplt;
        tmplt.ValueEscaping = c.escaping;
        tmplt.Extension = c.extension;
        EXPECT_EQ(LooksLikeHtml(tmplt, c.document), c.html) << c.extension << " " << c.document;
    }
}

} // namespace
