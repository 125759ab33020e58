// The list formats' parsers on bytes in memory: M3U lines, PLS keys, and
// data catalogues of every record version.
#include "CatalogueBytes.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/M3U.h"
#include "sonotool/lists/PLS.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {
using TItems = std::vector<std::pair<std::string, std::int64_t>>;

// Reduces a playlist to pairs of name and position, which have == and can be compared with a
// literal list in one expectation. Positions are kept in 64 bits because a PLS position is the
// entry number plus one: File2147483647 has position 2147483648, which a 32-bit int cannot hold.
TItems Items(const TPlaylist& playlist)
{
    TItems items;
    for (const TPlaylist::TItem& item : playlist.Items)
        items.emplace_back(item.Name, item.Position);
    return items;
}

// Shared by the M3U and PLS suites. The total is stated apart from the items because the two can
// differ: for M3U it is the number of lines, comments and blank lines included, and for PLS the
// value of NumberOfEntries, even when fewer files are named.
struct PlaylistCase {
    const char* name;
    std::string text;
    TItems items;
    int total;
};

std::string CaseName(const testing::TestParamInfo<PlaylistCase>& info) { return info.param.name; }
} // namespace

class M3UParseTest : public testing::TestWithParam<PlaylistCase> {};

TEST_P(M3UParseTest, GivesTheNamesWithTheirLineNumbers)
{
    const TPlaylist playlist = ParseM3U(GetParam().text);
    EXPECT_EQ(Items(playlist), GetParam().items);
    EXPECT_EQ(playlist.Total(), GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, M3UParseTest,
    testing::Values(PlaylistCase{"Extended", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:215,Artist - First\r\n01 First.mp3\r\n\r\n"
                                             "#EXTINF:187,Artist - Second\r\n02 Second.mp3\r\n",
                                 {{"01 First.mp3", 3}, {"02 Second.mp3", 6}}, 6},
                    PlaylistCase{"EveryLineEnd", "a.mp3\r\nsub\\b.mp3\n/x/c.mp3\r./d.mp3",
                                 {{"a.mp3", 1}, {"sub\\b.mp3", 2}, {"/x/c.mp3", 3}, {"./d.mp3", 4}}, 4},
                    PlaylistCase{"EndsAtTheFirstZeroByte", std::string("a.mp3\r\n\0b.mp3\r\n", 14), {{"a.mp3", 1}}, 1},
                    PlaylistCase{"BlanksBelongToTheName", " a.mp3 \r\n", {{" a.mp3 ", 1}}, 1},
                    PlaylistCase{"Empty", "", {}, 0}),
    CaseName);

class PLSParseTest : public testing::TestWithParam<PlaylistCase> {};

TEST_P(PLSParseTest, GivesFileZeroToNumberOfEntriesInNumberOrder)
{
    const TPlaylist playlist = ParsePLS(GetParam().text);
    EXPECT_EQ(Items(playlist), GetParam().items);
    EXPECT_EQ(playlist.Total(), GetParam().total);
}

// Entry numbers run from 0 up to and including NumberOfEntries, and a position is the number plus
// one. In IniRules that is 0 to 3: File0 gives position 1, file3 gives 4 although it comes first
// in the text, the empty File2 leaves a gap, File4 is out of range and File01 is not taken for
// File1. Without NumberOfEntries the count is 0, so File0 alone remains; with -2 not even that.
INSTANTIATE_TEST_SUITE_P(
    Texts, PLSParseTest,
    testing::Values(PlaylistCase{"IniRules",
                                 "[Playlist]\r\nNUMBEROFENTRIES = 3\r\nfile3=\"/x/c.mp3\"\r\nFile0= a.mp3 \r\n"
                                 "FILE1=sub\\b.mp3\r\nFile2=\r\nFile01=x.mp3\r\nFile4=x.mp3\r\nTitle1=not a file\r\n",
                                 {{"a.mp3", 1}, {"sub\\b.mp3", 2}, {"/x/c.mp3", 4}}, 3},
                    PlaylistCase{"WithoutNumberOfEntriesOnlyFileZero", "[playlist]\nFile0=a.mp3\nFile1=b.mp3\n",
                                 {{"a.mp3", 1}}, 0},
                    PlaylistCase{"OtherSectionsAreNotRead", "[other]\nFile0=a.mp3\n", {}, 0},
                    PlaylistCase{"NegativeNumberOfEntries", "[playlist]\nNumberOfEntries=-2\nFile0=a.mp3\n", {}, -2},
                    PlaylistCase{"AHugeNumberOfEntriesVisitsOnlyThePresentKeys",
                                 "[playlist]\nNumberOfEntries=2147483647\nFile2000000000=a.mp3\n",
                                 {{"a.mp3", 2000000001}}, INT_MAX},
                    PlaylistCase{"TheLastPossibleEntryCountsPastTheIntRange",
                                 "[playlist]\nNumberOfEntries=2147483647\nFile2147483647=a.mp3\n",
                                 {{"a.mp3", std::int64_t{INT_MAX} + 1}}, INT_MAX}),
    CaseName);

namespace {
// The records a catalogue reader gives, read to the end.
std::vector<TMPEGAudioData> ReadAll(TCatalogueReader& reader)
{
    std::vector<TMPEGAudioData> records;
    TListEntry entry;
    // Next gives false both at the end and after a failed read, so a test that must tell the two
    // apart asks Failed() afterwards.
    while (reader.Next(entry)) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns a vector.
        EXPECT_TRUE(entry.IsRecord);
        // Positions count from 1: while no record is collected yet, the entry must say 1.
        EXPECT_EQ(entry.Position, static_cast<int>(records.size()) + 1);
        records.push_back(entry.Record);
    }
    return records;
}
} // namespace

