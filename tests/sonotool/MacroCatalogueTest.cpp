// The built-in item catalogue: its registration and the value of every file
// and system item.

#include "MacroTestRecords.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// One line of the tables below: a record, a text with items in percent signs, and what that text
// must become.
struct CatalogueCase {
    const char* name;
    // A function instead of a finished record, so the record is built when the test runs and not
    // while the tables are being set up.
    std::function<TMPEGAudio()> record;
    std::string style;
    std::string expected;
};

std::string PrintCase(const ::testing::TestParamInfo<CatalogueCase>& info) { return info.param.name; }

// MacroTest already is a test fixture and supplies defs, so WithParamInterface is added for
// GetParam; TestWithParam would bring in the fixture base a second time.
class CatalogueValueTest : public MacroTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueValueTest, GivesTheExampleValue)
{
    EXPECT_EQ(defs.ExpandText(GetParam().style, GetParam().record()), GetParam().expected);
}

// A Windows path on any platform: folder and name have to be separated at the backslash as well.
TMPEGAudio AbbaWithoutTag() { return UntaggedRecord("C:\\Music\\Abba - Dancing Queen.mp3"); }
TMPEGAudio Waterloo() { return UntaggedRecord("Waterloo.mp3"); }
// With both defaults empty, the guessed items show nothing, while the plain title falls back to
// the file name and the plain artist to [notag].
TMPEGAudio WaterlooNoDefaultTitle()
{
    TMPEGAudio audio = UntaggedRecord("Waterloo.mp3");
    audio.ReadOptions.DefaultTitle = "";
    audio.ReadOptions.DefaultArtist = "";
    return audio;
}
TMPEGAudio Untagged(const char* fileName) { return UntaggedRecord(fileName); }
// Has a tag whose texts are empty, beside a file name that could supply both. The tag must win, so
// the guesses stay empty.
TMPEGAudio TaggedEmpty() { return TaggedRecord("/music/Abba - Waterloo.mp3", "", ""); }
// Starts from a complete tagged record and lets the caller change just the fields the case is
// about. The change is made last, so it overrides what TaggedRecord has set.
TMPEGAudio WithData(const std::function<void(TMPEGAudioData&)>& set)
{
    TMPEGAudio audio = TaggedRecord("/music/x.mp3", "Abba", "Waterloo");
    set(audio.Data);
    return audio;
}
// The record keeps seconds in 16 bits, so 65535, a little over 18 hours, is the largest value a
// case can pass without wrapping.
TMPEGAudio Duration(int seconds)
{
    return WithData([=](TMPEGAudioData& d) { d.Duration = static_cast<std::uint16_t>(seconds); });
}
TMPEGAudio FileSize(int bytes)
{
    return WithData([=](TMPEGAudioData& d) { d.FileSize = bytes; });
}

