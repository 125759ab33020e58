/*
 * Checks how templates are sorted by name and kept in numbered INI sections. Small helpers build
 * records, a TTemplateStore holds them in order, and a TBINIFile, mostly built from text, takes
 * the sections, so a result can be compared as text or read back into a second store. Position
 * decides the section: the record at index 0 goes to Template0. The comment tests need a fixed
 * order of calls: read first, so that each record picks up its comment lines, then edit, sort or
 * delete, then write into the same ini.
 */
#include "templates/TemplateStore.h"

#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Fills in only the name and the extension; the rest keeps the values of a new record, whose group
// and sort styles are empty. The tag doubles as a mark that tells records with equal names apart.
TemplateRecord Named(const std::string& name, const std::string& tag = "")
{
    TemplateRecord record;
    record.Name = name;
    record.Extension = tag;
    return record;
}

std::vector<std::string> Names(const TTemplateStore& store)
{
    std::vector<std::string> names;
    for (int i = 0; i < store.Count(); ++i)
        names.push_back(store[i].Name);
    return names;
}

// A template with every field set to something other than its new value.
TemplateRecord FullTemplate()
{
    TemplateRecord r;
    r.Name = "Songs";
    r.Extension = "index.html";
    r.IncludeHeaderAndFooter = true;
    r.SortData = true;
    r.SortDataStyle = "%Album%%Track%";
    r.SortDescending = true;
    r.GroupData = true;
    // Has no blanks at its ends because reading trims this style; " %Album%" would come back
    // different and break the full comparison.
    r.GroupDataStyle = "%Album%";
    r.RunProgram = true;
    r.HeaderFile = "/home/me/head.html";
    r.FooterFile = "foot.html";
    r.HeaderStyle = "<table>";
    r.GroupHeaderStyle = "<tr><th>%Album%</th></tr>";
    // 180 letters plus the 18 characters of "%Artist% - %Title%" make 198. That is more than one
    // key takes, so the writer splits the text into BodyStyle1 and BodyStyle2, and the reader has
    // to join them again without a gap.
    r.BodyStyle = std::string(180, 'b') + "%Artist% - %Title%";
    r.GroupFooterStyle = "<tr/>";
    r.FooterStyle = "</table>";
    r.ProgramFile = "firefox";
    r.ProgramStyle = "%OutputDoc%";
    r.ValueEscaping = EscapeCsvField;
    return r;
}

// ---------------------------------------------------------------- order

struct CompareCase {
    const char* name;
    std::string a, b;
    int sign;
};

class TemplateNameOrder : public testing::TestWithParam<CompareCase> {};

TEST_P(TemplateNameOrder, ComparesInUpperCaseByUnsignedBytes)
{
    const CompareCase& c = GetParam();
    int result = CompareTemplateNames(Named(c.a), Named(c.b));
    // Only the sign of the result is fixed, not its size. The two comparisons reduce it: 32 gives
    // 1 - 0 = 1, -7 gives 0 - 1 = -1, and 0 stays 0.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    int reverse = CompareTemplateNames(Named(c.b), Named(c.a));
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
}

// Case is folded for ASCII letters alone, and bytes count as unsigned. Byte E9 is 233, so it sorts
// behind 'Z' at 90; as a signed char it would be -23 and come first. E9 against C9 is 233 against
// 201: the two are not folded together, although they are one letter in Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateNameOrder,
    testing::Values(CompareCase{"CaseIgnored", "Alpha", "aLPHA", 0}, CompareCase{"Equal", "x", "x", 0},
                    CompareCase{"PrefixFirst", "Alpha", "alpha2", -1}, CompareCase{"EmptyFirst", "", "a", -1},
                    CompareCase{"Letters", "beta", "Alpha", 1},
                    // '_' lies between 'Z' and 'a': compared as upper case, "a" comes first.
                    CompareCase{"UpperCaseDecidesUnderscore", "a", "_", -1},
                    CompareCase{"HighBytesAfterAscii", "\xE9t\xE9", "zulu", 1},
                    CompareCase{"NonAsciiCaseKept", "\xE9", "\xC9", 1}),
    [](const testing::TestParamInfo<CompareCase>& row) { return row.param.name; });

