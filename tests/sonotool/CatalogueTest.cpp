// Data catalogues: the file layout written, the three record versions read,
// damaged files, append, relative names.
#include "CatalogueBytes.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// Fills a list with records, saves it as a catalogue in a temporary folder, then checks the bytes
// of the file or loads it into a second list and compares the two. Versions 1.2 and 2.0 go through
// this round trip, while files of versions 1.0 and 1.1 are built byte by byte from a table of
// offsets, once for each layout. Damaged, foreign and empty files are written by hand around
// CatalogueHead, so that a single detail differs from a good one. The tests share a fixture with
// an empty list, so each adds its records before it saves. Results are compared through
// RecordBytes where the fixed 492 bytes matter, and through macros where the texts and formats
// shown to the user matter.
class CatalogueTest : public testing::Test {
protected:
    std::string Root() const { return dir.Path().string(); }

    // Owns the folder that the catalogues of a test are written to; record names such as
    // /music/a.mp3 are plain text and need no file behind them.
    TempDir dir;
    // Collects the messages shown while a test runs, so that a save can be checked for what it
    // reports as well as for what it returns.
    ScriptedMessages messages;
    TMPEGAudioList list;
};

// The size is 21 bytes of head, 250 of header block and 3 * 492 of records, 1747 in all. Version
// 1.2 puts nothing between the records.
TEST_F(CatalogueTest, ThreeRecordsMakeAFileOf1747BytesWithTheHeaderInFront)
{
    for (const char* title : {"One", "Two", "Three"})
        list.AddRecord(CatalogueRecord("/music/" + std::string(title) + ".mp3", title));
    const std::string file = dir.File("all.m3d");
    EXPECT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("My Collection"), {.CatalogueVersion = 0x0102}), 0);
    const std::string bytes = ReadWholeFile(file);
    ASSERT_EQ(bytes.size(), 1747u);
    // The head holds the length byte 9 and seven letters (8 bytes), the version (2), the creator
    // with its length (8), the header kind (1) and the header size FA 00, low byte first, which is
    // 250 (2). The explicit length 21 is needed because the text contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x09MP3DATA\x01\x02\x07TLOR4.0\x01\xFA\x00", 21));
    // The title opens the header block with its length 13 in front, 14 bytes together, which
    // leaves 250 - 14 = 236 zero bytes up to offset 271.
    EXPECT_EQ(bytes.substr(21, 14), std::string("\x0DMy Collection"));
    EXPECT_EQ(bytes.substr(35, 236), std::string(236, '\0'));
    EXPECT_EQ(bytes.substr(271, 492), RecordBytes(list.Items(0).Data));
}

TEST_F(CatalogueTest, ByDefaultVersion20WithASizeInFrontOfEachRecord)
{
    for (const char* title : {"One", "Two", "Three"})
        list.AddRecord(CatalogueRecord("/music/" + std::string(title) + ".mp3", title));
    const std::string file = dir.File("all.m3d");
    EXPECT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("My Collection"), {}), 0);
    const std::string bytes = ReadWholeFile(file);
    // Each record gains a size of 4 bytes, so the file grows by 12 to 1759 bytes.
    ASSERT_EQ(bytes.size(), 1747u + 3 * 4) << "records without whole texts or fields hold only the fixed part";
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x09MP3DATA\x02\x00\x07TLOR4.0\x01\xFA\x00", 21));
    // EC 01 00 00, low byte first, is 0x1EC = 492: the size counts the record without its own four
    // bytes. The record therefore starts at 271 + 4 = 275.
    EXPECT_EQ(bytes.substr(271, 4), std::string("\xEC\x01\x00\x00", 4));
    EXPECT_EQ(bytes.substr(275, 492), RecordBytes(list.Items(0).Data));
}