// The align option T gives the bare value; without it the default width applies, as in Abba plus
// 26 blanks for 30. A folder ends at the last slash or backslash, or after a drive prefix, but a
// colon inside a name does not split it. The first hyphen of the name divides artist from title,
// so "A - B - C" gives A and "B - C", and a hyphen in the folder does not count.
INSTANTIATE_TEST_SUITE_P(
    NamesFromFiles, CatalogueValueTest,
    ::testing::Values(
        CatalogueCase{"FileName", AbbaWithoutTag, "%FN,T%", "Abba - Dancing Queen.mp3"},
        CatalogueCase{"FilePath", AbbaWithoutTag, "%FP,T%", "C:\\Music\\"},
        CatalogueCase{"ExtractedArtist", AbbaWithoutTag, "%EA,T%", "Abba"},
        CatalogueCase{"ExtractedTitle", AbbaWithoutTag, "%ET,T%", "Dancing Queen"},
        CatalogueCase{"GuessedArtist", AbbaWithoutTag, "%GA,T%", "Abba"},
        CatalogueCase{"GuessedTitle", AbbaWithoutTag, "%GT,T%", "Dancing Queen"},
        CatalogueCase{"ArtistWithoutTag", AbbaWithoutTag, "%A,T%", "Unknown Artist"},
        CatalogueCase{"TitleWithoutTag", AbbaWithoutTag, "%T,T%", "Unknown Title"},
        CatalogueCase{"GenreNrWithoutTag", AbbaWithoutTag, "%GNR%", "255"},
        CatalogueCase{"GenreWithoutTag", AbbaWithoutTag, "%G,T%", "Unknown"},
        CatalogueCase{"GuessedArtistTitle", AbbaWithoutTag, "%GAT,T%", "Abba - Dancing Queen"},
        CatalogueCase{"FilePathName", AbbaWithoutTag, "%FPN,T%", "C:\\Music\\Abba - Dancing Queen.mp3"},
        CatalogueCase{"LinuxPath", [] { return Untagged("/home/me/Music/Abba - SOS.mp3"); },
                      "%FP,T%|%FN,T%|%FPN,T%", "/home/me/Music/|Abba - SOS.mp3|/home/me/Music/Abba - SOS.mp3"},
        CatalogueCase{"ColonInsideAName", [] { return Untagged("/music/Artist: Title.mp3"); },
                      "%FP,T%|%FN,T%", "/music/|Artist: Title.mp3"},
        CatalogueCase{"DrivePrefixBelongsToFolder", [] { return Untagged("C:song.mp3"); }, "%FP,T%|%FN,T%",
                      "C:|song.mp3"},
        CatalogueCase{"NoFolder", Waterloo, "[%FP,T%]", "[]"},
        CatalogueCase{"NoSeparatorNothingExtracted", Waterloo, "[%EA,T%][%ET,T%]", "[][]"},
        CatalogueCase{"NoSeparatorGuessesDefaults", Waterloo, "%GA,T%|%GT,T%", "Unknown Artist|Unknown Title"},
        CatalogueCase{"EmptyDefaultTitle", WaterlooNoDefaultTitle, "[%GT,T%][%T,T%]", "[][Waterloo.mp3]"},
        CatalogueCase{"EmptyDefaultArtist", WaterlooNoDefaultTitle, "[%GA,T%][%A,T%]", "[][[notag]]"},
        CatalogueCase{"TitleKeepsInnerPoints", [] { return Untagged("Abba - Greatest Hits Vol. 1.mp3"); },
                      "%ET,T%", "Greatest Hits Vol. 1"},
        CatalogueCase{"NoBlanksAroundSeparator", [] { return Untagged("Abba-Waterloo"); }, "%EA,T%|%ET,T%",
                      "Abba|Waterloo"},
        CatalogueCase{"FurtherHyphensBelongToTitle", [] { return Untagged("/m/A - B - C.mp3"); },
                      "%EA,T%|%ET,T%", "A|B - C"},
        CatalogueCase{"HyphenInFolderIgnored", [] { return Untagged("/my-music/Waterloo.mp3"); },
                      "[%EA,T%][%ET,T%]", "[][]"},
        CatalogueCase{"TagWinsEvenWhenEmpty", TaggedEmpty, "[%GA,T%][%GT,T%][%A,T%]", "[][][]"},
        CatalogueCase{"TaggedArtistTitle", [] { return TaggedRecord("/m/x - y.mp3", "Abba", "SOS"); },
                      "%GAT,T%|%A%|", "Abba - SOS|Abba" + std::string(26, ' ') + "|"},
        CatalogueCase{"VolumeLabel", [] { return WithData([](TMPEGAudioData& d) { d.VolumeLabel = "MYCD"; }); },
                      "%VL%|%VL,T%", "MYCD" + std::string(7, ' ') + "|MYCD"},
        CatalogueCase{"VolumeLabelAfterSeparator",
                      [] { return WithData([](TMPEGAudioData& d) { d.VolumeLabel = "x\\DISC"; }); }, "%VL,T%",
                      "DISC"}),
    PrintCase);

