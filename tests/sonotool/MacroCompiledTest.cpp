// Compiled styles: resolved once, expanded for many records, they must give
// byte for byte what the plain file-level and run-context expansions give.

#include "MacroTestRecords.h"

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CompiledCase {
    const char* name;
    std::string style;
};

std::string PrintCase(const ::testing::TestParamInfo<CompiledCase>& info) { return info.param.name; }
void PrintTo(const CompiledCase& c, std::ostream* os) { *os << '"' << c.style << '"'; }

// The built-in catalogue plus definitions that stress the corners: user
// macros (plain, naming themselves, in a loop, hiding a list item, giving
// their own item text back, with defaults no option letter matches) and file
// items whose value may equal the item as written or carry blanks and a zero
// byte.
class CompiledStyleTest : public MacroTest, public ::testing::WithParamInterface<CompiledCase> {
protected:
    CompiledStyleTest()
    {
        defs.AddMacro("AT", "ArtistTitle", 50, 'L', 'N', "", "Custom", mkComposite, {}, "%A,T% - %T,T%");
        defs.AddMacro("SELF", "", 0, 'L', 'N', "", "Custom", mkComposite, {}, "a%SELF,L,1%b");
        defs.AddMacro("PING", "", 10, 'L', 'N', "", "Custom", mkComposite, {}, "<%PONG,T%>");
        defs.AddMacro("PONG", "", 10, 'L', 'N', "", "Custom", mkComposite, {}, "(%PING,T%)");
        defs.AddMacro("GN", "", 6, 'R', 'U', "", "Custom", mkComposite, {}, "group %GN%");
        defs.AddMacro("Q", "", 0, 'T', 'N', "", "Custom", mkComposite, {}, "%%Q%%");
        defs.AddMacro("LISTED", "", 0, 'L', 'N', "", "Custom", mkComposite, {}, "[%N%|%FC,T%]");
        defs.AddMacro("ODD", "", 12, 'l', 'x', "", "Custom", mkComposite, {}, "%T,T%");
        defs.AddMacro("ECHO", "", 20, 'L', 'N', "", "Test", mkFile,
                      [](const TMPEGAudio& r, std::string& v) { v.assign(r.Data.Album.View()); }, "");
        // A file item carrying a list item's name: the list value shows
        // through only where the file value equals the item as written.
        defs.AddMacro("FC", "", 6, 'R', 'N', "", "Test", mkFile,
                      [](const TMPEGAudio& r, std::string& v) { v.assign(r.Data.Album.View()); }, "");
        defs.AddMacro("RAW", "", 8, 'R', 'C', "", "Test", mkFile,
                      [](const TMPEGAudio&, std::string& v) { v.assign(std::string("  ab cd\0ef  ", 12)); }, "");
        defs.AddMacro("NOEVAL", "", 3, 'R', 'N', "", "Test", mkFile, {}, "");

        records.push_back(TaggedRecord("/music/Dancing Queen.mp3", "ABBA", "dancing queen (live)"));
        records.back().Data.Duration = 231;
        records.back().Data.Album = "%ECHO,T%";
        records.push_back(UntaggedRecord("C:\\Lists\\mp3\\Abba - SOS.mp3"));
        records.back().Data.Duration = 4500;
        records.back().Data.FileSize = 5000000;
        records.back().Data.Album = "%FC,T%";
        records.push_back(TaggedRecord("D:\\Music\\x.mp3", "  the who ", ""));
        records.back().Data.Album = "%fc,t%";
        records.back().Data.Comment = std::string(" a\0b  ", 6);  // a tag text with a zero byte

        context.FileCount = 12345;
        context.ArtistCount = 7;
        context.GroupNo = 2;
        context.GroupFileCount = 4321;
        context.GroupDuration = 3725;
        context.GroupLength = 2560;
        context.DurationSum = 360000;
        context.LengthSum = 5000000;
        context.OutputDoc = "C:\\Lists\\abba.htm";
        context.TemplateName = "Song list";
    }

    std::vector<TMPEGAudio> records;
    TListMacroContext context;
};

// One compiled style serves every record in turn, as in a document.
TEST_P(CompiledStyleTest, FileLevelGivesThePlainExpansion)
{
    TCompiledStyle compiled = TCompiledStyle::ForRecord(GetParam().style, defs);
    for (const TMPEGAudio& record : records) {
        SCOPED_TRACE(record.FileName());
        std::string out = "kept:";
        compiled.AppendText(out, record);
        EXPECT_EQ(out, "kept:" + defs.ExpandText(GetParam().style, record));
    }
}