TEST(SortTemplates, ListsAlphaAlpha2Beta)
{
    TTemplateStore store;
    for (const char* name : {"beta", "Alpha", "alpha2"})
        store.Add(std::make_unique<TemplateRecord>(Named(name)));
    SortTemplates(store);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Alpha", "alpha2", "beta"}));
}

TEST(SortTemplates, EqualNamesEndWhereThePartitioningLeavesThem)
{
    // Three equal names: the first and last are swapped around the middle
    // pivot, so the order is the reverse of a stable sort's.
    TTemplateStore store;
    store.Add(std::make_unique<TemplateRecord>(Named("Rock", "1")));
    store.Add(std::make_unique<TemplateRecord>(Named("ROCK", "2")));
    store.Add(std::make_unique<TemplateRecord>(Named("rock", "3")));
    SortTemplates(store);
    EXPECT_EQ(store[0].Extension, "3");
    EXPECT_EQ(store[1].Extension, "2");
    EXPECT_EQ(store[2].Extension, "1");
}

TEST(SortTemplates, SortsManyNamesWithoutLosingAny)
{
    std::mt19937 random(7);
    TTemplateStore store;
    std::vector<std::string> expected;
    for (int i = 0; i < 1500; ++i) {
        // Three picks from five characters allow 5 * 5 * 5 = 125 different names, so 1500 records
        // are bound to hold many duplicates. The remainder by 5 keeps the index within 0 to 4,
        // short of the literal's closing zero.
        std::string name;
        for (int k = 0; k < 3; ++k)
            name += "aBc_Z"[random() % 5];
        expected.push_back(name);
        store.Add(std::make_unique<TemplateRecord>(Named(name)));
    }
    SortTemplates(store);
    std::vector<std::string> names = Names(store);
    // This check has to come before the std::sort below, which replaces the order under test.
    // std::is_sorted accepts equal neighbours, as it only objects to an element that ranks below
    // the one before it.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareTemplateNames(Named(a), Named(b)) < 0;
    }));
    // Sorted by plain bytes on both sides, the lists compare as multisets: a lost, doubled or
    // altered name makes them differ, whatever order SortTemplates chose.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// ---------------------------------------------------------------- sections

TEST(TemplateSections, NewTemplateWritesOnlyTheAlwaysKeys)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    TemplateRecord record = Named("Plain", ".txt");
    WriteTemplateSection(ini, "Template0", record);
    // RunProgram, HeaderFile and the like are left out while they hold nothing, but the group and
    // sort keys are written each time. Their styles get one extra blank before the closing quote,
    // so an empty style becomes a quoted blank. The key is then present, and the reader does not
    // put in the default.
    EXPECT_EQ(ini.Text(), "[Template0]\nName=Plain\nExtension=.txt\nGroupData=0\nGroupDataStyle1=\" \"\n"
                          "SortData=0\nSortDataStyle1=\" \"\nSortDescending=0\n");
}

TEST(TemplateSections, FullTemplateWritesEveryKeyInTableOrder)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    WriteTemplateSection(ini, "Template0", FullTemplate());
    EXPECT_EQ(ini.ReadSection("Template0"),
              (std::vector<std::string>{"Name", "Extension", "IncludeHeaderAndFooter", "GroupData", "GroupDataStyle1",
                                        "SortData", "SortDataStyle1", "SortDescending", "RunProgram", "HeaderFile",
                                        "FooterFile", "HeaderStyle1", "GroupHeaderStyle1", "BodyStyle1", "BodyStyle2",
                                        "GroupFooterStyle1", "FooterStyle1", "ProgramFile", "ProgramStyle1",
                                        "ValueEscaping"}));
}

TEST(TemplateSections, EveryFieldReadsBack)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    WriteTemplateSection(ini, "Template0", FullTemplate());
    TemplateRecord read;
    ASSERT_TRUE(ReadTemplateSection(ini, "Template0", read));
    EXPECT_EQ(read, FullTemplate());
}