TEST_F(CatalogueTest, Version20KeepsWholeTextsLongNamesAndTagFields)
{
    // The name has 7 + 270 + 5 = 282 bytes, more than the 255 that the name field of the fixed
    // record can hold.
    const std::string longName = "/music/" + std::string(270, 'x') + ".flac";
    TMPEGAudioData data = CatalogueRecord("/music/a.mp3", "A title cut to its thirty byte");
    list.AddRecord(data);
    TMPEGAudio& audio = list.Items(0);
    // The long name and whole texts are set on the list's own entry after AddRecord, because the
    // fixed record passed to it has no room for them.
    audio.SetFileName(longName);
    audio.Whole = {.Title = "A title cut to its thirty bytes by the field", .Artist = "An artist, also of more than thirty",
                   .Album = "An album of more than thirty bytes", .Comment = "A comment of more than thirty bytes",
                   .Genre = "Vaporwave"};
    auto fields = std::make_shared<TTagFields>();
    // The three fields cover different ways of reading back: a text with a non-ASCII letter, a
    // number pair that two macros split, and a name that is asked for in lower case.
    fields->AddOnce("ALBUMARTIST", "Various Ärtists");
    fields->AddOnce("DISCNUMBER", "2/3");
    fields->AddOnce("REPLAYGAIN_TRACK_GAIN", "-6.48 dB");
    audio.Fields = fields;
    list.AddRecord(CatalogueRecord("/music/b.mp3", "B"));
    const std::string file = dir.File("all.m3d");
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("T"), {}), 0);
    EXPECT_TRUE(messages.Texts().empty()) << "no name was cut";

    TMPEGAudioList reread;
    ASSERT_EQ(reread.LoadCatalogue(file), 0);
    ASSERT_EQ(reread.Count(), 2);
    const TMPEGAudio& back = reread.Items(0);
    // Compares the fixed part on its own, which must survive beside the longer texts; the checks
    // after it cover what is stored behind that part.
    EXPECT_EQ(RecordBytes(back.Data), RecordBytes(audio.Data));
    EXPECT_EQ(back.FileNameView(), longName);
    EXPECT_EQ(back.Whole.Title, audio.Whole.Title);
    EXPECT_EQ(back.Whole.Artist, audio.Whole.Artist);
    EXPECT_EQ(back.Whole.Album, audio.Whole.Album);
    EXPECT_EQ(back.Whole.Comment, audio.Whole.Comment);
    EXPECT_EQ(back.Whole.Genre, "Vaporwave");
    TMacroDefinitions items;
    RegisterBuiltInMacros(items);
    // DISCNUMBER "2/3" answers both %Disc with 2 and %DiscTotal with 3, and %Tag finds its field
    // although the letter case differs.
    EXPECT_EQ(items.ExpandText("%AlbumArtist,T%|%Disc,T%|%DiscTotal,T%|%Tag:replaygain_track_gain,T%", back),
              "Various Ärtists|2|3|-6.48 dB");
    EXPECT_EQ(items.ExpandText("%Title,T%|%Genre,T%", back), "A title cut to its thirty bytes by the field|Vaporwave");
    // A record without them gets none from the one before.
    EXPECT_EQ(reread.Items(1).Fields, nullptr);
    EXPECT_EQ(reread.Items(1).Whole.Title, "");
    EXPECT_EQ(reread.Items(1).FileNameView(), "/music/b.mp3");

    // The same list in version 1.2: the fixed fields only, and the cut name reported.
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("T"), {.CatalogueVersion = 0x0102}), 0);
    // The save in version 2.0 left no message, so the single one here comes from the save in
    // version 1.2.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].substr(0, 40), "1 file name was longer than 255 bytes an");
    TMPEGAudioList old;
    ASSERT_EQ(old.LoadCatalogue(file), 0);
    // The cut keeps the first 255 bytes, "/music/" and 248 letters x, so the extension is lost
    // with the rest.
    EXPECT_EQ(old.Items(0).FileNameView(), longName.substr(0, 255));
    EXPECT_EQ(old.Items(0).Whole.Title, "");
    EXPECT_EQ(old.Items(0).Fields, nullptr);
}

TEST_F(CatalogueTest, ACatalogueReadsBackRecordForRecord)
{
    TMPEGAudioData odd = CatalogueRecord("/music/odd.mp3", "Odd");
    // A bit rate of -1 and filled reserved bytes are unusual values that must pass through save
    // and load unchanged, not be corrected or cleared.
    odd.BitRate = -1;
    odd.ReservedA = 0x1234;
    odd.Reserved[0] = 0x55;
    list.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
    list.AddRecord(odd);
    const std::string file = dir.File("all.m3d");
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("Title"), {}), 0);

    TMPEGAudioList reread;
    // The options are set before loading, as the list hands them on to the entries it creates; the
    // check on Items(1) below depends on this order.
    reread.ReadOptions.DefaultArtist = "Nobody";
    TCatalogueInfo info;
    EXPECT_EQ(reread.LoadCatalogue(file, &info), 0);
    ASSERT_EQ(reread.Count(), 2);
    EXPECT_EQ(RecordBytes(reread.Items(0).Data), RecordBytes(list.Items(0).Data));
    EXPECT_EQ(RecordBytes(reread.Items(1).Data), RecordBytes(odd));
    EXPECT_EQ(reread.Items(1).ReadOptions.DefaultArtist, "Nobody");
    EXPECT_EQ(info.Version, 0x0200);
    EXPECT_EQ(info.Creator, "TLOR4.0");
    EXPECT_EQ(info.HeaderKind, 1);
    EXPECT_EQ(info.HeaderSize, 250);
    // The whole header block is compared, so the zero bytes behind the title count as well as the
    // title.
    EXPECT_EQ(info.HeaderBlock, CatalogueInfoWithTitle("Title").HeaderBlock);
}

