/*
 * Exercises the functions that describe an audio file on disk and find it again later: drive
 * lookup by label, name resolution, short aliases, DOS dates and attribute bits. Drive tests first
 * create a FakeDrives, whose list the lookups then see in place of the machine's mounts; it has to
 * live as long as the calls. Tests of real files write them to a TempDir and set their times or
 * modes. PackDosDateTime gets a test of its own, since the date tests after it build their values
 * with it. Larger sets of cases run one body over named rows.
 */
#include "sonotool/audio/FileFacts.h"
#include "support/FakeDrives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(FindDriveByLabelTest, SearchesFromTheLastDriveAndStopsAtTheFirstMatch)
{
    FakeDrives drives({{"/", DriveFixed, "SYSTEM"},
                       {"/mnt/a/", DriveFixed, "MUSIC"},
                       {"/mnt/b/", DriveCDROM, "MUSIC"},
                       {"/mnt/c/", DriveFixed, "OTHER"}});
    EXPECT_EQ(FindDriveByLabel("MUSIC", RelocationDriveMask), "/mnt/b/");
    // The search goes from the end of the list: /mnt/c/ has another label, /mnt/b/ matches and
    // ends it. /mnt/a/ has the label too but is not even queried, which matters because asking a
    // drive for its label can be slow.
    EXPECT_EQ(drives.queried, (std::vector<std::string>{"/mnt/c/", "/mnt/b/"}));
}

TEST(FindDriveByLabelTest, SkipsTypesOutsideTheMaskAndPseudoFileSystems)
{
    FakeDrives drives({{"/mnt/usb/", DriveRemovable, "MUSIC"},
                       {"/proc/", DriveNoRootDir, "MUSIC"},
                       {"/x/", DriveUnknown, "MUSIC"}});
    // A removable drive isn't in the relocation mask, so its matching label doesn't count here;
    // the next call admits it by its own type bit.
    EXPECT_EQ(FindDriveByLabel("MUSIC", RelocationDriveMask), "");
    EXPECT_EQ(FindDriveByLabel("MUSIC", DriveTypeBit(DriveRemovable)), "/mnt/usb/");
    // The mask has its low 31 bits set. The search still passes over /x/ and /proc/ and ends at
    // /mnt/usb/.
    EXPECT_EQ(FindDriveByLabel("MUSIC", 0x7FFFFFFF), "/mnt/usb/");  // types 0 and 1 never count
}

TEST(FindDriveByLabelTest, ComparesBytesWithLetterCase)
{
    FakeDrives drives({{"/mnt/cd/", DriveCDROM, "Music"}});
    EXPECT_EQ(FindDriveByLabel("MUSIC", RelocationDriveMask), "");
    EXPECT_EQ(FindDriveByLabel("Music", RelocationDriveMask), "/mnt/cd/");
}

TEST(FindDriveByLabelTest, MaskBits)
{
    // Pins the exact set of types searched for moved files; removable drives are left out.
    EXPECT_EQ(RelocationDriveMask, DriveTypeBit(DriveFixed) | DriveTypeBit(DriveRemote) | DriveTypeBit(DriveCDROM) |
                                       DriveTypeBit(DriveRAMDisk));
}