TEST(TemplateSections, PlainTextsKeepTheirEndBlanks)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    // Blanks at the start and the end are part of these values. An INI reader that trims after the
    // equals sign would lose them, so the written text has to mark where a value begins and ends.
    TemplateRecord record = Named(" Rock ", " .htm");
    record.HeaderFile = "/music/head.txt ";
    record.ProgramFile = "'quoted'";
    WriteTemplateSection(ini, "Template0", record);
    TemplateRecord read;
    ASSERT_TRUE(ReadTemplateSection(ini, "Template0", read));
    EXPECT_EQ(read.Name, " Rock ");
    EXPECT_EQ(read.Extension, " .htm");
    EXPECT_EQ(read.HeaderFile, "/music/head.txt ");
    EXPECT_EQ(read.ProgramFile, "'quoted'");
}

TEST(TemplateSections, MissingStylesTakeTheirDefaultsAndEmptyOnesStayEmpty)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Template0]\nName=Bare\n");
    TemplateRecord bare;
    ASSERT_TRUE(ReadTemplateSection(ini, "Template0", bare));
    // These defaults come from the reader, not from the record: a new record has empty styles.
    // GroupData stays false, so the default style alone does not switch grouping on.
    EXPECT_EQ(bare.GroupDataStyle, "%Artist%");
    EXPECT_EQ(bare.SortDataStyle, "%Artist%%Title%");
    EXPECT_EQ(bare.Extension, "");
    EXPECT_FALSE(bare.GroupData);

    TemplateRecord empty = Named("Empty", ".out");
    WriteTemplateSection(ini, "Template1", empty);
    TemplateRecord read;
    ASSERT_TRUE(ReadTemplateSection(ini, "Template1", read));
    EXPECT_EQ(read.GroupDataStyle, "");
    EXPECT_EQ(read.SortDataStyle, "");
}

TEST(TemplateSections, ValueEscapingReadsOnlyItsChoices)
{
    // An absent key, a number outside 0 to 3 and text that is no number all read as EscapeNone.
    // The section is still accepted, so one bad value does not cost the whole template.
    const struct {
        const char* line;
        int expected;
    } rows[] = {{"", EscapeNone}, {"ValueEscaping=0\n", EscapeNone}, {"ValueEscaping=1\n", EscapeHtml},
                {"ValueEscaping=2\n", EscapeCsvField}, {"ValueEscaping=3\n", EscapeJson}, {"ValueEscaping=4\n", EscapeNone},
                {"ValueEscaping=-1\n", EscapeNone}, {"ValueEscaping=html\n", EscapeNone}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const TBINIFile ini = TBINIFile::FromText("x.ini", std::string("[Template0]\nName=T\n") + row.line);
        TemplateRecord read;
        ASSERT_TRUE(ReadTemplateSection(ini, "Template0", read));
        EXPECT_EQ(read.ValueEscaping, row.expected);
    }
}

TEST(TemplateSections, EscapeIsWrittenOnlyWhenItEscapes)
{
    for (const int escaping : {EscapeNone, EscapeHtml, EscapeCsvField}) {
        TBINIFile ini = TBINIFile::FromText("x.ini", "");
        TemplateRecord record = Named("T", ".csv");
        record.ValueEscaping = escaping;
        WriteTemplateSection(ini, "Template0", record);
        // The fallback text shows whether the key exists at all. EscapeNone writes no key, which
        // the reader takes as EscapeNone again; the other two are stored as their number.
        EXPECT_EQ(ini.ReadString("Template0", "ValueEscaping", "absent"),
                  escaping == EscapeNone ? "absent" : std::to_string(escaping));
    }
}

TEST(TemplateSections, GroupStyleLosesItsEndBlanks)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    TemplateRecord record = Named("Albums");
    record.GroupDataStyle = "  %Album%  ";
    WriteTemplateSection(ini, "Template0", record);
    // The file keeps the blanks: two in front, and three behind, the style's own two plus the one
    // the writer adds. They are lost on reading, which trims both ends.
    EXPECT_NE(ini.Text().find("GroupDataStyle1=\"  %Album%   \"\n"), std::string::npos);
    TemplateRecord read;
    ASSERT_TRUE(ReadTemplateSection(ini, "Template0", read));
    EXPECT_EQ(read.GroupDataStyle, "%Album%");
}