// The protection bit works the other way round: 1 means no checksum and shows No, 0 shows Yes.
// Starred items give a mark or a blank, padded to their own width, which is 1 for EP* and 3 for
// O*. A sample rate of 22050 is 22.05 in thousands and shows 22.1, since halves are rounded away
// from zero. The year of four zero bytes needs an explicit length, or the text would be empty from
// the start.
INSTANTIATE_TEST_SUITE_P(
    TagAndHeader, CatalogueValueTest,
    ::testing::Values(
        CatalogueCase{"Album", [] { return WithData([](TMPEGAudioData& d) { d.Album = "Arrival"; }); }, "%ALB%",
                      "Arrival" + std::string(28, ' ')},
        CatalogueCase{"YearOfZeroBytesIsEmpty",
                      [] { return WithData([](TMPEGAudioData& d) { d.Year = std::string_view("\0\0\0\0", 4); }); },
                      "[%Y%]", "[    ]"},
        CatalogueCase{"Year", [] { return WithData([](TMPEGAudioData& d) { d.Year = "1976"; }); }, "%Y%", "1976"},
        CatalogueCase{"Comment", [] { return WithData([](TMPEGAudioData& d) { d.Comment = "live"; }); },
                      "%CMNT,T%", "live"},
        CatalogueCase{"Genre", [] { return WithData([](TMPEGAudioData& d) { d.Genre = 12; }); }, "%G,T%|%GNR%",
                      "Other| 12"},
        CatalogueCase{"GenreBeyondTable", [] { return WithData([](TMPEGAudioData& d) { d.Genre = 192; }); },
                      "%G,T%", "Unknown"},
        CatalogueCase{"Track", [] { return WithData([](TMPEGAudioData& d) { d.Track = 7; }); }, "%TR%", "  7"},
        CatalogueCase{"Version", [] { return WithData([](TMPEGAudioData& d) { d.Version = 3; }); }, "%V%", "2.5"},
        CatalogueCase{"Layer", [] { return WithData([](TMPEGAudioData& d) { d.Layer = 3; }); }, "%LY%|%LYN%",
                      "III|3"},
        CatalogueCase{"SampleRate", [] { return WithData([](TMPEGAudioData& d) { d.SampleRate = 44100; }); },
                      "%SR%|%SRK%", "44100|44.1"},
        CatalogueCase{"SampleRateHalfAwayFromZero",
                      [] { return WithData([](TMPEGAudioData& d) { d.SampleRate = 22050; }); }, "%SRK%", "22.1"},
        CatalogueCase{"VariableBitRate", [] { return WithData([](TMPEGAudioData& d) { d.BitRate = -1; }); },
                      "%BR%", "VBR"},
        CatalogueCase{"BitRate", [] { return WithData([](TMPEGAudioData& d) { d.BitRate = 128; }); }, "%BR%",
                      "128"},
        CatalogueCase{"NoCrc", [] { return WithData([](TMPEGAudioData& d) { d.Protection = 1; }); },
                      "%EP%|%EP*%|%EP*,T%|", "No | ||"},
        CatalogueCase{"Crc", [] { return WithData([](TMPEGAudioData& d) { d.Protection = 0; }); },
                      "%EP%|%EP*%|%ErrorProt*,T%", "Yes|*|*"},
        CatalogueCase{"Copyrighted", [] { return WithData([](TMPEGAudioData& d) { d.Copyright = 1; }); },
                      "%C%|%C*%", "Yes|*"},
        CatalogueCase{"NotOriginal", [] { return WithData([](TMPEGAudioData& d) { d.Original = 0; }); },
                      "%O%|%O*%|", "No |   |"},
        CatalogueCase{"Original", [] { return WithData([](TMPEGAudioData& d) { d.Original = 1; }); },
                      "%Original%|%Original*%|", "Yes|*  |"},
        CatalogueCase{"SingleChannel", [] { return WithData([](TMPEGAudioData& d) { d.Mode = 3; }); },
                      "%M,T%|%S,T%", "Single-Channel|Mono"},
        CatalogueCase{"JointStereo", [] { return WithData([](TMPEGAudioData& d) { d.Mode = 1; }); },
                      "%M,T%|%S,T%", "Joint-Stereo|Stereo"}),
    PrintCase);

