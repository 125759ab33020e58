// The item table of the manual against user macros that take over names.

#include "app/core/HelpText.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table row that lists the item, from "<tr>" to "</tr>"; empty when none.
std::string RowOf(const std::string& html, const std::string& longName)
{
    // The search key closes with "%</code>", so "Title" finds the row of %Title% but not one of
    // %TitleX%. An empty name gives the key "%%", which is how a test reaches the row of the
    // percent sign.
    const std::size_t at = html.find("<tr><td nowrap><code>%" + longName + "%</code>");
    if (at == std::string::npos)
        return {};
    // The search for the end starts at the row itself, so it meets this row's "</tr>" and not an
    // earlier one. The returned text stops just before that tag.
    return html.substr(at, html.find("</tr>", at) - at);
}

// gtest builds a new fixture for each test, so a macro added in one test is gone in the next. The
// built-in macros are registered before the test body runs, which puts a user macro behind them in
// the registry.
class HelpTable : public ::testing::Test {
protected:
    HelpTable() { RegisterBuiltInMacros(definitions); }
    TMacroDefinitions definitions;
};

TEST_F(HelpTable, UserMacroWithoutLongNameKeepsThePercentRow)
{
    // LongName is left out and so stays empty. Written into the table as it stands it would give
    // "%%", the same text as the percent sign's row.
    definitions.AddMacro({.ShortName = "AT", .Length = 50, .Description = "artist and title",
                          .Category = "User", .Kind = mkComposite, .Contents = "%A,T% - %T,T%"});
    const std::string html = BuildHelpHtml(definitions);
    // RowOf returns the first match, so this also fails if a user row reading "%%" stood before
    // the percent sign's own row.
    EXPECT_NE(RowOf(html, "").find("Percent sign (%)"), std::string::npos);
    // The macro's row names it by its short name in both columns, not as "%%".
    EXPECT_NE(RowOf(html, "AT").find("<code>%AT%</code></td><td>50</td>"), std::string::npos);
}

TEST_F(HelpTable, ItemTakenOverWhollyIsListedAsReplaced)
{
    // Both names of the built-in item are claimed here, the short "T" and the long "Title". The
    // built-in then has no name left to be written by.
    definitions.AddMacro({.ShortName = "T", .LongName = "Title", .Length = 20, .Description = "my own title",
                          .Category = "User", .Kind = mkComposite, .Contents = "%A,T%"});
    const std::string html = BuildHelpHtml(definitions);
    // The built-in row (category "Mpeg audio file") comes first, then the user's.
    const std::size_t builtIn = html.find("<tr><td nowrap><code>%Title%</code>");
    // If the first search found nothing, builtIn + 1 wraps round to 0 and this search fails as
    // well. The one assertion below therefore covers both rows.
    const std::size_t user = html.find("<tr><td nowrap><code>%Title%</code>", builtIn + 1);
    ASSERT_NE(user, std::string::npos);
    const std::string row = html.substr(builtIn, html.find("</tr>", builtIn) - builtIn);
    EXPECT_NE(row.find("Replaced"), std::string::npos) << row;
    EXPECT_NE(row.find("was: Title"), std::string::npos) << row;
    // Starting at the second row shows that the user's description does not stand in the built-in
    // row above it.
    EXPECT_NE(html.find("my own title", user), std::string::npos);
}

TEST_F(HelpTable, ItemLosingOneNameSaysWhichNameMoved)
{
    // Just the short name is taken this time. "Title" still belongs to the built-in item, so RowOf
    // finds that row by its long name.
    definitions.AddMacro({.ShortName = "T", .LongName = "MyTitle", .Length = 20, .Description = "my own title",
                          .Category = "User", .Kind = mkComposite, .Contents = "%A,T%"});
    const std::string row = RowOf(BuildHelpHtml(definitions), "Title");
    EXPECT_NE(row.find("<code>%T%</code> now stands for <code>%MyTitle%</code>"), std::string::npos) << row;
    // A partly taken item can still be used under its other name, so it must not carry the mark of
    // a wholly replaced one.
    EXPECT_EQ(row.find("Replaced"), std::string::npos) << row;
}