// The label goes through SetVolumeLabel and so gets the same 20-byte limit as a stored one.
TMPEGAudio Record(const std::string& name, const std::string& label)
{
    TMPEGAudio audio;
    audio.SetFileName(name);
    SetVolumeLabel(audio, label);
    return audio;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Where expected equals fileName, the row shows a case that isn't relocated.
struct ResolveRow {
    const char* name;
    std::vector<FakeDrives::Drive> drives;
    std::string fileName, label;
    std::string expected;
};

class ResolvedFileNameTest : public ::testing::TestWithParam<ResolveRow> {};

TEST_P(ResolvedFileNameTest, Relocates)
{
    const ResolveRow& r = GetParam();
    // Has to exist before ResolvedFileName runs, because the lookup takes its drives from it.
    FakeDrives drives(r.drives);
    EXPECT_EQ(ResolvedFileName(Record(r.fileName, r.label)), r.expected);
}

// Two kinds of name can be moved. With a drive prefix, the rest goes under the root of the
// labelled drive: "D:\music\a.mp3" becomes "music/a.mp3" below "/media/cd/". Without one, the part
// after the component equal to the label is taken: "/media/me/MYCD/music/a.mp3" gives
// "/mnt/cdrom/music/a.mp3". The name stays when the label is empty, no admitted drive carries it,
// no component equals it, or nothing follows that component. The last row shows that ".." is
// resolved even when nothing is moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvedFileNameTest,
    ::testing::Values(
        ResolveRow{"DrivePrefixToCdRom", {{"/", DriveFixed, ""}, {"/media/cd/", DriveCDROM, "MYCD"}},
                   "D:\\music\\a.mp3", "MYCD", "/media/cd/music/a.mp3"},
        ResolveRow{"DrivePrefixWithSlash", {{"/media/cd/", DriveCDROM, "MYCD"}}, "D:/music/a.mp3", "MYCD",
                   "/media/cd/music/a.mp3"},
        ResolveRow{"LabelOnlyOnRemovable", {{"/media/usb/", DriveRemovable, "MYCD"}}, "D:\\music\\a.mp3", "MYCD",
                   "D:\\music\\a.mp3"},
        ResolveRow{"HigherOfTwoEqualLabels",
                   {{"/media/a/", DriveCDROM, "MYCD"}, {"/media/b/", DriveCDROM, "MYCD"}},
                   "D:\\music\\a.mp3", "MYCD", "/media/b/music/a.mp3"},
        ResolveRow{"MountedUnderItsLabel", {{"/mnt/cdrom/", DriveCDROM, "MYCD"}},
                   "/media/me/MYCD/music/a.mp3", "MYCD", "/mnt/cdrom/music/a.mp3"},
        ResolveRow{"NoComponentNamedLikeTheLabel", {{"/mnt/cdrom/", DriveCDROM, "MYCD"}},
                   "/media/me/OTHER/music/a.mp3", "MYCD", "/media/me/OTHER/music/a.mp3"},
        ResolveRow{"EmptyLabelWithoutDrivePrefixStays", {{"/", DriveFixed, ""}},
                   "/gone/music/a.mp3", "", "/gone/music/a.mp3"},
        ResolveRow{"EmptyLabelWithDrivePrefixStays",
                   {{"/", DriveFixed, ""}, {"/media/cd/", DriveCDROM, ""}, {"/tmp/", DriveRAMDisk, ""}},
                   "D:\\music\\a.mp3", "", "D:\\music\\a.mp3"},
        ResolveRow{"NoDriveWithTheLabel", {{"/", DriveFixed, "SYS"}}, "/gone/MYCD/a.mp3", "MYCD",
                   "/gone/MYCD/a.mp3"},
        ResolveRow{"LabelIsTheLastComponent", {{"/mnt/cdrom/", DriveCDROM, "MYCD"}}, "/gone/MYCD", "MYCD",
                   "/gone/MYCD"},
        ResolveRow{"DotsRemoved", {}, "/gone/x/../a.mp3", "", "/gone/a.mp3"}),
    [](const auto& p) { return std::string(p.param.name); });

// The path has a component MYCD and a drive carries that label, so a missing file would be moved
// to /mnt/cdrom/. A file that exists is left where it is.
TEST(ResolvedFileNameTest, ExistingFileKeepsItsName)
{
    TempDir dir;
    const std::string file = dir.Write("MYCD/a.mp3", "x");
    FakeDrives drives({{"/mnt/cdrom/", DriveCDROM, "MYCD"}});
    EXPECT_EQ(ResolvedFileName(Record(file, "MYCD")), file);
}

TEST(ResolvedFileNameTest, RelativeNameTakesTheCurrentFolder)
{
    FakeDrives drives({});
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(ResolvedFileName(Record("no-such-dir/a.mp3", "")), cwd + "/no-such-dir/a.mp3");
}