// Wraps a bare fixed record for the writer, whose Add takes a TMPEGAudio. Whole and Fields keep
// their defaults; a test that needs long texts or extra tag fields sets them on the result.
TMPEGAudio Audio(const TMPEGAudioData& data)
{
    TMPEGAudio audio;
    audio.Data = data;
    return audio;
}

// The parameter is the version as one number, the major part in the high byte and the minor part
// in the low one: 0x0102 is 1.2 and 0x0200 is 2.0.
class CatalogueVersionTest : public testing::TestWithParam<int> {};

TEST_P(CatalogueVersionTest, WrittenRecordsReadBackByteForByteWithTheHead)
{
    TMPEGAudioData odd = CatalogueRecord("/music/odd.mp3", "Odd");
    // A negative bit rate and non-zero reserved bytes are values that a tidying writer or reader
    // would change. They have to come back as they are.
    odd.BitRate = -1;
    odd.ReservedA = 0x1234;
    odd.Reserved[0] = 0x55;
    TCatalogueInfo info = CatalogueInfoWithTitle("Title");
    info.Creator = "other";
    info.Version = GetParam();
    TCatalogueWriter writer(info);
    std::string bytes;
    // Begin puts the head into bytes and the Add calls append their records after it, so Begin has
    // to come first. Without a head the rest of the test means nothing, hence ASSERT.
    ASSERT_TRUE(writer.Begin(nullptr, false, bytes));
    writer.Add(Audio(CatalogueRecord("/music/a.mp3", "A")), "/music/a.mp3", 1, bytes);
    writer.Add(Audio(odd), "/music/odd.mp3", 2, bytes);

    std::istringstream in(bytes);
    TCatalogueReader reader(in);
    ASSERT_EQ(reader.State(), TCatalogueReader::TState::Whole);
    EXPECT_EQ(reader.Info().Version, GetParam());
    EXPECT_EQ(reader.Info().Creator, "other");
    EXPECT_EQ(reader.Info().HeaderKind, 1);
    EXPECT_EQ(reader.Info().HeaderBlock, info.HeaderBlock);
    // Asked before the first Next, so the reader has to know the number of records from the moment
    // it is built.
    EXPECT_EQ(reader.Total(), 2);
    const std::vector<TMPEGAudioData> records = ReadAll(reader);
    // Fatal, since the next lines index both records.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(RecordBytes(records[0]), RecordBytes(CatalogueRecord("/music/a.mp3", "A")));
    EXPECT_EQ(RecordBytes(records[1]), RecordBytes(odd));
    EXPECT_FALSE(reader.Failed());
}

INSTANTIATE_TEST_SUITE_P(Versions, CatalogueVersionTest, testing::Values(0x0102, 0x0200),
                         [](const auto& row) { return row.param == 0x0102 ? "Version12" : "Version20"; });