TEST_F(HelpTable, UntouchedItemsKeepTheirDescription)
{
    const std::string html = BuildHelpHtml(definitions);
    EXPECT_NE(RowOf(html, "Title").find("<td>Title</td>"), std::string::npos);
    // The whole manual is searched, not one row. This shows that neither phrase is part of its
    // fixed text, which the tests with user macros rely on.
    EXPECT_EQ(html.find("Replaced"), std::string::npos);
    EXPECT_EQ(html.find("now stands for"), std::string::npos);
}

} // namespace

TEST_F(HelpTable, TheManualNamesPlaylistsAndCataloguesByTheirExtensions)
{
    const std::string html = BuildHelpHtml(definitions);
    // The "\n" inside two of these texts is a line break of the manual itself. Wrapping those
    // paragraphs differently breaks the match even when the words stay the same.
    for (const char* text : {"M3U and PLS playlists and <code>.m3d</code> catalogues can be added",
                             "a playlist (<code>.m3u</code>, <code>.m3u8</code>, <code>.pls</code>) or a\n"
                             "Tracklore catalogue (<code>.m3d</code>).",
                             "as a Tracklore catalogue\n(<code>.m3d</code>), an M3U"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    // The names in braces are placeholders that must be gone from the finished page.
    EXPECT_EQ(html.find("{playlists}"), std::string::npos);
    EXPECT_EQ(html.find("{catalogues}"), std::string::npos);
}

TEST_F(HelpTable, TheItemTableListsTheFormatItems)
{
    const std::string html = BuildHelpHtml(definitions);
    // Each text begins in the cell of the long name and runs through short name, length and
    // alignment. The description after them may change without touching this test.
    for (const char* row : {"<code>%Codec%</code></td><td nowrap><code>%COD%</code></td><td>9</td><td>left</td>",
                            "<code>%Channels%</code></td><td nowrap><code>%CH%</code></td><td>2</td><td>right</td>",
                            "<code>%BitsPerSample%</code></td><td nowrap><code>%BPS%</code></td><td>2</td>"
                            "<td>right</td>"})
        EXPECT_NE(html.find(row), std::string::npos) << row;
}

TEST_F(HelpTable, TheManualNamesEveryAudioFormatAndItsCodec)
{
    const std::string html = BuildHelpHtml(definitions);
    // The position of the heading is kept as the start for the row searches below, so a match
    // earlier in the manual does not count.
    const std::size_t formats = html.find("<h2><a name=\"formats\"></a>Audio formats</h2>");
    ASSERT_NE(formats, std::string::npos);
    EXPECT_NE(html.find("<a href=\"#formats\">"), std::string::npos);
    // The row for MP3, MP2 and MP1 is checked by its first cell alone, the others by format and
    // codec together.
    for (const char* row : {"<td>FLAC</td><td>FLAC</td>", "<td>Ogg Vorbis</td><td>Vorbis</td>",
                            "<td>Opus</td><td>Opus</td>", "<td>Speex</td><td>Speex</td>",
                            "<td>AAC in MP4</td><td>AAC</td>", "<td>ALAC in MP4</td><td>ALAC</td>",
                            "<td>WAV</td><td>PCM</td>", "<td>AIFF</td><td>PCM</td>", "<td>WMA</td><td>WMA</td>",
                            "<td>WavPack</td><td>WavPack</td>", "<td>TrueAudio</td><td>TrueAudio</td>",
                            "<td>APE (Monkey's Audio)</td><td>APE</td>", "<td>Musepack</td><td>Musepack</td>",
                            "<td>MP3, MP2, MP1</td>"})
        EXPECT_NE(html.find(row, formats), std::string::npos) << row;
    // The input list no longer says that only MPEG audio is read.
    EXPECT_EQ(html.find("an MPEG audio file"), std::string::npos);
}