// A record of a file that is not MPEG audio, as the reader leaves it: no
// version or layer, the format in its own bytes, a title longer than its
// field kept whole beside the record.
TMPEGAudioData OtherFormatRecord(const std::string& fileName, TAudioCodec codec, int channels, int bitsPerSample)
{
    TMPEGAudioData data = CatalogueRecord(fileName, "");
    data.Version = 0;
    data.Layer = 0;
    data.Codec = static_cast<std::uint8_t>(codec);
    data.Channels = static_cast<std::uint8_t>(channels);
    data.BitsPerSample = static_cast<std::uint8_t>(bitsPerSample);
    // The mode follows the MPEG header, where 3 means a single channel. Two channels and six
    // channels both get 0, so the true count is held by Channels alone.
    data.Mode = channels == 1 ? 3 : 0;
    return data;
}

TEST_F(CatalogueTest, RecordsOfOtherFormatsReadBackWithTheirFormat)
{
    struct Row {
        const char* fileName;
        TAudioCodec codec;
        int channels;
        int bitsPerSample;
        int sampleRate;
        int bitRate;
        int duration;
        const char* values;  // what the items below give after reading back
    };
    // The rows mix zero and nonzero sample widths and one, two and six channels. The duration
    // 65535 is the largest that the 16-bit field can hold.
    const Row rows[] = {
        {"/music/a.flac", TAudioCodec::FLAC, 2, 24, 96000, 2304, 312, "FLAC|2|24|96000|2304|312"},
        {"/music/b.opus", TAudioCodec::Opus, 1, 0, 48000, 64, 3, "Opus|1|0|48000|64|3"},
        {"/music/c.m4a", TAudioCodec::AAC, 6, 0, 44100, 256, 65535, "AAC|6|0|44100|256|65535"},
        {"/music/d.m4a", TAudioCodec::ALAC, 2, 16, 44100, 1411, 180, "ALAC|2|16|44100|1411|180"},
        {"/music/e.wav", TAudioCodec::PCM, 2, 16, 22050, 706, 1, "PCM|2|16|22050|706|1"},
        {"/music/f.ape", TAudioCodec::APE, 2, 16, 44100, 900, 200, "APE|2|16|44100|900|200"},
    };
    const std::string longTitle = "A title of well over thirty bytes";
    for (const Row& row : rows) {
        TMPEGAudioData data = OtherFormatRecord(row.fileName, row.codec, row.channels, row.bitsPerSample);
        data.SampleRate = row.sampleRate;
        data.BitRate = row.bitRate;
        data.Duration = static_cast<std::uint16_t>(row.duration);
        // The title field keeps the first 30 of these 33 bytes; the whole text is set separately
        // on the entry that AddRecord has just put at the end of the list.
        data.Title = longTitle;
        list.AddRecord(data);
        list.Items(list.Count() - 1).Whole.Title = longTitle;
    }
    // One MPEG record among them keeps its form.
    list.AddRecord(CatalogueRecord("/music/g.mp3", "G"));
    const std::string file = dir.File("mixed.m3d");
    TMacroDefinitions items;
    RegisterBuiltInMacros(items);
    for (const int version : {0x0102, 0x0200}) {
    SCOPED_TRACE(version);
    // Both rounds save to the same name without Append, so the second file replaces the first. The
    // count checked below would be too high if the records were added instead.
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle("Mixed"), {.CatalogueVersion = version}), 0);

    TMPEGAudioList reread;
    ASSERT_EQ(reread.LoadCatalogue(file), 0);
    // The rows come first and the MPEG record last, so the count is one more than the rows and the
    // size of the table is the index of that last record.
    ASSERT_EQ(reread.Count(), static_cast<int>(std::size(rows)) + 1);
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const TMPEGAudio& audio = reread.Items(i);
        SCOPED_TRACE(rows[i].fileName);
        EXPECT_EQ(audio.FileNameView(), rows[i].fileName);
        EXPECT_EQ(items.ExpandText("%COD,T%|%CH,T%|%BPS,T%|%SR,T%|%BR,T%|%D,T%", audio), rows[i].values);
        // Version 1.2 keeps the start of each text that fits its field, 2.0 the whole text.
        EXPECT_EQ(items.ExpandText("%T,T%|%A,T%", audio),
                  (version == 0x0102 ? "A title of well over thirty by" : longTitle) + "|Artist");
        EXPECT_EQ(RecordBytes(audio.Data), RecordBytes(list.Items(i).Data));
        // A reader that knows only MPEG sees a record without a header.
        EXPECT_EQ(audio.Data.Version, 0);
        EXPECT_EQ(audio.Data.Layer, 0);
    }
    // CatalogueRecord sets neither a codec nor a channel count, so this record has to be described
    // as MP3 with two channels without the help of those bytes.
    EXPECT_EQ(items.ExpandText("%COD,T%|%CH,T%|%BPS,T%", reread.Items(static_cast<int>(std::size(rows)))),
              "MP3|2|0");
    }
}