TEST(TemplateSections, SectionsAfterAGapAreNotRead)
{
    // Reading counts up from Template0 and stops at the first number without a usable name,
    // whatever the order in the file. Template2 exists but its name is empty, so the count ends at
    // 2 and Template3 is not reached.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[Template0]\nName=A\n[Template1]\nName=B\n[Template3]\nName=D\n[Template2]\nName=\n");
    TTemplateStore store;
    EXPECT_EQ(ReadTemplateSections(ini, store), 2);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"A", "B"}));
}

TEST(TemplateSections, RewriteReplacesEveryEarlierTemplateSection)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Window]\nMainWidth=700\n");
    TTemplateStore five;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        TemplateRecord r = Named(name);
        r.RunProgram = true;
        five.Add(std::make_unique<TemplateRecord>(r));
    }
    WriteTemplateSections(ini, five);
    // Selected is not among the keys the writer produces. It has to go too, which shows that the
    // section is replaced as a whole and not key by key.
    ini.WriteBool("Template1", "Selected", true);

    TTemplateStore two;
    two.Add(std::make_unique<TemplateRecord>(Named("X")));
    two.Add(std::make_unique<TemplateRecord>(Named("Y")));
    WriteTemplateSections(ini, two);
    // Going from five templates to two must also remove Template2 to Template4; otherwise the
    // reader, which counts up until a number is missing, would load them again.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Window", "Template0", "Template1"}));
    EXPECT_FALSE(ini.ValueExists("Template1", "Selected"));
    EXPECT_FALSE(ini.ValueExists("Template1", "RunProgram"));
    EXPECT_EQ(ini.ReadInteger("Window", "MainWidth", 0), 700);
}

// A merged file holds a template section twice: a deleted template must not
// come back from the second block.
TEST(TemplateSections, RewriteErasesDuplicatedSectionsInAnyCase)
{
    // Section names match without regard to case. If only the first Template1 block were erased,
    // template1 would take its place, and Ghost would be read as the second template.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[Template0]\nName=A\n[Template1]\nName=B\n[template1]\nName=Ghost\n[TEMPLATE0]\nName=Old\n");
    TTemplateStore one;
    one.Add(std::make_unique<TemplateRecord>(Named("A")));
    WriteTemplateSections(ini, one);
    TTemplateStore reread;
    ReadTemplateSections(TBINIFile::FromText("x.ini", ini.Text()), reread);
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Template0"}));
}

TEST(TemplateSections, Of5000TemplatesAllAreWrittenAndRead)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Template4999]\nName=old\nRunProgram=1\n");
    TTemplateStore store;
    for (int i = 0; i < 5000; ++i)
        store.Add(std::make_unique<TemplateRecord>(Named("T" + std::to_string(i))));
    WriteTemplateSections(ini, store);
    EXPECT_EQ(ini.ReadString("Template4999", "Name", ""), "T4999");
    EXPECT_FALSE(ini.ValueExists("Template4999", "RunProgram"));

    TTemplateStore read;
    ASSERT_EQ(ReadTemplateSections(TBINIFile::FromText("x.ini", ini.Text()), read), 5000);
    EXPECT_EQ(read[4999].Name, "T4999");
    // Written again as read, the file stays the same.
    const std::string text = ini.Text();
    WriteTemplateSections(ini, read);
    EXPECT_EQ(ini.Text(), text);
}