// 231 seconds are 3.85 minutes, shown as 3.9, or 3:51 as a clock form. Hours appear from 3600 on:
// 3599 gives 59:59 and 3725 gives 1:02:05. Kilobytes count 1024 bytes; %LK% drops the fraction
// while %LKC% rounds, so 1536 bytes are 1 and 2, and 5000000 bytes are 4882 and 4,883.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CatalogueValueTest,
    ::testing::Values(
        CatalogueCase{"Duration", [] { return Duration(231); }, "%D,T%|%DC,T%|%DM,T%|%DMC,T%|%DF,T%",
                      "231|231|3.9|3.9|3:51"},
        CatalogueCase{"DurationDefaults", [] { return Duration(231); }, "%D%|%DC%|%DM%|%DF%",
                      std::string(5, ' ') + "231|" + std::string(7, ' ') + "231|    3.9|    3:51"},
        CatalogueCase{"DurationFormWithHours", [] { return Duration(4500); }, "%DF,T%", "1:15:00"},
        CatalogueCase{"DurationFormJustBelowAnHour", [] { return Duration(3599); }, "%DF,T%|%DF%", "59:59|   59:59"},
        CatalogueCase{"DurationFormOneHourTwoFive", [] { return Duration(3725); }, "%DF%", " 1:02:05"},
        CatalogueCase{"DurationFormZero", [] { return Duration(0); }, "%DF,T%", "0:00"},
        CatalogueCase{"DurationGrouped", [] { return Duration(65535); }, "%DC,T%|%DMC,T%|%DF,T%",
                      "65,535|1,092.3|18:12:15"},
        CatalogueCase{"SmallFile", [] { return FileSize(1536); }, "%L,T%|%LK,T%|%LKC,T%|%LM,T%", "1536|1|2|0.0"},
        CatalogueCase{"LargeFile", [] { return FileSize(5000000); }, "%LC,T%|%LM,T%|%LK,T%|%LKC,T%",
                      "5,000,000|4.8|4882|4,883"},
        CatalogueCase{"LengthDefaults", [] { return FileSize(1536); }, "%L%|%LK%", std::string(8, ' ') + "1536|" + std::string(8, ' ') + "1"}),
    PrintCase);

// A record of an MPEG file with the given layer and channel mode.
TMPEGAudio MpegRecord(int layer, int mode)
{
    // Codec is not set here, so the layer names it: 3 gives MP3, 2 gives MP2, 1 gives MP1, and 0
    // leaves the name empty.
    return WithData([=](TMPEGAudioData& d) {
        d.Version = 1;
        d.Layer = static_cast<std::uint8_t>(layer);
        // For MPEG the number of channels follows from the mode: 3 is one channel, 1 and 2 are
        // two. With layer 0 the mode is not trusted and the count is 0.
        d.Mode = static_cast<std::uint8_t>(mode);
    });
}
// A record of a file of another format, as the reader leaves it: no MPEG
// version or layer, the mode following the channels.
TMPEGAudio FormatRecord(TAudioCodec codec, int channels, int bitsPerSample)
{
    return WithData([=](TMPEGAudioData& d) {
        // Stored as a plain byte, which is how a number outside the known codecs, such as 200, can
        // reach the items.
        d.Codec = static_cast<std::uint8_t>(codec);
        d.Channels = static_cast<std::uint8_t>(channels);
        d.BitsPerSample = static_cast<std::uint8_t>(bitsPerSample);
        // Modes 3 and 0 make the Mono or Stereo item come out right for one and for more channels;
        // six channels also get 0.
        d.Mode = channels == 1 ? 3 : 0;
    });
}