TEST_F(CatalogueTest, ProgressRunsFromOneToNAgainstN)
{
    for (int i = 0; i < 3; ++i)
        list.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
    const std::string file = dir.File("all.m3d");
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle(""), {}), 0);
    TMPEGAudioList reread;
    std::vector<std::tuple<std::string, int, int>> calls;
    reread.OnProgress = [&](TMPEGAudio&, const std::string& source, int position, int total) {
        calls.emplace_back(source, position, total);
        // Returns true for the first record and false for the second, which asks the loader to
        // stop there.
        return position < 2;
    };
    EXPECT_EQ(reread.LoadCatalogue(file), LoadCancelled);
    // The total is already 3 at the first call, and the third record is not reported after the
    // stop.
    EXPECT_EQ(calls, (std::vector<std::tuple<std::string, int, int>>{{file, 1, 3}, {file, 2, 3}}));
    // The record at which the load was stopped stays in the list, so two remain rather than one.
    EXPECT_EQ(reread.Count(), 2);
}

TEST_F(CatalogueTest, AnyByteTooFewOrTooManyMakesItDamaged)
{
    list.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
    list.AddRecord(CatalogueRecord("/music/b.mp3", "B"));
    // In version 2.0 this text makes the last record longer than its fixed part, so the cut is
    // tested on a record of variable size. In version 1.2 the records keep their 492 bytes.
    list.Items(1).Whole.Title = "B, with a title of more than thirty bytes";
    for (const int version : {0x0102, 0x0200}) {
        SCOPED_TRACE(version);
        const std::string file = dir.File("all.m3d");
        ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle(""), {.CatalogueVersion = version}), 0);
        const std::string bytes = ReadWholeFile(file);
        TMPEGAudioList reread;
        // The first record is still complete in the cut file, yet the load must leave nothing in
        // the list, as the count of 0 at the end shows.
        EXPECT_EQ(reread.LoadCatalogue(dir.Write("cut.m3d", bytes.substr(0, bytes.size() - 1))), LoadDamaged);
        EXPECT_EQ(reread.LoadCatalogue(dir.Write("long.m3d", bytes + "x")), LoadDamaged);
        // Loads the file written two lines above through the general loader, which must report the
        // damage in the same way as LoadCatalogue.
        EXPECT_EQ(reread.LoadFromFile(dir.File("cut.m3d")), LoadDamaged);
        EXPECT_EQ(reread.Count(), 0);
    }
}