// Roots are compared by whole components: /media/cdx/ isn't taken for /media/cd/, and /media/c
// falls back to the root drive. A root also matches without its final slash. Names that don't
// start with a single-slash root, such as network or relative ones, get no label although "/" is a
// drive.
TEST(VolumeLabelOfTest, TheLongestRootHoldingThePath)
{
    FakeDrives drives({{"/", DriveFixed, "ROOT"}, {"/media/cd/", DriveCDROM, "CD\0junk"}, {"/media/cdx/", DriveFixed, "X"}});
    EXPECT_EQ(VolumeLabelOf("/media/cd/a.mp3"), "CD");
    EXPECT_EQ(VolumeLabelOf("/media/cd"), "CD");
    EXPECT_EQ(VolumeLabelOf("/media/cdx/a.mp3"), "X");
    EXPECT_EQ(VolumeLabelOf("/media/c"), "ROOT");
    EXPECT_EQ(VolumeLabelOf("\\\\server\\share\\a.mp3"), "");
    EXPECT_EQ(VolumeLabelOf("relative/a.mp3"), "");
    EXPECT_EQ(VolumeLabelOf(""), "");
}

TEST(VolumeLabelOfTest, LabelCutAtItsFirstZeroByte)
{
    // The explicit length 5 keeps the zero byte and "CD" in the string; a plain literal would
    // already end at the zero.
    FakeDrives drives({{"/", DriveFixed, std::string("AB\0CD", 5)}});
    EXPECT_EQ(VolumeLabelOf("/a"), "AB");
}

TEST(SetVolumeLabelTest, KeepsTwentyBytes)
{
    TMPEGAudio audio;
    // 25 digits go in and the first 20 are kept.
    SetVolumeLabel(audio, "0123456789012345678901234");
    EXPECT_EQ(audio.Data.VolumeLabel.Str(), "01234567890123456789");
}

struct AliasRow {
    const char* name;
    std::string longName, alias;
};

class ShortNameAliasTest : public ::testing::TestWithParam<AliasRow> {};

TEST_P(ShortNameAliasTest, Alias) { EXPECT_EQ(ShortNameAlias(GetParam().longName), GetParam().alias); }