namespace {
// Lowest byte first, whatever the byte order of the machine: 492 is 0x1EC and becomes EC 01 00 00.
std::string U32Bytes(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}
// An item is one tag byte, four bytes of length and the value; the length leaves out the five
// bytes before the value. Item(1, "ab") is 7 bytes long and states a length of 2.
std::string Item(int tag, const std::string& value) { return static_cast<char>(tag) + U32Bytes(static_cast<std::uint32_t>(value.size())) + value; }
// A tag field is an item of tag 7 whose value starts with the length of the name. The text after
// the name has no length of its own; it is what remains of the item. FieldItem("A", "b") has a
// value of 4 + 1 + 1 = 6 bytes and is 11 bytes long in all.
std::string FieldItem(const std::string& name, const std::string& value) { return Item(7, U32Bytes(static_cast<std::uint32_t>(name.size())) + name + value); }
// A version 2.0 record of data and items.
std::string Record20(const TMPEGAudioData& data, const std::string& items = {})
{
    // The size counts the fixed record of 492 bytes and the items, but not its own four bytes.
    // With 21 bytes of items it says 513 and the record takes 517 bytes.
    return U32Bytes(static_cast<std::uint32_t>(492 + items.size())) + RecordBytes(data) + items;
}
} // namespace

TEST(CatalogueParseTest, AVersion20RecordIsItsSizeTheFixedRecordAndItsItems)
{
    // 7 + 300 + 5 = 312 bytes, more than the 255 that FileName keeps, so the whole name can
    // survive only in an item.
    const std::string longName = "/music/" + std::string(300, 'n') + ".flac";
    TMPEGAudio audio = Audio(CatalogueRecord("/music/a.flac", "A title of more than thirty by"));
    // 45 bytes long, while the title in the fixed record above ends after 30. The long form must
    // travel beside the short one without replacing it.
    audio.Whole.Title = "A title of more than thirty bytes, kept whole";
    audio.Whole.Genre = "Vaporwave";
    auto fields = std::make_shared<TTagFields>();
    fields->AddOnce("ALBUMARTIST", "Various");
    fields->AddOnce("DISCNUMBER", "1/2");
    audio.Fields = fields;
    TCatalogueInfo info = CatalogueInfoWithTitle("T");
    info.Version = 0x0200;
    TCatalogueWriter writer(info);
    std::string bytes;
    ASSERT_TRUE(writer.Begin(nullptr, false, bytes));
    // Marks where the head ends, so that the record can be compared alone and later swapped for
    // another one behind the same head.
    const std::size_t head = bytes.size();
    // The explicit length keeps the final zero byte, which is the minor version.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x09MP3DATA\x02\x00", 10));
    writer.Add(audio, longName, 1, bytes);
    EXPECT_EQ(writer.CutNames(), 0) << "the whole name is kept";

    TMPEGAudioData fixed = audio.Data;
    fixed.FileName = longName;  // its first 255 bytes
    // The order is part of the format checked here: the name, then the texts, then the fields in
    // the order they were added. Artist, album and comment are empty and give no item at all.
    const std::string items = Item(6, longName) + Item(1, audio.Whole.Title) + Item(5, "Vaporwave") +
                              FieldItem("ALBUMARTIST", "Various") + FieldItem("DISCNUMBER", "1/2");
    EXPECT_EQ(bytes.substr(head), Record20(fixed, items));

    // Read back, with an item of a later version among them that is skipped.
    std::istringstream in(bytes.substr(0, head) + Record20(fixed, Item(200, "later") + items));
    // The unknown tag 200 stands before the known items, so they are found only if the reader
    // steps over it by its stated length.
    TCatalogueReader reader(in);
    ASSERT_EQ(reader.State(), TCatalogueReader::TState::Whole);
    TListEntry entry;
    ASSERT_TRUE(reader.Next(entry));
    EXPECT_EQ(RecordBytes(entry.Record), RecordBytes(fixed));
    EXPECT_EQ(entry.LongFileName, longName);
    EXPECT_EQ(entry.Whole.Title, audio.Whole.Title);
    EXPECT_EQ(entry.Whole.Genre, "Vaporwave");
    EXPECT_EQ(entry.Whole.Artist, "");
    ASSERT_TRUE(entry.Fields);
    // Asked for in mixed case though it was added in capitals: field names are looked up without
    // regard to case.
    EXPECT_EQ(entry.Fields->Value("AlbumArtist"), "Various");
    EXPECT_EQ(entry.Fields->Value("DISCNUMBER"), "1/2");
    EXPECT_FALSE(reader.Next(entry));
    EXPECT_FALSE(reader.Failed());
}