TEST(UpdateIniFileOrWarn, WarnsOnceWhenTheFileIsReadOnly)
{
    TempDir dir;
    std::string name = dir.Write("Tracklor.ini", "[Template0]\nName=A\n");
    // Read permission alone lets the constructor load the file and makes the later write fail. A
    // process running as root is normally not held back by these bits, so the test needs an
    // ordinary user.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read);
    TBINIFile ini(name);
    ini.WriteString("Template0", "Name", "B");
    ScriptedMessages messages;
    EXPECT_FALSE(UpdateIniFileOrWarn(ini));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::OK);
    EXPECT_EQ(messages.Shown()[0].text, "Error writing INI file. Changes will not be saved.\r\n\r\nFile: \"" + name +
                                            "\"\r\nReason: Permission denied");
    EXPECT_EQ(ReadWholeFile(name), "[Template0]\nName=A\n");
}

} // namespace

// ------------------------------------------ comments above template sections

namespace {
// Comment and blank lines in front of a section header belong to that section: "; the end" goes
// with Tail, not with Gamma. The template sections leave out keys such as GroupData, so a
// rewritten section shows by its added keys.
const char* const CommentedTemplates =
    "; settings\n"
    "\n"
    "[Mine]\n"
    "Key=1\n"
    "\n"
    "; Alpha writes HTML\n"
    "[Template0]\n"
    "Name=Alpha\n"
    "BodyStyle1=\"%Artist%\"\n"
    "\n"
    "; Beta writes CSV,\n"
    "; one row per song\n"
    "[Template1]\n"
    "Name=Beta\n"
    "Extension=.csv\n"
    "\n"
    "; Gamma\n"
    "[Template2]\n"
    "Name=Gamma\n"
    "\n"
    "; the end\n"
    "[Tail]\n"
    "Z=1\n";
} // namespace

TEST(TemplateComments, UnchangedTemplatesLeaveTheFileAsItWas)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", CommentedTemplates);
    TTemplateStore store;
    ASSERT_EQ(ReadTemplateSections(ini, store), 3);
    // None of the records differs from its section, so the writer must leave them alone. Writing
    // them anew would add GroupData=0 and the other missing keys.
    WriteTemplateSections(ini, store);
    EXPECT_EQ(ini.Text(), CommentedTemplates);
}

TEST(TemplateComments, FollowTheirTemplateWhereverTheSortPutsIt)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", CommentedTemplates);
    TTemplateStore store;
    ReadTemplateSections(ini, store);
    store[0].Name = "Zeta";  // Alpha renamed: it sorts last
    SortTemplates(store);
    WriteTemplateSections(ini, store);
    // Every section now holds another template, so each is written anew.
    const std::string Defaults = "GroupData=0\nGroupDataStyle1=\"%Artist% \"\nSortData=0\n"
                                 "SortDataStyle1=\"%Artist%%Title% \"\nSortDescending=0\n";
    // Sorting gives Beta, Gamma, Zeta, so Alpha's comment moves from Template0 to Template2 while
    // the opening and Tail stay put. The sections had no group or sort styles, so the reader
    // filled in its defaults, and the rewrite puts those down with the extra blank. BodyStyle1
    // gets no such blank.
    EXPECT_EQ(ini.Text(),
              std::string("; settings\n")+
              "\n"
              "[Mine]\n"
              "Key=1\n"
              "\n"
              "; Beta writes CSV,\n"
              "; one row per song\n"
              "[Template0]\n"
              "Name=Beta\n"
              "Extension=.csv\n"
              + Defaults +
              "\n"
              "; Gamma\n"
              "[Template1]\n"
              "Name=Gamma\n"
              "Extension=\n"
              + Defaults +
              "\n"
              "; Alpha writes HTML\n"
              "[Template2]\n"
              "Name=Zeta\n"
              "Extension=\n"
              + Defaults +
              "BodyStyle1=\"%Artist%\"\n"
              "\n"
              "; the end\n"
              "[Tail]\n"
              "Z=1\n");
}