TEST_F(CatalogueTest, AHeaderWithoutRecordsLoadsNothing)
{
    // A count of zero records is a valid catalogue, so the result is 0 and not an error.
    EXPECT_EQ(list.LoadCatalogue(dir.Write("empty.m3d", CatalogueHead(1, 2, 250, false))), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CatalogueTest, NoCatalogueAndAnUnknownVersionAreNotLoaded)
{
    // Three files fail for different reasons: the name in the head is in small letters, the file
    // is empty, or the version is 1.3. The last has 492 bytes behind its head, so it has the size
    // of a proper 1.2 file with one record.
    for (const std::string& bytes : {"\x09mp3data" + CatalogueHead(1, 2, 250, false).substr(8), std::string(),
                                     CatalogueHead(1, 3, 250, false) + std::string(492, '\0')}) {
        EXPECT_EQ(list.LoadCatalogue(dir.Write("x.m3d", bytes)), LoadFailed);
        EXPECT_EQ(list.Count(), 0);
    }
}

// The fields of an older record, at their offsets in versions 1.0 and 1.1.
struct OldLayout {
    // The size is that of a whole record in bytes; the fields below it are offsets from the start
    // of the record, except for fileNameCapacity, which counts the characters after the length
    // byte. The rows are filled by position, so the order here must match them.
    int major, minor, size;
    int duration, fileSize, version, layer, sampleRate, bitRate, reservedA, mode, copyright, original,
        protection, reservedB, fileName, fileNameCapacity, date, attr, label;
};

class OldCatalogueTest : public testing::TestWithParam<OldLayout> {
protected:
    // A record with every field set; the sample rate as the 6-byte real 44.1.
    std::string OldRecord(const std::string& fileName, unsigned char fileNameLength) const
    {
        const OldLayout& at = GetParam();
        // Bytes that no field sets stay 0x77 instead of zero, so a value read from a wrong offset
        // or past the end of a text shows up in the checks.
        std::string r(static_cast<size_t>(at.size), '\x77');
        TMPEGAudioData tag;
        tag.TagId = "TAG";
        tag.Title = "Old Song";
        tag.Artist = "Old Band";
        tag.Album = "Old Album";
        tag.Year = "1998";
        tag.Comment = "Old Comment";
        // The tag texts lie at the same place as in a 1.2 record, each with a length byte in
        // front: 4 + 31 + 31 + 31 + 5 + 31 = 133 bytes. Genre and track follow at 133 and 134.
        r.replace(0, 133, RecordBytes(tag).substr(0, 133));
        r[133] = 17;
        r[134] = 5;
        // Overwrites bytes in place, so the record keeps its size as long as the field lies inside
        // it. Values with a zero byte are passed as a std::string with a length, since a plain
        // literal would end at the zero.
        auto put = [&](int offset, std::string_view bytes) { r.replace(static_cast<size_t>(offset), bytes.size(), bytes); };
        put(at.duration, std::string("\x2C\x01", 2));                  // 300 s
        put(at.fileSize, std::string("\x00\x12\x7A\x00", 4));          // 8000000
        put(at.version, "\x01");
        put(at.layer, "\x03");
        // The first byte is the exponent, 0x86 - 129 = 5, and the other five hold the fraction,
        // low byte first, with the sign in the top bit of the last. That gives 1.378125 * 2^5 =
        // 44.1 in kHz, which the reader must turn into 44100 Hz.
        put(at.sampleRate, std::string("\x86\x66\x66\x66\x66\x30", 6));  // 44.1
        put(at.bitRate, std::string("\xC0\x00\x00\x00", 4));           // 192
        put(at.reservedA, std::string("\x34\x12", 2));
        put(at.mode, "\x01");
        put(at.copyright, std::string("\x00", 1));
        put(at.original, "\x01");
        put(at.protection, "\x01");
        put(at.reservedB, std::string("\x78\x56", 2));
        // The length byte is given apart from the name, so a test can store one that does not
        // match. The field is always filled to its capacity plus one, so the date behind it is not
        // moved.
        std::string name(1, static_cast<char>(fileNameLength));
        name += fileName;
        name.resize(static_cast<size_t>(at.fileNameCapacity) + 1, '\x77');
        put(at.fileName, name);
        // 15 June 2000 13:45:31 as days since 30 December 1899.
        const double date = 36692.0 + (13 * 3600 + 45 * 60 + 31) / 86400.0;
        std::string dateBytes(8, '\0');
        std::memcpy(dateBytes.data(), &date, 8);
        put(at.date, dateBytes);
        // Low byte first this is 0x00010021. The record read back must hold 0x21, so the bit in
        // the upper half is there to be dropped.
        put(at.attr, std::string("\x21\x00\x01\x00", 4));
        // The field has 21 bytes: the length 5, the five letters and 15 filler bytes that must not
        // appear in the label.
        put(at.label, std::string("\x05MUSIC") + std::string(15, '\x77'));
        return r;
    }
    std::string OldFile(const std::vector<std::string>& records) const
    {
        // Version 1.0 stores the header size in one byte and version 1.1 in two, so the records
        // start one byte earlier in 1.0. The size 250 fits in either.
        std::string bytes = CatalogueHead(static_cast<unsigned char>(GetParam().major),
                                 static_cast<unsigned char>(GetParam().minor), 250, GetParam().minor == 0);
        for (const std::string& record : records)
            bytes += record;
        return bytes;
    }

    // The records of a catalogue in memory, read by the parser; its head is checked.
    static std::vector<TMPEGAudioData> Parse(const std::string& bytes)
    {
        std::istringstream in(bytes);
        TCatalogueReader reader(in);
        // The state is known once the reader is built, before a record is asked for; the head has
        // been read by then, so Info can be checked here too.
        EXPECT_EQ(reader.State(), TCatalogueReader::TState::Whole);
        EXPECT_EQ(reader.Info().Creator, "abc");
        EXPECT_EQ(reader.Info().HeaderSize, 250);
        std::vector<TMPEGAudioData> records;
        TListEntry entry;
        while (reader.Next(entry))
            records.push_back(entry.Record);
        // The end of the loop does not say why Next stopped, so Failed is checked to tell a
        // complete read from a broken one.
        EXPECT_FALSE(reader.Failed());
        return records;
    }

    TempDir dir;
    TMPEGAudioList list;
};

TEST_P(OldCatalogueTest, EveryFieldIsCopiedAndConverted)
{
    // 15 is the true length of the name: 7 characters up to the last backslash and 8 for song.mp3.
    const std::vector<TMPEGAudioData> records = Parse(OldFile({OldRecord("C:\\MP3\\song.mp3", 15)}));
    ASSERT_EQ(records.size(), 1u);
    const TMPEGAudioData& d = records[0];
    EXPECT_EQ(d.TagId.Str(), "TAG");
    EXPECT_EQ(d.Title.Str(), "Old Song");
    EXPECT_EQ(d.Artist.Str(), "Old Band");
    EXPECT_EQ(d.Album.Str(), "Old Album");
    EXPECT_EQ(d.Year.Str(), "1998");
    EXPECT_EQ(d.Comment.Str(), "Old Comment");
    EXPECT_EQ(d.Genre, 17);
    EXPECT_EQ(d.Track, 5);
    EXPECT_EQ(d.Duration, 300);
    EXPECT_EQ(d.FileSize, 8000000);
    EXPECT_EQ(d.Version, 1);
    EXPECT_EQ(d.Layer, 3);
    EXPECT_EQ(d.SampleRate, 44100);
    EXPECT_EQ(d.BitRate, 192);
    EXPECT_EQ(d.ReservedA, 0x1234);
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.Copyright, 0);
    EXPECT_EQ(d.Original, 1);
    EXPECT_EQ(d.Protection, 1);
    EXPECT_EQ(d.ReservedB, 0x5678);
    EXPECT_EQ(d.FileName.Str(), "C:/MP3/song.mp3");  // the Linux form of a Windows name
    // The stored time ends in 31 seconds, but a DOS time counts in steps of two seconds, so 30
    // comes back.
    EXPECT_EQ(d.FileDate, PackDosDateTime(2000, 6, 15, 13, 45, 30));
    EXPECT_EQ(d.FileAttr, 0x21);
    EXPECT_EQ(d.VolumeLabel.Str(), "MUSIC");
    // The old layouts have no place for these three, so they must be zero and not pick up the
    // filler 0x77.
    EXPECT_EQ(d.Padding, 0);
    EXPECT_EQ(d.FrameLength, 0);
    EXPECT_EQ(d.Marked, 0);
    TMPEGAudio audio;
    audio.Data = d;
    EXPECT_TRUE(audio.IsValid());
}

