// Loading user macros from the settings file and using them in styles.

#include "app/core/UserMacros.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/ListMacros.h"
#include "text/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads macros from text in memory, so no settings file is touched, and expands styles for one
// tagged song.
class UserMacrosTest : public ::testing::Test {
protected:
    UserMacrosTest()
    {
        RegisterBuiltInMacros(defs);
        builtIns = defs.Count();
        song.Clear();
        song.SetFileName("/music/Abba - Waterloo.mp3");
        song.Data.TagId = "TAG";
        song.Data.Artist = "Abba";
        song.Data.Title = "Waterloo";
    }

    // Returns the number of macros added. A further call in the same test adds to the registry and
    // does not clear what an earlier one loaded.
    int Load(std::string_view ini)
    {
        const TBINIFile settings = TBINIFile::FromText("Tracklor.ini", ini);
        return LoadUserMacros(settings, defs);
    }
    // The nth user macro in loading order, counted from 0. It relies on user macros being placed
    // behind the built-in items.
    const TMacro& User(int n) const { return defs.Item(builtIns + n); }
    std::string Expand(std::string_view style) const { return defs.ExpandText(style, song); }

    TMacroDefinitions defs;
    int builtIns = 0;
    TMPEGAudio song;
};

TEST_F(UserMacrosTest, ReadsEveryKeyIntoACompositeDefinition)
{
    EXPECT_EQ(Load("[UserMacro0]\n"
                   "ShortName=AT\n"
                   "LongName=ArtistTitle\n"
                   "Group=Mine\n"
                   "Align=R\n"
                   "Length=60\n"
                   "Capitalization=U\n"
                   "Description=Artist and title\n"
                   "Contents1=\"%A,T% - %T,T%\"\n"),
              1);
    ASSERT_EQ(defs.Count(), builtIns + 1);
    const TMacro& m = User(0);
    EXPECT_EQ(m.ShortName, "AT");
    EXPECT_EQ(m.LongName, "ArtistTitle");
    EXPECT_EQ(m.Category, "Mine");
    EXPECT_EQ(m.Align, 'R');
    EXPECT_EQ(m.Length, 60);
    EXPECT_EQ(m.Capitalization, 'U');
    EXPECT_EQ(m.Description, "Artist and title");
    EXPECT_EQ(m.Contents, "%A,T% - %T,T%");
    EXPECT_EQ(m.Kind, mkComposite);
    // A user macro has no evaluator function; its value comes from expanding Contents.
    EXPECT_FALSE(m.Evaluator);
}

TEST_F(UserMacrosTest, MissingKeysTakeTheirDefaults)
{
    // The first section lacks the keys, and the second has them empty or, for Length, not a
    // number. Both must end up with the same defaults.
    EXPECT_EQ(Load("[UserMacro0]\nShortName=X\n[UserMacro1]\nShortName=Y\nGroup=\nAlign=\nCapitalization=\n"
                   "Length=abc\n"),
              2);
    for (int n = 0; n < 2; ++n) {
        const TMacro& m = User(n);
        EXPECT_EQ(m.LongName, "");
        EXPECT_EQ(m.Category, "Custom");
        EXPECT_EQ(m.Align, 'L');
        EXPECT_EQ(m.Length, 0);
        EXPECT_EQ(m.Capitalization, 'N');
        EXPECT_EQ(m.Description, "");
        EXPECT_EQ(m.Contents, "");
    }
    // With no contents the item gives the empty text.
    EXPECT_EQ(Expand("[%X,L,3,*%]"), "[***]");
}

TEST_F(UserMacrosTest, SectionsMustBeNumberedWithoutGaps)
{
    // Section 2 is missing, so reading ends after A1 and section 3 is not reached.
    EXPECT_EQ(Load("[UserMacro0]\nShortName=A0\n[UserMacro1]\nShortName=A1\n[UserMacro3]\nShortName=A3\n"), 2);
    EXPECT_EQ(defs.FindMacro("A3"), -1);
    EXPECT_GE(defs.FindMacro("A1"), builtIns);
}

TEST_F(UserMacrosTest, FirstSectionWithoutShortNameEndsReading)
{
    // All three loads go into one registry and each adds nothing, so the single count at the end
    // covers them all.
    EXPECT_EQ(Load("[UserMacro0]\nLongName=Nameless\nContents1=\"x\"\n[UserMacro1]\nShortName=B\n"), 0);
    EXPECT_EQ(Load("[UserMacro0]\nShortName=\n[UserMacro1]\nShortName=B\n"), 0);
    EXPECT_EQ(Load(""), 0);
    EXPECT_EQ(defs.Count(), builtIns);
}

TEST_F(UserMacrosTest, EveryOneUpToTheFirstGapIsReadAndWrittenBack)
{
    std::string ini;
    // Sections 0 to 4999 are all read, so a large number of macros is not cut off. Number 5000 is
    // left out, which puts "Behind" after the gap.
    for (int n = 0; n < 5000; ++n)
        ini += "[UserMacro" + std::to_string(n) + "]\nShortName=U" + std::to_string(n) + "\n";
    ini += "[UserMacro5001]\nShortName=Behind\n";
    EXPECT_EQ(Load(ini), 5000);
    EXPECT_GE(defs.FindMacro("U4999"), 0);
    EXPECT_EQ(defs.FindMacro("Behind"), -1);

    TBINIFile settings = TBINIFile::FromText("x.ini", ini);
    const std::vector<TUserMacro> macros = ReadUserMacros(settings);
    // Writes over the sections just read, then parses the resulting text again, so the comparison
    // covers the whole round trip.
    WriteUserMacros(settings, macros);
    EXPECT_EQ(ReadUserMacros(TBINIFile::FromText("x.ini", settings.Text())), macros);
}