TEST(CatalogueParseTest, AVersion20RecordStaysWithinTheSizeAReaderTakes)
{
    // Texts beyond a megabyte are cut at a character boundary; fields stop
    // where the record would pass its largest size.
    TMPEGAudio audio = Audio(CatalogueRecord("/music/a.mp3", "T"));
    // The two bytes of the last character lie on both sides of the limit, so a plain cut would
    // leave half of it. The text has to end one byte earlier, at MaxItemBytes - 1.
    audio.Whole.Comment = std::string(TCatalogueWriter::MaxItemBytes - 1, 'x') + "\xC3\xA9 and more";
    for (std::string* text : {&audio.Whole.Title, &audio.Whole.Artist, &audio.Whole.Album, &audio.Whole.Genre})
        *text = std::string(2 * TCatalogueWriter::MaxItemBytes, 'a');
    auto fields = std::make_shared<TTagFields>();
    // Runs until AddOnce refuses a field. While each call adds one, the size equals i; after a
    // refusal it lags behind and the loop ends. The loop therefore relies on the fields having a
    // limit of their own, and on names that differ.
    for (int i = 0; fields->Fields.size() == static_cast<std::size_t>(i); ++i)
        fields->AddOnce("F" + std::to_string(i), std::string(900, 'v'));
    audio.Fields = fields;
    TCatalogueInfo info;
    info.Version = 0x0200;
    TCatalogueWriter writer(info);
    std::string bytes;
    ASSERT_TRUE(writer.Begin(nullptr, false, bytes));
    const std::size_t head = bytes.size();
    const std::string longName = "/" + std::string(2 * TCatalogueWriter::MaxItemBytes, 'n');
    writer.Add(audio, longName, 1, bytes);
    // The four bytes taken off are the size in front of the record, which does not count itself.
    EXPECT_LE(bytes.size() - head - 4, CatalogueFormat::MaxRecordSize20);

    std::istringstream in(bytes);
    TCatalogueReader reader(in);
    ASSERT_EQ(reader.State(), TCatalogueReader::TState::Whole);
    TListEntry entry;
    ASSERT_TRUE(reader.Next(entry));
    EXPECT_EQ(entry.LongFileName, longName.substr(0, TCatalogueWriter::MaxItemBytes));
    EXPECT_EQ(entry.Whole.Title.size(), TCatalogueWriter::MaxItemBytes);
    EXPECT_EQ(entry.Whole.Comment.size(), TCatalogueWriter::MaxItemBytes - 1) << "not inside a character";
    ASSERT_TRUE(entry.Fields);
    // Fields give way to the limit from the end: many must remain, some may be missing, and the
    // first one is still F0.
    EXPECT_GT(entry.Fields->Fields.size(), 900u);
    EXPECT_LE(entry.Fields->Fields.size(), fields->Fields.size());
    EXPECT_EQ(entry.Fields->Fields.front().Name, "F0");
}

TEST(CatalogueParseTest, WindowsNamesGetTheirLinuxForm)
{
    std::string bytes = CatalogueHead(1, 2, 250, false);
    // A name with a drive letter or a relative one gets slashes for its backslashes. One that
    // starts with a slash is already a Linux name, where a backslash is an ordinary character, so
    // it stays.
    for (const char* name : {"D:\\Music\\a.mp3", "music\\b.mp3", "/music/c\\d.mp3"})
        bytes += RecordBytes(CatalogueRecord(name, "T"));
    std::istringstream in(bytes);
    TCatalogueReader reader(in);
    std::vector<std::string> names;
    for (const TMPEGAudioData& record : ReadAll(reader))
        names.push_back(record.FileName.Str());
    EXPECT_EQ(names, (std::vector<std::string>{"D:/Music/a.mp3", "music/b.mp3", "/music/c\\d.mp3"}));
}