TEST_P(OldCatalogueTest, ALengthByteBeyondTheCapacityIsCut)
{
    // The name fills its field, 159 or 79 characters, while the length byte claims 255. Following
    // that byte would run into the date behind the field, so the reader has to stop at the
    // capacity.
    const std::string longName(static_cast<size_t>(GetParam().fileNameCapacity), 'n');
    const std::vector<TMPEGAudioData> records = Parse(OldFile({OldRecord(longName, 255)}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FileName.Str(), longName);
}

TEST_P(OldCatalogueTest, SeveralRecordsAndDamage)
{
    const std::string bytes = OldFile({OldRecord("a.mp3", 5), OldRecord("b.mp3", 5), OldRecord("c.mp3", 5)});
    EXPECT_EQ(list.LoadCatalogue(dir.Write("old.m3d", bytes)), 0);
    EXPECT_EQ(list.Count(), 3);
    // The last name is right only if the reader steps by the old record size, 408 or 324 bytes,
    // and not by 492.
    EXPECT_EQ(list.Items(2).Data.FileName.Str(), "c.mp3");
    EXPECT_EQ(list.LoadCatalogue(dir.Write("cut.m3d", bytes.substr(0, bytes.size() - 1))), LoadDamaged);
}

// In both rows the name field ends where the date begins: 164 + 1 + 159 = 324 for version 1.0 and
// 161 + 1 + 79 = 241 for version 1.1. A changed offset or capacity must keep this, or the fields
// that OldRecord writes overlap.
INSTANTIATE_TEST_SUITE_P(
    Versions, OldCatalogueTest,
    testing::Values(OldLayout{1, 0, 408, 136, 140, 144, 145, 146, 152, 156, 158, 159, 160, 161, 162, 164, 159, 324, 332, 336},
                    OldLayout{1, 1, 324, 135, 137, 141, 142, 143, 149, 153, 155, 156, 157, 158, 159, 161, 79, 241, 249, 253}),
    [](const auto& row) { return "Version1_" + std::to_string(row.param.minor); });

TEST_F(CatalogueTest, AppendingThreeToTwoGivesFiveInTheVersionOfTheFile)
{
    // The records appended take the file's version, whatever the writer was asked for.
    for (const auto& [first, second] : {std::pair{0x0102, 0x0200}, std::pair{0x0200, 0x0102}}) {
        SCOPED_TRACE(first);
        // The version goes into the name as a decimal number, all258.m3d and all512.m3d, so the
        // rounds do not append to each other's file.
        const std::string file = dir.File("all" + std::to_string(first) + ".m3d");
        TMPEGAudioList some;
        some.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
        some.AddRecord(CatalogueRecord("/music/b.mp3", "B"));
        // Append on a file that does not exist yet creates it, with the version asked for and the
        // header given.
        ASSERT_EQ(some.SaveCatalogue(file, CatalogueInfoWithTitle("First"), {.Append = true, .CatalogueVersion = first}), 0);
        TMPEGAudioList more;
        for (const char* title : {"C", "D", "E"})
            more.AddRecord(CatalogueRecord("/music/x.mp3", title));
        // This text is longer than the title field, so it shows which record form was written: it
        // comes back whole from a 2.0 file and is empty from a 1.2 file.
        more.Items(2).Whole.Title = "E, with a title of more than thirty bytes";
        EXPECT_EQ(more.SaveCatalogue(file, CatalogueInfoWithTitle("Second"), {.Append = true, .CatalogueVersion = second}), 0);

        TMPEGAudioList reread;
        TCatalogueInfo info;
        EXPECT_EQ(reread.LoadCatalogue(file, &info), 0);
        EXPECT_EQ(info.Version, first);
        ASSERT_EQ(reread.Count(), 5);
        EXPECT_EQ(reread.Items(4).Data.Title.Str(), "E");
        EXPECT_EQ(reread.Items(4).Whole.Title, first == 0x0200 ? more.Items(2).Whole.Title : "");
        // The header stays that of the first save; the title "Second" passed with the append is
        // not written.
        EXPECT_EQ(info.HeaderBlock, CatalogueInfoWithTitle("First").HeaderBlock);
    }
}

TEST_F(CatalogueTest, AppendingToAnythingButAWholeCatalogueOfVersion12Or20IsRefused)
{
    list.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
    std::string whole = CatalogueHead(1, 2, 250, false) + RecordBytes(CatalogueRecord("/music/b.mp3", "B"));
    // The files are a playlist, an empty file, the older versions 1.1 and 1.0 with one record
    // each, records one byte short in both newer versions, a head in small letters, and the
    // unknown version 2.1. The old versions can be loaded, but their records have another form, so
    // they cannot be extended.
    const std::vector<std::pair<const char*, std::string>> files{
        {"playlist.m3u", "a.mp3\r\nb.mp3\r\n"},
        {"empty.m3d", ""},
        {"v11.m3d", CatalogueHead(1, 1, 250, false) + std::string(324, '\0')},
        {"v10.m3d", CatalogueHead(1, 0, 250, true) + std::string(408, '\0')},
        {"damaged.m3d", whole.substr(0, whole.size() - 1)},
        {"small.m3d", "\x09mp3data" + whole.substr(8)},
        {"v20damaged.m3d", CatalogueHead(2, 0, 250, false) + std::string("\xEC\x01\x00\x00", 4) + std::string(491, '\0')},
        {"v21.m3d", CatalogueHead(2, 1, 250, false)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string file = dir.Write(name, bytes);
        EXPECT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle(""), {.Append = true}), SaveFailed);
        // A refused append must leave the file byte for byte as it was, so the checks have to come
        // before the first write.
        EXPECT_EQ(ReadWholeFile(file), bytes);
    }
}