// A name that fits eight plus three characters is only put in upper case. If anything is dropped
// or cut, up to six characters of the base are kept and "~1" added: "My Favourite Song" loses its
// blanks and becomes "MYFAVO~1". Cutting only the extension has the same effect, so "page.html"
// gives "PAGE~1.HTM". Dots other than the last are dropped, and a leading dot doesn't start an
// extension.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortNameAliasTest,
    ::testing::Values(AliasRow{"FitsAsItIs", "song.mp3", "SONG.MP3"},
                      AliasRow{"EightCharacters", "abcdefgh.mp3", "ABCDEFGH.MP3"},
                      AliasRow{"LongBase", "My Favourite Song.mp3", "MYFAVO~1.MP3"},
                      AliasRow{"DroppedCharacter", "a+b.mp3", "AB~1.MP3"},
                      AliasRow{"LongExtension", "page.html", "PAGE~1.HTM"},
                      AliasRow{"NoExtension", "README", "README"},
                      AliasRow{"SeveralDots", "a.b.mp3", "AB~1.MP3"},
                      AliasRow{"LeadingDot", ".hidden", "HIDDEN~1"},
                      AliasRow{"AllowedSymbols", "a_b-c~d.mp3", "A_B-C~D.MP3"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ShortFileNameTest, ExistingFileGetsItsFolderAndAlias)
{
    TempDir dir;
    const std::string file = dir.Write("Long Folder Name/My Favourite Song.mp3", "x");
    TMPEGAudio audio;
    audio.SetFileName(file);
    // Only the file's own name is turned into an alias; the folder keeps its long name, blanks
    // included.
    EXPECT_EQ(ShortFileName(audio), (dir.Path() / "Long Folder Name" / "MYFAVO~1.MP3").string());
}

// The failure comes back as the result text, for an empty name as well as for a missing file.
TEST(ShortFileNameTest, MissingFileGivesTheMessage)
{
    TempDir dir;
    TMPEGAudio audio;
    audio.SetFileName(dir.File("gone.mp3"));
    EXPECT_EQ(ShortFileName(audio), "Error converting long filename to short.");
    audio.SetFileName("");
    EXPECT_EQ(ShortFileName(audio), "Error converting long filename to short.");
}

// The year since 1980 starts at bit 25, the month at 21, the day at 16, the hour at 11 and the
// minute at 5. The low five bits hold the seconds halved, so odd seconds are lost.
TEST(DosDateTimeTest, PacksTheFields)
{
    // 2003-04-05 06:07:08: year 23, month 4, day 5, hour 6, minute 7, 4 two-second units.
    EXPECT_EQ(PackDosDateTime(2003, 4, 5, 6, 7, 8), (23 << 25) | (4 << 21) | (5 << 16) | (6 << 11) | (7 << 5) | 4);
    // Bit 31 is already set from year 64, that is 2044, so a negative value is a valid date and
    // must not be taken for an error.
    EXPECT_LT(PackDosDateTime(2107, 12, 31, 23, 59, 58), 0);  // year 127 fills the sign bit
}

// The expected value counts days, with the time of day as a fraction: noon on 1 January 2000 is
// 36526.5.
struct DecodeRow {
    const char* name;
    std::int32_t packed;
    TDateTime expected;
};

class FileDateTimeTest : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(FileDateTimeTest, Decodes)
{
    TMPEGAudio audio;
    audio.Data.FileDate = GetParam().packed;
    EXPECT_DOUBLE_EQ(FileDateTime(audio), GetParam().expected);
}

// The bit fields have room for impossible values such as month 13, hour 24 or minute 60, so the
// decoder has to check them, and it gives 0.0 for each. The row February30 packs 29 February 2001,
// a day that year doesn't have, while LeapDay shows the same day accepted in 2004. LastMoment is
// two seconds short of midnight, hence 86398 of 86400, and its packed value is negative.
INSTANTIATE_TEST_SUITE_P(
    Values, FileDateTimeTest,
    ::testing::Values(DecodeRow{"Zero", 0, 0.0},
                      DecodeRow{"Noon2000", PackDosDateTime(2000, 1, 1, 12, 0, 0), 36526.5},
                      DecodeRow{"Start1980", PackDosDateTime(1980, 1, 1, 0, 0, 0), 29221.0},
                      DecodeRow{"LeapDay", PackDosDateTime(2004, 2, 29, 0, 0, 0), 38046.0},
                      DecodeRow{"LastMoment", PackDosDateTime(2107, 12, 31, 23, 59, 58), 75971.0 + 86398.0 / 86400},
                      DecodeRow{"Month13", PackDosDateTime(2000, 13, 1, 0, 0, 0), 0.0},
                      DecodeRow{"MonthZero", PackDosDateTime(2000, 0, 1, 0, 0, 0), 0.0},
                      DecodeRow{"February30", PackDosDateTime(2001, 2, 29, 0, 0, 0), 0.0},
                      DecodeRow{"Hour24", PackDosDateTime(2000, 1, 1, 24, 0, 0), 0.0},
                      DecodeRow{"Minute60", PackDosDateTime(2000, 1, 1, 0, 60, 0), 0.0},
                      DecodeRow{"Second60", PackDosDateTime(2000, 1, 1, 0, 0, 60), 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

void SetModificationTime(const std::string& path, std::time_t when)
{
    // The first entry is the access time and the second the modification time; both are set to a
    // whole second.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Builds the time in the machine's own zone, so the date tests give the same result wherever they
// run.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether summer time applies; a fixed 0 could shift summer dates by
    // an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(FileFactsTest, DateInLocalTimeClampedToTheDosRange)
{
    TempDir dir;
    const std::string file = dir.Write("a.mp3", "x");
    // Second 9 is stored as 4 units of two seconds and so reads back as 8.
    SetModificationTime(file, LocalTime(2003, 4, 5, 6, 7, 9));
    EXPECT_EQ(FileFactsOf(file).FileDate, PackDosDateTime(2003, 4, 5, 6, 7, 8));
    // Dates before 1980 become the first moment the format can hold, and dates after 2107 the
    // last.
    SetModificationTime(file, LocalTime(1975, 6, 1, 10, 0, 0));
    EXPECT_EQ(FileFactsOf(file).FileDate, PackDosDateTime(1980, 1, 1, 0, 0, 0));
    SetModificationTime(file, LocalTime(2150, 6, 1, 10, 0, 0));
    EXPECT_EQ(FileFactsOf(file).FileDate, PackDosDateTime(2107, 12, 31, 23, 59, 58));
    // The epoch lies before 1980 and is clamped like the others. It must not give 0, the value a
    // missing file has.
    SetModificationTime(file, 0);
    EXPECT_NE(FileFactsOf(file).FileDate, 0);
}

// Bit 1 is read-only, 2 is hidden and 32 is archive, which each existing file here has. Hidden
// comes from the leading dot in the name, read-only from the missing write permission.
TEST(FileFactsTest, AttributeBits)
{
    TempDir dir;
    const std::string plain = dir.Write("a.mp3", "x");
    const std::string hidden = dir.Write(".b.mp3", "x");
    const std::string readOnly = dir.Write("c.mp3", "x");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(FileFactsOf(plain).FileAttr, 32);
    EXPECT_EQ(FileFactsOf(hidden).FileAttr, 2 | 32);
    EXPECT_EQ(FileFactsOf(readOnly).FileAttr, 1 | 32);
    // A missing file gives zeros, not an error.
    EXPECT_EQ(FileFactsOf(dir.File("missing")).FileAttr, 0);
    EXPECT_EQ(FileFactsOf(dir.File("missing")).FileDate, 0);
}

TEST(AbsoluteFileNameTest, Forms)
{
    const std::string cwd = std::filesystem::current_path().string();
    // The dots are resolved in the text alone, so the folders needn't exist.
    EXPECT_EQ(AbsoluteFileName("/a/./b/../c.mp3"), "/a/c.mp3");
    EXPECT_EQ(AbsoluteFileName("c.mp3"), cwd + "/c.mp3");
    // A name with a drive prefix already counts as absolute and doesn't get the current folder in
    // front. In the last case the colon stands inside a component and changes nothing.
    EXPECT_EQ(AbsoluteFileName("D:\\music\\a.mp3"), "D:\\music\\a.mp3");
    EXPECT_EQ(AbsoluteFileName(""), "");
    EXPECT_EQ(AbsoluteFileName("/a/Artist: Title.mp3"), "/a/Artist: Title.mp3");
}

TEST(SystemDrivesTest, RootIsADriveAndPseudoFileSystemsHaveNoRoot)
{
    // Uses the machine's real mounts, so only facts that hold on any Linux system are checked.
    TDriveSource& system = SystemDriveSource();
    const std::vector<std::string> roots = system.Roots();
    ASSERT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
    // FindDriveByLabel searches from the end, so this order decides which of two equal labels
    // wins.
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    for (const std::string& root : roots)
        EXPECT_EQ(root.back(), '/') << root;
    // Some environments have no /proc mounted, so its type is checked only if it is listed.
    if (std::find(roots.begin(), roots.end(), "/proc/") != roots.end()) {
        EXPECT_EQ(system.DriveType("/proc/"), DriveNoRootDir);
    }
    EXPECT_NE(system.DriveType("/"), DriveUnknown);
    EXPECT_EQ(system.DriveType("/no/such/mount/"), DriveNoRootDir);
    EXPECT_EQ(system.Label("/no/such/mount/"), "");
}

} // namespace