// Options after the name are align, width, fill character and capitalization. "%COD,R,8,*,U%"
// turns Vorbis into **VORBIS, and centring in 10 with hyphens gives --vorbis--. Options left empty
// keep their defaults. For formats other than MPEG, version and layer read Unknown, the flags read
// No and the mode is empty.
INSTANTIATE_TEST_SUITE_P(
    Formats, CatalogueValueTest,
    ::testing::Values(
        CatalogueCase{"LayerThree", [] { return MpegRecord(3, 1); }, "%COD,T%|%CH,T%|%BPS,T%", "MP3|2|0"},
        CatalogueCase{"LayerTwoDualChannel", [] { return MpegRecord(2, 2); }, "%Codec,T%|%Channels,T%", "MP2|2"},
        CatalogueCase{"LayerOneSingleChannel", [] { return MpegRecord(1, 3); }, "%COD,T%|%CH,T%", "MP1|1"},
        // A file whose frames could not be read: no layer, no channels.
        CatalogueCase{"MpegWithoutHeader", [] { return MpegRecord(0, 0); }, "[%COD,T%]|%CH,T%|%BPS,T%", "[]|0|0"},
        CatalogueCase{"Flac24", [] { return FormatRecord(TAudioCodec::FLAC, 2, 24); },
                      "%COD,T%|%CH,T%|%BitsPerSample,T%", "FLAC|2|24"},
        CatalogueCase{"VorbisMono", [] { return FormatRecord(TAudioCodec::Vorbis, 1, 0); }, "%COD,T%|%CH,T%|%BPS,T%",
                      "Vorbis|1|0"},
        CatalogueCase{"Opus", [] { return FormatRecord(TAudioCodec::Opus, 2, 0); }, "%COD,T%", "Opus"},
        CatalogueCase{"Speex", [] { return FormatRecord(TAudioCodec::Speex, 1, 0); }, "%COD,T%", "Speex"},
        CatalogueCase{"AacSurround", [] { return FormatRecord(TAudioCodec::AAC, 6, 0); }, "%COD,T%|%CH,T%",
                      "AAC|6"},
        CatalogueCase{"Alac", [] { return FormatRecord(TAudioCodec::ALAC, 2, 16); }, "%COD,T%|%BPS,T%", "ALAC|16"},
        CatalogueCase{"Pcm", [] { return FormatRecord(TAudioCodec::PCM, 2, 24); }, "%COD,T%|%BPS,T%", "PCM|24"},
        CatalogueCase{"Wma", [] { return FormatRecord(TAudioCodec::WMA, 2, 0); }, "%COD,T%", "WMA"},
        CatalogueCase{"WavPack", [] { return FormatRecord(TAudioCodec::WavPack, 2, 16); }, "%COD,T%", "WavPack"},
        CatalogueCase{"TrueAudio", [] { return FormatRecord(TAudioCodec::TrueAudio, 2, 16); }, "%COD%",
                      "TrueAudio"},
        CatalogueCase{"Ape", [] { return FormatRecord(TAudioCodec::APE, 2, 16); }, "%COD,T%", "APE"},
        CatalogueCase{"Musepack", [] { return FormatRecord(TAudioCodec::Musepack, 2, 0); }, "%COD,T%", "Musepack"},
        // A catalogue written by a later version may hold a codec this one does not know.
        CatalogueCase{"UnknownCodec", [] { return FormatRecord(static_cast<TAudioCodec>(200), 2, 16); },
                      "[%COD,T%]|%CH,T%", "[]|2"},
        CatalogueCase{"DefaultWidths", [] { return FormatRecord(TAudioCodec::FLAC, 2, 16); }, "%COD%|%CH%|%BPS%",
                      "FLAC     | 2|16"},
        CatalogueCase{"ItemOptions", [] { return FormatRecord(TAudioCodec::Vorbis, 2, 0); },
                      "%COD,R,8,*,U%|%CH,L,3,0%|%COD,C,10,-,L%|%Codec,T,,,,H%", "**VORBIS|200|--vorbis--|Vorbis"},
        CatalogueCase{"MpegOnlyItemsUnknown", [] { return FormatRecord(TAudioCodec::FLAC, 1, 16); },
                      "%V,T%|%LY,T%|%LYN%|%EP,T%|[%EP*%]|%C,T%|[%C*%]|%O,T%|[%M,T%]|%S,T%",
                      "Unknown|Unknown|0|No|[ ]|No|[ ]|No|[]|Mono"},
        // Header bits left in the record say nothing about a file of another format.
        CatalogueCase{"MpegOnlyItemsIgnoreStrayBits",
                      [] {
                          // Starts from a clean AAC record and then sets the MPEG bits to values
                          // that would show Yes and Joint-Stereo for an MPEG file, so an item that
                          // forgets to check the codec gives itself away.
                          TMPEGAudio audio = FormatRecord(TAudioCodec::AAC, 2, 0);
                          audio.Data.Copyright = 1;
                          audio.Data.Original = 1;
                          audio.Data.Protection = 0;
                          audio.Data.Mode = 1;
                          return audio;
                      },
                      "%EP,T%|%C,T%|%O,T%|[%M,T%]|%S,T%", "No|No|No|[]|Stereo"}),
    PrintCase);