TEST(TemplateComments, ADeletedTemplateTakesItsCommentWithIt)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", CommentedTemplates);
    TTemplateStore store;
    ReadTemplateSections(ini, store);
    // Moves Gamma up to index 1, so it is written to Template1 and Template2 has to disappear.
    store.Delete(1);  // Beta
    WriteTemplateSections(ini, store);
    const std::string text = ini.Text();
    EXPECT_EQ(text.find("Beta"), std::string::npos) << text;
    EXPECT_EQ(text.find("; one row per song"), std::string::npos) << text;
    for (const char* kept : {"; settings", "; Alpha writes HTML", "; Gamma", "; the end\n[Tail]"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    EXPECT_FALSE(ini.SectionExists("Template2"));
}

// A comment inside a section travels with its template, above the same key,
// whatever section a save writes the template into; a template whose
// section held another's comment does not keep it.
TEST(TemplateComments, InsideASectionFollowTheirTemplate)
{
    // Two positions are covered: a comment between two keys and one right below the header.
    // Sorting swaps the templates, so each comment has to change sections while keeping its place
    // in front of the same key.
    const std::string text = "[Template0]\n"
                             "Name=Zeta\n"
                             "; Zeta note: body style made by hand\n"
                             "BodyStyle1=\"%Title%\"\n"
                             "[Template1]\n"
                             "; Alpha's first line\n"
                             "Name=Alpha\n"
                             "[Misc]\n"
                             "X=1\n";
    TBINIFile ini = TBINIFile::FromText("x.ini", text);
    TTemplateStore store;
    ASSERT_EQ(ReadTemplateSections(ini, store), 2);
    SortTemplates(store);
    ASSERT_EQ(store[0].Name, "Alpha");
    WriteTemplateSections(ini, store);

    TTemplateStore again;
    ASSERT_EQ(ReadTemplateSections(ini, again), 2);
    EXPECT_EQ(again[0].Name, "Alpha");
    // An inside line is kept together with the key it stands above. That pair is enough to put it
    // back into whatever section the template is written to.
    EXPECT_EQ(again[0].LinesInside, (std::vector<TBINIFile::TInsideLine>{{"; Alpha's first line", "Name"}}));
    EXPECT_EQ(again[1].Name, "Zeta");
    EXPECT_EQ(again[1].LinesInside,
              (std::vector<TBINIFile::TInsideLine>{{"; Zeta note: body style made by hand", "BodyStyle1"}}));
    const std::string written = ini.Text();
    const std::size_t zeta = written.find("Name=Zeta");
    const std::size_t note = written.find("; Zeta note");
    ASSERT_NE(note, std::string::npos) << written;
    EXPECT_GT(note, zeta) << written;
    EXPECT_LT(note, written.find("BodyStyle1", zeta)) << written;
    EXPECT_EQ(written.find("; Zeta note", note + 1), std::string::npos) << written;
    // Written once more unchanged, the file stays as it is.
    WriteTemplateSections(ini, again);
    EXPECT_EQ(ini.Text(), written);
}

// A template whose lines above hold blank lines keeps all of them when a
// save writes it into the file's first section, where the lines up to the
// first blank one are the file's opening: with an opening comment and
// without one (an exchange file that begins with its first template).
TEST(TemplateComments, WithBlankLinesFollowTheirTemplateIntoTheFirstSection)
{
    using Lines = std::vector<std::string>;
    // In the first section the blank line in the middle could pass for the end of the opening, and
    // Zeta would be left with the second paragraph alone.
    const Lines zetaAbove = {"; Zeta: body style made by hand,", "; for the web page", "",
                             "; second paragraph"};
    for (const std::string opening : {"", "; my templates\n\n"}) {
        SCOPED_TRACE(opening);
        const std::string text = opening + "; Zulu\n"
                                           "[Template0]\n"
                                           "Name=Zulu\n"
                                           "\n"
                                           "; Zeta: body style made by hand,\n"
                                           "; for the web page\n"
                                           "\n"
                                           "; second paragraph\n"
                                           "[Template1]\n"
                                           "Name=Zeta\n"
                                           "BodyStyle1=\"%Title%\"\n";
        TBINIFile ini = TBINIFile::FromText("x.tlt", text);
        TTemplateStore store;
        ASSERT_EQ(ReadTemplateSections(ini, store), 2);
        ASSERT_EQ(store[1].LinesAbove, (Lines{"", "; Zeta: body style made by hand,", "; for the web page", "",
                                              "; second paragraph"}));
        store[1].LinesAbove = zetaAbove;  // as a comment edited in the program would be
        SortTemplates(store);
        ASSERT_EQ(Names(store), (Lines{"Zeta", "Zulu"}));
        WriteTemplateSections(ini, store);
        const std::string written = ini.Text();
        EXPECT_TRUE(written.starts_with(opening)) << written;

        TTemplateStore again;
        ASSERT_EQ(ReadTemplateSections(TBINIFile::FromText("x.tlt", written), again), 2);
        EXPECT_EQ(again[0].LinesAbove, zetaAbove) << written;
        EXPECT_EQ(again[1].LinesAbove, (Lines{"; Zulu"})) << written;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(again[i], store[i]) << i << "\n" << written;
        // Written once more as read, the file stays as it is.
        WriteTemplateSections(ini, again);
        EXPECT_EQ(ini.Text(), written);

        // Zeta deleted: its lines go with it, the opening stays.
        again.Delete(0);
        WriteTemplateSections(ini, again);
        const std::string without = ini.Text();
        EXPECT_EQ(without, opening + "; Zulu\n[Template0]\nName=Zulu\nExtension=\nGroupData=0\n"
                                     "GroupDataStyle1=\"%Artist% \"\nSortData=0\n"
                                     "SortDataStyle1=\"%Artist%%Title% \"\nSortDescending=0\n");
    }
}

// A section that a save gives to another template loses the comment lines
// inside it: they went with their template, and would otherwise stand behind
// the new keys, above the next section.
TEST(TemplateComments, InsideARewrittenSectionDoNotStayBehind)
{
    // The two comments in Template1 have different owners. "; Alpha note" stands above a key and
    // belongs to the template; "; about Misc" follows the last key and belongs to the next
    // section.
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Template0]\n"
                                                 "Name=Zulu\n"
                                                 "[Template1]\n"
                                                 "Name=Alpha\n"
                                                 "; Alpha note\n"
                                                 "BodyStyle1=\"%Title%\"\n"
                                                 "; about Misc\n"
                                                 "[Misc]\n"
                                                 "X=1\n");
    TTemplateStore store;
    ASSERT_EQ(ReadTemplateSections(ini, store), 2);
    SortTemplates(store);
    WriteTemplateSections(ini, store);
    const std::string written = ini.Text();
    const std::size_t note = written.find("; Alpha note\nBodyStyle1=");
    ASSERT_NE(note, std::string::npos) << written;
    EXPECT_LT(note, written.find("[Template1]")) << written;
    EXPECT_EQ(written.find("; Alpha note", note + 1), std::string::npos) << written;
    // A note left behind in the rewritten section would turn up in this list, ahead of Misc's own
    // line.
    EXPECT_EQ(ini.LinesAbove("Misc"), (std::vector<std::string>{"; about Misc"}));
}

// A deleted template whose section came first makes the next one the file's
// first section: the lines above that template, blank ones included, stay
// its own there.
TEST(TemplateComments, AboveATemplateThatADeleteMakesTheFirstSection)
{
    // The sections stand in reverse, but reading goes by number, so Alpha is store[0] although its
    // section comes second in the file.
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Template1]\n"
                                                 "Name=Beta\n"
                                                 "\n"
                                                 "; about Alpha\n"
                                                 "[Template0]\n"
                                                 "Name=Alpha\n");
    TTemplateStore store;
    ASSERT_EQ(ReadTemplateSections(ini, store), 2);
    ASSERT_EQ(store[0].LinesAbove, (std::vector<std::string>{"", "; about Alpha"}));
    // Removes Beta, whose section opens the file. Template0 then comes first, and the blank line
    // above its comment must not be taken for the end of an opening.
    store.Delete(1);
    WriteTemplateSections(ini, store);
    TTemplateStore again;
    ASSERT_EQ(ReadTemplateSections(TBINIFile::FromText("x.ini", ini.Text()), again), 1);
    EXPECT_EQ(again[0], store[0]) << ini.Text();
}