TEST(CatalogueParseTest, AStreamThatFailsInsideTheRecordsIsReported)
{
    // A stream of a head and two records whose reading fails after the first record.
    class TFailingBuffer : public std::streambuf {
    public:
        // Claims the full length when asked by seeking, but hands out only the first readable
        // bytes. That lets the reader judge the file whole and then fail while reading.
        TFailingBuffer(std::string bytes, std::size_t readable) : bytes_(std::move(bytes)), readable_(readable)
        {
            // The get area ends at readable_. Since underflow is not overridden, reading past that
            // point gives end of file.
            setg(bytes_.data(), bytes_.data(), bytes_.data() + readable_);
        }

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
        {
            // The end is that of all the bytes, not of the readable ones; otherwise the catalogue
            // would look too short from the start.
            const off_type from = dir == std::ios_base::beg ? 0
                                  : dir == std::ios_base::end ? static_cast<off_type>(bytes_.size())
                                                              : Position();
            return seekpos(pos_type(from + off), std::ios_base::in);
        }
        pos_type seekpos(pos_type pos, std::ios_base::openmode) override
        {
            position_ = static_cast<off_type>(pos);
            // The get pointer may not pass the end of the get area, so it is held back while
            // position_ keeps the place asked for. After a seek to the end, tellg still reports
            // the full length.
            const std::size_t at = std::min(static_cast<std::size_t>(position_), readable_);
            setg(bytes_.data(), bytes_.data() + at, bytes_.data() + readable_);
            return pos;
        }

    private:
        off_type Position() const
        {
            // Below the readable end the get pointer tells the place. At that end it may have been
            // held back, and then position_ is the one that knows.
            return gptr() - eback() < static_cast<off_type>(readable_) ? gptr() - eback() : position_;
        }
        std::string bytes_;
        std::size_t readable_;
        off_type position_ = 0;
    };
    const std::string head = CatalogueHead(1, 2, 250, false);
    // 492 is the size of one version 1.2 record, so reading ends exactly between the first and the
    // second.
    TFailingBuffer buffer(head + RecordBytes(CatalogueRecord("a.mp3", "A")) + RecordBytes(CatalogueRecord("b.mp3", "B")), head.size() + 492);
    std::istream in(&buffer);
    TCatalogueReader reader(in);
    ASSERT_EQ(reader.State(), TCatalogueReader::TState::Whole);
    EXPECT_EQ(reader.Total(), 2);
    EXPECT_EQ(ReadAll(reader).size(), 1u);
    EXPECT_TRUE(reader.Failed());
}

struct StateCase {
    const char* name;
    std::string bytes;
    TCatalogueReader::TState state;
};

class CatalogueStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(CatalogueStateTest, IsJudgedByItsHeadAndLength)
{
    std::istringstream in(GetParam().bytes);
    TCatalogueReader reader(in);
    EXPECT_EQ(reader.State(), GetParam().state);
    TListEntry entry;
    // Next must refuse in the other states, so that records of a damaged or unknown file are not
    // handed out.
    if (reader.State() != TCatalogueReader::TState::Whole)
        EXPECT_FALSE(reader.Next(entry));
}