// The same items as in the tables, with decimal and thousands separators swapped. An item that
// writes a fixed point or comma would pass the tables and fail here.
TEST_F(MacroTest, NumberItemsFollowTheConventionsInForce)
{
    TMPEGAudio audio = Duration(231);
    audio.Data.FileSize = 5000000;
    // Set after the record is made and before the expansion: the conventions are read when the
    // text is expanded and are not stored in the record.
    FormatConventions.DecimalSeparator = ",";
    FormatConventions.ThousandSeparator = ".";
    // Applies to the duration form as well as to times of day, so 231 seconds become 3.51.
    FormatConventions.TimeSeparator = ".";
    EXPECT_EQ(defs.ExpandText("%DM,T%|%LC,T%|%LM,T%|%DF,T%", audio), "3,9|5.000.000|4,8|3.51");
}

TEST_F(MacroTest, FileDateItems)
{
    TMPEGAudio audio = TaggedRecord("/m/x.mp3", "A", "T");
    // The second is even because a DOS time counts in steps of two; an odd one would not come
    // back.
    audio.Data.FileDate = PackDosDateTime(1999, 3, 5, 14, 7, 8);
    // The last item puts year, month, day and time together without separators, so its values sort
    // as text in the order of time.
    EXPECT_EQ(defs.ExpandText("%FD%|%FT,T%|%FDTFS%", audio), "05.03.1999|14:07:08|19990305140708");
    // The slash in a date format stands for the date separator and not for itself, which is why
    // the expected text is put together from SystemFormats().
    FormatConventions.ShortDateFormat = "yyyy/mm/dd";
    FormatConventions.LongTimeFormat = "h:nn ampm";
    // The format ends in ampm, so 14 o'clock is shown as 2 followed by this text.
    FormatConventions.TimePMString = "pm";
    EXPECT_EQ(defs.ExpandText("%FD,T%|%FT,T%", audio),
              "1999" + std::string(1, SystemFormats().DateSeparator) + "03" +
                  std::string(1, SystemFormats().DateSeparator) + "05|2:07 pm");
}

TEST_F(MacroTest, FileDateZeroShowsTheZeroDate)
{
    // FileDate is not set, so it holds zero. That is shown as the start of the day count, 30
    // December 1899, rather than as an empty text or an error.
    const TMPEGAudio audio = TaggedRecord("/m/x.mp3", "A", "T");
    EXPECT_EQ(defs.ExpandText("%FD%|%FT,T%|%FDTFS%", audio), "30.12.1899|00:00:00|18991230000000");
}

TEST_F(MacroTest, ShortFileName)
{
    // The short name can only be found for a file that exists; for a missing one the item shows
    // this message instead of an empty value.
    EXPECT_EQ(defs.ExpandText("%FNS,T%", UntaggedRecord("/no/such/folder/Abba - Waterloo.mp3")),
              "Error converting long filename to short.");
    TempDir dir;
    // The file has to be on disk before the expansion. The item gives the alias of the name alone,
    // without the folder.
    const std::string path = dir.Write("Abba - Waterloo.mp3", "data");
    EXPECT_EQ(defs.ExpandText("%FNS,T%", UntaggedRecord(path)), ShortNameAlias("Abba - Waterloo.mp3"));
}