TEST_F(UserMacrosTest, ContentsAreALongValue)
{
    // 205 characters stored as pieces of 100, 100 and 5, joined in the order of their numbers. The
    // item in the last piece must still expand.
    const std::string contents = std::string(100, 'a') + std::string(100, 'b') + "%A,T%";
    std::string ini = "[UserMacro0]\nShortName=LONG\nLength=-1\n";
    ini += "Contents1=\"" + contents.substr(0, 100) + "\"\n";
    ini += "Contents2=\"" + contents.substr(100, 100) + "\"\n";
    ini += "Contents3=\"" + contents.substr(200) + "\"\n";
    Load(ini);
    EXPECT_EQ(User(0).Contents, contents);
    EXPECT_EQ(Expand("%LONG%"), std::string(100, 'a') + std::string(100, 'b') + "Abba");
}

TEST_F(UserMacrosTest, ExpandsWithItsOwnDefaults)
{
    Load("[UserMacro0]\nShortName=AT\nLongName=ArtistTitle\nLength=60\nContents1=\"%A,T% - %T,T%\"\n");
    // "Abba - Waterloo" has 15 characters, so the macro's length of 60 adds 45 blanks. With a
    // width of 17 in the item, two stars are added instead.
    const std::string padded = "Abba - Waterloo" + std::string(45, ' ');
    EXPECT_EQ(Expand("%AT%"), padded);
    EXPECT_EQ(Expand("%artisttitle%"), padded);
    EXPECT_EQ(Expand("%AT,T%"), "Abba - Waterloo");
    EXPECT_EQ(Expand("%AT,R,17,*,U%"), "**ABBA - WATERLOO");
}

TEST_F(UserMacrosTest, LengthZeroGivesTheEmptyTextUnlessAligned)
{
    // Without a Length key the length is 0 and the bare item gives nothing. An alignment in the
    // item without a width gives the full text, since the macro's own length is then not used.
    Load("[UserMacro0]\nShortName=X\nContents1=\"%A,T%\"\n");
    EXPECT_EQ(Expand("[%X%]"), "[]");
    EXPECT_EQ(Expand("[%X,T%]"), "[Abba]");
    EXPECT_EQ(Expand("[%X,L%]"), "[Abba]");
}

TEST_F(UserMacrosTest, OnlyUpperCaseDefaultLettersHaveAnEffect)
{
    // The stored letters l and u match no known setting, so LOWER gives plain text without even
    // its length of 10. UPPER pads four letters to 6 and raises them.
    Load("[UserMacro0]\nShortName=LOWER\nAlign=left\nLength=10\nCapitalization=upper\nContents1=\"%A,T%\"\n"
         "[UserMacro1]\nShortName=UPPER\nAlign=Right\nLength=6\nCapitalization=Upper\nContents1=\"%A,T%\"\n");
    EXPECT_EQ(User(0).Align, 'l');
    EXPECT_EQ(User(0).Capitalization, 'u');
    EXPECT_EQ(Expand("[%LOWER%]"), "[Abba]");
    EXPECT_EQ(Expand("[%UPPER%]"), "[  ABBA]");
    // Letters written in the item itself count in any case.
    EXPECT_EQ(Expand("[%LOWER,r,6,,u%]"), "[  ABBA]");
}

TEST_F(UserMacrosTest, HidesBuiltInItemsAndEarlierUserMacros)
{
    // The macro loaded last wins, and case does not matter. Only the short name T is hidden:
    // %Title% still reaches the built-in item.
    Load("[UserMacro0]\nShortName=T\nLength=-1\nContents1=\"mine\"\n"
         "[UserMacro1]\nShortName=SAME\nLength=-1\nContents1=\"first\"\n"
         "[UserMacro2]\nShortName=same\nLength=-1\nContents1=\"second\"\n");
    EXPECT_EQ(Expand("%T%|%Title,T%|%t,T%"), "mine|Waterloo|mine");
    EXPECT_EQ(Expand("%SAME%"), "second");
}

TEST_F(UserMacrosTest, ListItemsInsideStayAsWrittenInDocuments)
{
    // LINE names N, which is loaded after it. That works because items inside the contents are
    // looked up when the text is expanded and not on loading.
    Load("[UserMacro0]\nShortName=LINE\nLength=-1\nContents1=\"%N%: %T,T% of %FileCount%\"\n"
         "[UserMacro1]\nShortName=N\nLength=-1\nContents1=\"user N\"\n");
    TListMacroContext context;
    context.CurrentFile = &song;
    context.FileNo = 3;
    context.FileCount = 10;
    // Inside the user macro, %N% is the user macro N; %FileCount% stays.
    EXPECT_EQ(ExpandRunText("%LINE%|%N%|%FC,T%", context, defs), "user N: Waterloo of %FileCount%|user N|10");
}

TEST_F(UserMacrosTest, MacrosNamingEachOtherDoNotHang)
{
    // A gives <%B%>, B gives (%A%), and the second A is replaced by the recursion text, which ends
    // the expansion.
    Load("[UserMacro0]\nShortName=A\nLength=-1\nContents1=\"<%B%>\"\n"
         "[UserMacro1]\nShortName=B\nLength=-1\nContents1=\"(%A%)\"\n");
    EXPECT_EQ(Expand("%A%"), "<(" + std::string(RecursiveItemText) + ")>");
}

} // namespace