namespace {
using TState = TCatalogueReader::TState;
// Zero-filled records are enough, because the state of a 1.2 file depends on its head and length
// and not on what the records hold.
const std::string WholeV12 = CatalogueHead(1, 2, 250, false) + std::string(2 * 492, '\0');
const std::string Head20 = CatalogueHead(2, 0, 250, false);
// One record without items and one with two, so that the walk from size to size meets both. Head20
// has to be defined first, as these constants are initialised in the order they are written.
const std::string WholeV20 = Head20 + Record20({}) + Record20({}, Item(1, "title") + FieldItem("A", "b"));
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, CatalogueStateTest,
    testing::Values(StateCase{"SignatureInSmallLetters", "\x09mp3data" + CatalogueHead(1, 2, 250, false).substr(8), TState::NoCatalogue},
                    StateCase{"LengthByteBelowSeven", "\x06" + CatalogueHead(1, 2, 250, false).substr(1), TState::NoCatalogue},
                    StateCase{"EndsInsideTheSignature", "\x09MP3DA", TState::NoCatalogue},
                    StateCase{"EndsInsideTheHeader", CatalogueHead(1, 2, 250, false).substr(0, 100), TState::NoCatalogue},
                    StateCase{"Empty", "", TState::NoCatalogue},
                    StateCase{"UnknownVersion", CatalogueHead(1, 3, 250, false) + std::string(492, '\0'), TState::Unreadable},
                    StateCase{"UnknownVersionWithoutRecords", CatalogueHead(1, 3, 250, false), TState::Unreadable},
                    // A later version's records need not be of a size known here.
                    StateCase{"UnknownVersionWithAPartRecord", CatalogueHead(1, 3, 250, false) + "x", TState::Unreadable},
                    StateCase{"UnknownMajorVersion", CatalogueHead(3, 0, 250, false) + std::string(600, '\0'), TState::Unreadable},
                    StateCase{"AByteTooFew", WholeV12.substr(0, WholeV12.size() - 1), TState::Damaged},
                    StateCase{"AByteTooMany", WholeV12 + "x", TState::Damaged},
                    StateCase{"HeadWithoutRecords", CatalogueHead(1, 2, 250, false), TState::Whole},
                    StateCase{"Version10WithOneByteHeaderSize", CatalogueHead(1, 0, 250, true) + std::string(408, '\0'), TState::Whole},
                    StateCase{"Version11", CatalogueHead(1, 1, 250, false) + std::string(324, '\0'), TState::Whole},
                    StateCase{"WholeVersion12", WholeV12, TState::Whole},
                    StateCase{"Version20WithoutRecords", CatalogueHead(2, 0, 250, false), TState::Whole},
                    StateCase{"WholeVersion20", WholeV20, TState::Whole},
                    StateCase{"Version20AByteTooFew", WholeV20.substr(0, WholeV20.size() - 1), TState::Damaged},
                    StateCase{"Version20PartOfASize", WholeV20 + "xyz", TState::Damaged},
                    StateCase{"Version20SizeBelowTheFixedRecord", Head20 + U32Bytes(491) + std::string(491, '\0'), TState::Damaged},
                    StateCase{"Version20SizePastTheEnd", Head20 + U32Bytes(0xFFFFFFFF) + std::string(492, '\0'), TState::Damaged},
                    StateCase{"Version20SizeAboveTheLargest", Head20 + U32Bytes((8u << 20) + 1) + std::string((8u << 20) + 1, '\0'), TState::Damaged},
                    StateCase{"Version20ItemPastTheRecord", Head20 + U32Bytes(492 + 6) + std::string(492, '\0') + Item(1, "ab").substr(0, 6), TState::Damaged},
                    StateCase{"Version20ItemHeadCut", Head20 + U32Bytes(492 + 3) + std::string(492 + 3, '\0'), TState::Damaged},
                    StateCase{"Version20FieldNamePastTheItem", Head20 + Record20({}, Item(7, U32Bytes(9) + "NAME")), TState::Damaged},
                    StateCase{"Version20FieldWithoutNameLength", Head20 + Record20({}, Item(7, "ab")), TState::Damaged}),
    [](const auto& row) { return std::string(row.param.name); });

// The version function gives 0 for whatever cannot be extended. A head without records can be, a
// file short of one byte cannot.
TEST(CatalogueAppendTest, OnlyWholeCataloguesOfVersion12Or20TakeMoreRecords)
{
    EXPECT_EQ(AppendableCatalogueVersion(WholeV12), 0x0102);
    EXPECT_EQ(AppendableCatalogueVersion(WholeV20), 0x0200);
    EXPECT_EQ(AppendableCatalogueVersion(Head20), 0x0200);
    EXPECT_EQ(AppendableCatalogueVersion(WholeV20.substr(0, WholeV20.size() - 1)), 0);
    EXPECT_EQ(AppendableCatalogueVersion(CatalogueHead(2, 1, 250, false)), 0);
    EXPECT_TRUE(IsAppendableCatalogue(WholeV12));
    EXPECT_TRUE(IsAppendableCatalogue(CatalogueHead(1, 2, 0, false)));
    EXPECT_FALSE(IsAppendableCatalogue(WholeV12.substr(0, WholeV12.size() - 1)));
    // Versions 1.1 and 1.0 read as Whole, yet take no more records: theirs are 324 and 408 bytes
    // long, and a 492-byte record among them would break the even division.
    EXPECT_FALSE(IsAppendableCatalogue(CatalogueHead(1, 1, 250, false) + std::string(324, '\0')));
    EXPECT_FALSE(IsAppendableCatalogue(CatalogueHead(1, 0, 250, true) + std::string(408, '\0')));
    EXPECT_FALSE(IsAppendableCatalogue("a.mp3\r\n"));
    EXPECT_FALSE(IsAppendableCatalogue(""));
}