TEST_F(MacroTest, ProgramVersionCanBeRebound)
{
    // An empty record will do, as the program version does not depend on the file.
    const TMPEGAudio audio;
    EXPECT_EQ(defs.ExpandText("%PV%", audio), "Sonotool 1.7.6");
    BindProgramVersion("Tracklore 4.23", defs);
    // Short and long name reach the same item, so both show the new text. A length of 0 in the
    // options neither cuts nor pads it.
    EXPECT_EQ(defs.ExpandText("%PV%|%ProgramVersion,L,0,*%", audio), "Tracklore 4.23|Tracklore 4.23");
    // The default length follows the bound text, which has 14 characters here.
    EXPECT_EQ(defs.Item(defs.FindMacro("PV")).Length, 14);
    // A longer text brings its own default length, so it is not cut.
    BindProgramVersion("Tracklore 10.0.1", defs);
    // 16 characters, two more than the length bound before; with the old length the end would be
    // lost.
    EXPECT_EQ(defs.ExpandText("%PV%", audio), "Tracklore 10.0.1");
    // A user macro of that name hides the item, but binding still reaches the built-in one.
    defs.AddMacro({.ShortName = "PV", .Align = 'T', .Category = "Custom", .Kind = mkComposite, .Contents = "mine"});
    BindProgramVersion("Tracklore 4.23", defs);
    EXPECT_EQ(defs.ExpandText("%PV%|%ProgramVersion%", audio), "mine|Tracklore 4.23");
}

TEST_F(MacroTest, ClockItemsReadTheClock)
{
    const TMPEGAudio audio;
    // The date is taken before and after the expansion and either may match, so the test also
    // holds when midnight falls in between.
    const std::string dateBefore = DateToStr(Now());
    const std::string date = defs.ExpandText("%CD,T%", audio);
    const std::string dateAfter = DateToStr(Now());
    EXPECT_TRUE(date == dateBefore || date == dateAfter) << date;
    const std::string time = defs.ExpandText("%CT,T%", audio);
    // The time itself cannot be foretold, so just its length is checked: two digits each for
    // hours, minutes and seconds with two separators make 8.
    EXPECT_EQ(time.size(), 8u) << time;
    EXPECT_EQ(defs.ExpandText("%CD%", audio).size(), 10u);
}

// ---- registration ----

