// The items of the tag fields beyond the record's own: album artist, disc,
// totals, composer and "Tag:NAME", with every item option, and the fields a
// style makes a run ask for.
#include "MacroTestRecords.h"

#include "sonotool/audio/TagFields.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <memory>

namespace {

TMPEGAudio RecordWithFields()
{
    TMPEGAudio audio = TaggedRecord("/music/a.mp3", "Artist", "Title");
    auto fields = std::make_shared<TTagFields>();
    fields->AddOnce("ALBUMARTIST", "Various Ärtists");
    fields->AddOnce("COMPOSER", "Dvořák");
    fields->AddOnce("DISCNUMBER", "2/3");
    fields->AddOnce("TRACKNUMBER", "7");
    fields->AddOnce("TRACKTOTAL", "14");
    fields->AddOnce("REPLAYGAIN_TRACK_GAIN", "-6.48 dB");
    fields->AddOnce("TPE2", "Various Ärtists");
    fields->AddOnce("COMMENT", "a \"quoted\" <note> & more");
    audio.Fields = std::move(fields);
    return audio;
}

struct Case {
    std::string_view Style;
    std::string_view Expected;
};

TEST_F(MacroTest, FieldItemsGiveTheRecordsFieldsWithEveryOption)
{
    const TMPEGAudio audio = RecordWithFields();
    const Case cases[] = {
        {"%AlbumArtist%", "Various Ärtists               "},
        {"%AA,T%", "Various Ärtists"},
        {"%Composer,L,4%", "Dvoř"},
        {"%CMP,T,,,U%", "DVOřáK"},  // capitalisation changes a-z only
        {"%Disc%/%DiscTotal%", "  2/  3"},
        {"%DN,R,3,0%%Track,R,3,0%", "002000"},  // the record's own track is 0 here
        {"%TrackTotal,T%", "14"},
        {"%Tag:REPLAYGAIN_TRACK_GAIN,T%", "-6.48 dB"},
        {"%tag: replaygain_track_gain ,R,10%", "  -6.48 dB"},
        {"%TAG:TPE2,C,17,*%", "*Various Ärtists*"},
        {"%Tag:COMMENT,T,,,,H%", "a &quot;quoted&quot; &lt;note&gt; &amp; more"},
        {"[%Tag:BPM%]", "[                              ]"},  // a field the file lacks
        {"[%Tag:BPM,T%]", "[]"},
        {"%Tag:%", "%Tag:%"},  // no field name: an unknown item, as written
        {"%Tagged%", "%Tagged%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defs.ExpandText(c.Style, audio), c.Expected) << c.Style;
}

// A record read without a request (or from a catalogue) has no fields: the
// items give empty texts and zeros.
TEST_F(MacroTest, FieldItemsOfARecordWithoutFieldsAreEmptyOrZero)
{
    const TMPEGAudio audio = TaggedRecord("/music/a.mp3", "Artist", "Title");
    EXPECT_EQ(defs.ExpandText("[%AA,T%][%CMP,T%][%DN,T%][%DT,T%][%TT,T%][%Tag:X,T%]", audio), "[][][0][0][0][]");
}

TEST_F(MacroTest, CompiledStylesAndTheRunExpansionGiveTheSameFieldValues)
{
    const TMPEGAudio audio = RecordWithFields();
    const std::string style = "%No%. %AlbumArtist,T% (%Disc,T%/%DiscTotal,T%) %Tag:REPLAYGAIN_TRACK_GAIN,T%";
    TListMacroContext context;
    context.CurrentFile = &audio;
    context.FileNo = 4;
    const std::string expected = "   4. Various Ärtists (2/3) -6.48 dB";
    EXPECT_EQ(ExpandRunText(style, context, defs), expected);
    std::string out;
    TCompiledStyle::ForRun(style, defs).AppendRunText(out, context);
    EXPECT_EQ(out, expected);
}

TEST_F(MacroTest, StylesAskForTheFieldsTheirItemsRead)
{
    defs.AddMacro({.ShortName = "Set", .LongName = "DiscSet", .Kind = mkComposite,
                   .Contents = "%Disc%/%Tag:MUSICBRAINZ_ALBUMID%"});
    defs.AddMacro({.ShortName = "Loop", .Kind = mkComposite, .Contents = "%Loop%%Composer%"});
    struct RequestCase {
        std::string_view Style;
        std::vector<std::string> Names;
    };
    const RequestCase cases[] = {
        {"%Artist% - %Title%%NL%", {}},
        {"%AlbumArtist%%AA%", {"ALBUMARTIST"}},
        {"%DiscTotal%", {"DISCNUMBER", "DISCTOTAL", "TOTALDISCS"}},
        {"%TT,R,3,0%", {"TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS"}},
        {"%tag:bpm%%Tag: BPM ,T%%Tag:TPE2%", {"BPM", "TPE2"}},
        {"%DiscSet,T%", {"DISCNUMBER", "MUSICBRAINZ_ALBUMID"}},  // through a composite item
        {"%Loop%", {"COMPOSER"}},                                // one that names itself
        {"%Composer", {}},                                       // unclosed
    };
    for (const RequestCase& c : cases) {
        TFieldRequest request;
        AddFieldsUsedBy(c.Style, defs, request);
        EXPECT_EQ(request.Names(), c.Names) << c.Style;
    }
}

// A user macro of a new item's name keeps its meaning (user macros are
// registered after the built-in items) and asks for no field.
TEST_F(MacroTest, AUserMacroNamedLikeAFieldItemKeepsItsMeaning)
{
    defs.AddMacro({.ShortName = "AA", .Kind = mkComposite, .Contents = "%Artist,T%!"});
    const TMPEGAudio audio = RecordWithFields();
    EXPECT_EQ(defs.ExpandText("%AA,T%", audio), "Artist!");
    TFieldRequest request;
    AddFieldsUsedBy("%AA%", defs, request);
    EXPECT_TRUE(request.Empty());
}

} // namespace