TEST_P(CompiledStyleTest, RunContextGivesThePlainExpansion)
{
    TCompiledStyle compiled = TCompiledStyle::ForRun(GetParam().style, defs);
    for (const TMPEGAudio& record : records) {
        SCOPED_TRACE(record.FileName());
        context.CurrentFile = &record;
        ++context.FileNo;
        ++context.GroupFileNo;
        std::string out = "kept:";
        compiled.AppendRunText(out, context);
        EXPECT_EQ(out, "kept:" + ExpandRunText(GetParam().style, context, defs));
    }
    context.CurrentFile = nullptr; // the blank record
    std::string out;
    compiled.AppendRunText(out, context);
    EXPECT_EQ(out, ExpandRunText(GetParam().style, context, defs));
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Empty", ""}, CompiledCase{"PlainText", "no items at all"},
                      CompiledCase{"PercentItem", "100%% sure %%%%"},
                      CompiledCase{"UnclosedAlone", "%"},
                      CompiledCase{"UnclosedAfterItems", "<%FN,T%> and %T,T"},
                      CompiledCase{"ItemsBackToBack", "%A%%T%%D%"},
                      CompiledCase{"SixFields", "%FN,L,5,*,U,extra%"},
                      CompiledCase{"BlanksInsideName", "%File Name%|% FN ,t%"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    Options, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Alignments", "%FN%|%FN,T%|%FN,L%|%FN,L,7%|%FN,R,7%|%FN,C,21,*%"},
                      CompiledCase{"Lengths", "%D%|%D,L,0%|%D,R,5,0%|%D,,5%|%FN,L,-5%|%FN,L,abc%|%D,R,+4%"},
                      CompiledCase{"BadAlignment", "%FN,X,9%|%D,9%"},
                      CompiledCase{"Capitalisation", "%T,T,,,C%|%T,t,,,f%|%T,T,,,U%|%A,L,12,.,l%|%T,,,,C%"},
                      CompiledCase{"BlanksAroundOptions", "% T , l , 40 , . , u %"},
                      CompiledCase{"HugeLength", "%D,R,2000000000%"},
                      CompiledCase{"TrimmedRawValue", "%RAW%|%RAW,T%|%RAW,C,9,*,U%|%RAW,R,1%"},
                      CompiledCase{"NoEvaluator", "%NOEVAL%|%NOEVAL,T%"},
                      CompiledCase{"TextsOfTheRecord", "%FN%|%FP,T%|%VL%|%T%|%ET,T%|%GT,R,8%|%A,T%|%EA%|%GA,C,40,-%"
                                                       "|%ALB%|%Y,T%|%CMNT%|%G%|%G,T,,,U%|%A,T,,,C%|%FN,L,3%"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    ExpanderItems, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Characters", "%65%|%0%|%300%|%1.5%|%99999999999%|%.%|%65,R,3,_%"},
                      CompiledCase{"LineItems", "a%NL%b%nl,L,5,x%c%#%d%SoftNewLine,R,3%e%TAB,R,4,.%f%tb%"},
                      CompiledCase{"Placeholder", "%nnn%|%NNN,L,30,-%"},
                      CompiledCase{"SystemItem", "%PV%|%PV,R,20%"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    UnknownAndListItems, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Unknown", "%Foo%|%Foo,R,6%|%Foo,,,,U%|% Foo ,c,9,#%"},
                      CompiledCase{"Counters", "%N%|%N,L%|%No,R,3,0%|%GN,T%|%GFN%|%GFC,T%|%AC%|%GC%"},
                      CompiledCase{"Sums", "%GDF%|%GDM,T%|%GLK,T%|%GLKC%|%DSF,T%|%LKS,T%|%LMS%|%LSC%"},
                      CompiledCase{"Document", "%OD,T%|%OP,T%|%TN%|%FPR,T%|%FPR%"},
                      CompiledCase{"FileItemNamedLikeListItem", "%FC%|%FC,T%|%fc,t%|%fc,R,9,0%|%FileCount%"},
                      CompiledCase{"FileValueEqualToItem", "%ECHO%|%ECHO,T%"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    Composites, CompiledStyleTest,
    ::testing::Values(CompiledCase{"BuiltIn", "%FPN%|%GAT,T%|%FPN,L,10%|%GAT,C,60,=,U%"},
                      CompiledCase{"UserMacro", "%AT%|%ArtistTitle,T,,,U%|%at,r,5%"},
                      CompiledCase{"NamesItself", "%SELF%|%SELF,T%"},
                      CompiledCase{"Loop", "%PING%|%PONG,T%"},
                      CompiledCase{"HidesListItem", "%GN%|%GN,T%|%GroupNo%"},
                      CompiledCase{"GivesItsOwnItemText", "%Q%|%Q,R,4%"},
                      CompiledCase{"ListItemsInside", "%LISTED%"},
                      CompiledCase{"UnmatchedDefaultLetters", "%ODD%|%ODD,L,3%"}),
    PrintCase);

// A definition bound anew gives its new value, never the text it gave before.
TEST_F(MacroTest, ReboundDefinitionLeavesItsTextBehind)
{
    const TMPEGAudio record = TaggedRecord("/music/x.mp3", "ABBA", "SOS");
    defs.Rebind(defs.FindMacro("Title"), [](const TMPEGAudio&, std::string& v) { v.assign("rebound"); }, 30);
    std::string out;
    TCompiledStyle::ForRecord("%T,T%", defs).AppendText(out, record);
    EXPECT_EQ(out, "rebound");
}

TEST_F(MacroTest, EmptyMeansAnEmptyStyleNotAnEmptyExpansion)
{
    EXPECT_TRUE(TCompiledStyle::ForRun("", defs).Empty());
    EXPECT_FALSE(TCompiledStyle::ForRun("%#%", defs).Empty());
}

} // namespace