TEST_F(CatalogueTest, RelativeNamesInsideTheCatalogueFolderWithTheRestOfTheFieldZeroed)
{
    TMPEGAudioData inside = CatalogueRecord(Root() + "/Cat/music/a.mp3", "A");
    // Fills the whole field with 0x55 before the name is put in by hand, so bytes are left behind
    // its end. After the name is shortened, neither these nor the tail of the longer name may
    // reach the file.
    inside.FileName.Chars.fill('\x55');
    inside.FileName.Length = static_cast<uint8_t>((Root() + "/Cat/music/a.mp3").size());
    std::memcpy(inside.FileName.Chars.data(), (Root() + "/Cat/music/a.mp3").data(), inside.FileName.Length);
    list.AddRecord(inside);
    // The folder differs from the catalogue's in letter case alone. Names are compared exactly, so
    // this record counts as outside and keeps its full name.
    list.AddRecord(CatalogueRecord(Root() + "/CAT/music/b.mp3", "B"));
    const std::string file = dir.File("Cat/all.m3d");
    // The folder has to exist before the catalogue is saved into it.
    fs::create_directories(dir.File("Cat"));
    ASSERT_EQ(list.SaveCatalogue(file, CatalogueInfoWithTitle(""), {.RelativePaths = true, .CatalogueVersion = 0x0102}), 0);

    const std::string bytes = ReadWholeFile(file);
    // The name field starts at offset 162 of a 1.2 record, behind 21 bytes of head and 250 of
    // header block, so at 433 in the file.
    const size_t first = 21 + 250 + 162;
    // The field takes 256 bytes: the length 11, the 11 characters of music/a.mp3 and 244 zeros.
    EXPECT_EQ(bytes.substr(first, 256), "\x0Bmusic/a.mp3" + std::string(244, '\0'));
    TMPEGAudioList reread;
    ASSERT_EQ(reread.LoadCatalogue(file), 0);
    EXPECT_EQ(reread.Items(0).Data.FileName.Str(), "music/a.mp3");  // stays relative
    EXPECT_EQ(reread.Items(1).Data.FileName.Str(), Root() + "/CAT/music/b.mp3");
}