TEST_F(MacroTest, CatalogueHoldsEveryItemOnceInItsOrder)
{
    // Fatal, because the fixed indexes further down rely on this count. An item added to the
    // catalogue changes it, together with its category count and the indexes behind it.
    ASSERT_EQ(defs.Count(), 96);
    // Every name of a built-in item finds that item: no two items share a name.
    for (int i = 0; i < defs.Count(); ++i) {
        const TMacro& m = defs.Item(i);
        // Also holds for the item with an empty short name, so there may be only one of those.
        EXPECT_EQ(defs.FindMacro(m.ShortName), i) << m.ShortName;
        EXPECT_EQ(defs.FindMacro(m.LongName), i) << m.LongName;
        EXPECT_EQ(m.Capitalization, 'N') << m.LongName;
        // File and system items compute their value through a function; the other kinds must not
        // have one.
        EXPECT_EQ(static_cast<bool>(m.Evaluator), m.Kind == mkFile || m.Kind == mkSystem) << m.LongName;
        // Composite items are the ones with a text of their own to expand, so Contents is filled
        // for them and empty for the rest.
        EXPECT_EQ(m.Contents.empty(), m.Kind != mkComposite) << m.LongName;
    }

    // Kinds come in blocks: file items, system, special, composite, list items.
    std::string kinds;
    for (int i = 0; i < defs.Count(); ++i) {
        // Turns the kind into a digit, which works as long as the kinds stay below 10.
        const char kind = static_cast<char>('0' + defs.Item(i).Kind);
        // A run of equal kinds adds one digit. If a kind came back later in the list, its digit
        // would appear twice and the comparison below would fail.
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, "02143");

    std::map<std::string, int> categories;
    for (int i = 0; i < defs.Count(); ++i)
        ++categories[defs.Item(i).Category];
    // The counts add up to 53 + 3 + 5 + 17 + 15 + 3 = 96. The first is larger than the 51 file
    // items at indexes 0 to 50, because the two composite items carry that category too.
    EXPECT_EQ(categories, (std::map<std::string, int>{{"Mpeg audio file", 53},
                                                        {"System", 3},
                                                        {"Special", 5},
                                                        {"List data", 17},
                                                        {"Group Data", 15},
                                                        {"Output document", 3}}));

    // Fixed positions at the edges of the blocks: 50 is the last file item, 51 the first system
    // item, 60 the last composite and 61 the first list item. They show where an item was put in
    // or taken out.
    EXPECT_EQ(defs.Item(0).LongName, "FileName");
    EXPECT_EQ(defs.Item(42).LongName, "Stereo");
    EXPECT_EQ(defs.Item(45).LongName, "BitsPerSample");
    EXPECT_EQ(defs.Item(46).LongName, "AlbumArtist");
    EXPECT_EQ(defs.Item(50).LongName, "DiscTotal");
    EXPECT_EQ(defs.Item(51).LongName, "ProgramVersion");
    EXPECT_EQ(defs.Item(60).LongName, "GuessedArtistTitle");
    EXPECT_EQ(defs.Item(61).LongName, "FilePathRelative");
    EXPECT_EQ(defs.Item(95).LongName, "TemplateName");
}

// Widths, alignments and descriptions are compared literally, uneven wording included. A change
// that merely tidies a description fails here.
TEST_F(MacroTest, CatalogueEntriesKeepTheirQuirks)
{
    struct Row {
        const char* name;
        int length;
        char align;
        const char* description;
    };
    // The rows are picked from across the catalogue, from file items to list items. O* and EP*
    // stand side by side because both show a single mark but have widths of 3 and 1.
    const Row rows[] = {
        {"FileName", 40, 'L', "Mpeg audio file name"},
        {"O*", 3, 'L', "Original ('*'/' ')"},
        {"EP*", 1, 'L', "Error Protection ('*'/' ')"},
        {"GenreNr", 3, 'R', "Genre code"},
        {"SRK", 4, 'R', "Sample rate in kilobytes"},
        {"PV", 14, 'L', "Program version number"},
        {"#", 2, 'L', "Soft Newline, not used in output document"},
        {"nnn", 1, 'L', "Character ASCII code (enter decimal value)"},
        {"FPN", 80, 'L', "File path and name"},
        {"No", 6, 'R', "Order No of file in list"},
        {"DSC", 10, 'R', "Total duration in seconds for whole list,thousands comma separated"},
        {"TN", 40, 'L', "Template name"},
    };
    for (const Row& row : rows) {
        const int index = defs.FindMacro(row.name);
        // Fatal, since a negative index means that the name was not found and must not be passed
        // on to Item.
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(defs.Item(index).Length, row.length) << row.name;
        EXPECT_EQ(defs.Item(index).Align, row.align) << row.name;
        EXPECT_EQ(defs.Item(index).Description, row.description) << row.name;
    }
    // The parts are expanded with align T, so they join without padding: the parts of GAT meet at
    // " - " and a path runs straight on into its file name.
    EXPECT_EQ(defs.Item(defs.FindMacro("GAT")).Contents, "%GA,T% - %GT,T%");
    EXPECT_EQ(defs.Item(defs.FindMacro("FPN")).Contents, "%FP,T%%FN,T%");
    // The percent sign has no short name to search for, so it is found as the neighbour of nnn.
    // The two therefore have to stay next to each other.
    const int percent = defs.FindMacro("nnn") + 1;
    EXPECT_EQ(defs.Item(percent).ShortName, "");
    EXPECT_EQ(defs.Item(percent).Description, "Percent sign (%)");
}

} // namespace