TEST_F(CatalogueTest, HeaderKindsFixTheHeaderSize)
{
    list.AddRecord(CatalogueRecord("/music/a.mp3", "A"));
    struct Case {
        int kind, size, written;
    };
    // Kind 1 is written with 250 bytes and kind 2 with 204, whatever size is asked for. Kind 3
    // keeps the size given, here 10, and kind 0 has no header block.
    for (const Case& c : {Case{1, 10, 250}, Case{2, 10, 204}, Case{3, 10, 10}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        TCatalogueInfo info;
        info.Creator = "";
        info.HeaderKind = c.kind;
        info.HeaderSize = c.size;
        info.HeaderBlock = "abc";
        const std::string file = dir.File("kind.m3d");
        ASSERT_EQ(list.SaveCatalogue(file, info, {}), 0);
        TCatalogueInfo read;
        TMPEGAudioList reread;
        EXPECT_EQ(reread.LoadCatalogue(file, &read), 0);
        EXPECT_EQ(read.HeaderKind, c.kind);
        EXPECT_EQ(read.HeaderSize, c.written);
        // The block is padded with zeros to the written size, so kind 3 gives "abc" and 7 zeros.
        // For kind 0 both parts are empty; max keeps 0 - 3 from becoming a huge length.
        EXPECT_EQ(read.HeaderBlock, std::string("abc").substr(0, static_cast<size_t>(c.written)) +
                                        std::string(static_cast<size_t>(std::max(c.written - 3, 0)), '\0'));
        // The record is found only if the size in the head agrees with the bytes really written
        // for the block.
        EXPECT_EQ(reread.Count(), 1);
    }
}

