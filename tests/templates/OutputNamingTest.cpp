/*
 * Pins down how OutputFileChange derives the output file name from three things: the template's
 * Extension spec, the name already in the window and the focused input row. It also checks how the
 * same call sets the Generate, Export and RunMenu flags. Each test fills a plain window state,
 * makes the call and reads the results back from that state, so no real window is needed. The
 * naming rules and the flags are tables run through parameterized tests, while special situations
 * have tests of their own. The last test calls ChangeOutputExtension directly.
 */
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// A row of the naming table. The input selection counts only when focusedInput is not empty:
// without it the window gets no input rows at all, and inputSelected is ignored.
struct NamingCase {
    const char* name;
    std::string outputFile;
    std::string spec;
    bool reset;
    bool inputSelected;
    std::string focusedInput;  // empty: no focused input row
    std::string expected;
};

class OutputNamingExamples : public ::testing::TestWithParam<NamingCase> {};

TEST_P(OutputNamingExamples, FollowTheTemplate)
{
    const NamingCase& c = GetParam();
    TemplateRecord tmplt;
    tmplt.Extension = c.spec;
    TPlainWindowState window;
    // The window state holds a pointer to the record, so tmplt is declared first and outlives it.
    // The template is selected in every row of the table, which makes its own spec apply and not
    // the ".out" used without a selection.
    window.Templates = {{&tmplt, true}};
    window.TemplateRow = 0;
    // Leaving Inputs and InputRow at their defaults is how a row of the table says that no input
    // is focused.
    if (!c.focusedInput.empty()) {
        window.Inputs = {{c.focusedInput, c.inputSelected}};
        window.InputRow = 0;
    }
    window.OutputFile = c.outputFile;

    OutputFileChange(window, 0, c.reset);

    EXPECT_EQ(window.OutputFile, c.expected);
}

// The form of the spec decides how much of the name changes. For "/music/list.txt", ".htm" changes
// the extension and gives "/music/list.htm", "index.html" changes the part after the last
// separator and gives "/music/index.html", and "/web/songs.htm" replaces the whole name. An empty
// or blank name, or a reset, starts from the focused input instead; an empty or blank name is
// cleared if that input is not selected. A name that begins with a dot and has no folder ends up
// empty, but "/music/.list" becomes "/music/.htm". GoogleTest needs the case names unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, OutputNamingExamples,
    ::testing::Values(
        NamingCase{"ExtensionReplaced", "/music/list.txt", ".htm", false, true, "/music/a.mp3", "/music/list.htm"},
        NamingCase{"WindowsExtensionReplaced", "C:\\Music\\list.txt", ".htm", false, true, "C:\\Music\\a.mp3",
                   "C:\\Music\\list.htm"},
        NamingCase{"EmptyNameTakesFocusedInput", "", ".htm", false, true, "/music/song.mp3", "/music/song.htm"},
        NamingCase{"BlankNameTakesFocusedInput", "   ", ".htm", false, true, "/music/song.mp3", "/music/song.htm"},
        NamingCase{"EmptyNameWithoutSelectedInput", "", ".htm", false, false, "/music/song.mp3", ""},
        NamingCase{"EmptyNameWithoutInputRow", "", ".htm", false, false, "", ""},
        NamingCase{"FileNameReplacesFilePart", "/music/list.txt", "index.html", false, true, "/m/a.mp3",
                   "/music/index.html"},
        NamingCase{"WindowsFileNameReplacesFilePart", "C:\\Music\\list.txt", "index.html", false, true, "/m/a.mp3",
                   "C:\\Music\\index.html"},
        NamingCase{"FileNameAlone", "", "index.html", false, true, "/m/a.mp3", "index.html"},
        NamingCase{"FullPathAsItStands", "/music/list.txt", "/web/songs.htm", false, true, "/m/a.mp3",
                   "/web/songs.htm"},
        NamingCase{"DrivePathAsItStands", "/music/list.txt", "D:\\Web\\songs.htm", false, true, "/m/a.mp3",
                   "D:\\Web\\songs.htm"},
        NamingCase{"ColonInFileNameIsOrdinary", "/music/list.txt", "Best: of.htm", false, true, "/m/a.mp3",
                   "/music/Best: of.htm"},
        NamingCase{"ResetTakesInputRow", "/typed/name.htm", ".txt", true, true, "/rock/a.mp3", "/rock/a.txt"},
        NamingCase{"ResetWithoutFocusedRowKeepsName", "/typed/name.htm", ".txt", true, false, "",
                   "/typed/name.txt"},
        NamingCase{"DotInFolderDoesNotCount", "/old.dir/list", ".out", false, true, "/m/a.mp3",
                   "/old.dir/list.out"},
        NamingCase{"WindowsDotInFolderDoesNotCount", "C:\\Old.dir\\list", ".out", false, true, "/m/a.mp3",
                   "C:\\Old.dir\\list.out"},
        NamingCase{"EmptySpecKeepsName", "/music/list.txt", "", false, true, "/m/a.mp3", "/music/list.txt"},
        NamingCase{"NameBeginningWithDotCleared", "", ".htm", false, true, ".hidden", ""},
        NamingCase{"BareNameBeginningWithDotCleared", "/music/list.txt", ".rc", true, true, ".x", ""},
        // Relative names keep their folder whatever the template's kind of spec.
        NamingCase{"HereWithExtension", "./songs.txt", ".htm", false, true, "/m/a.mp3", "./songs.htm"},
        NamingCase{"HereWithFileName", "./songs.txt", "index.html", false, true, "/m/a.mp3", "./index.html"},
        NamingCase{"HereWithFullPath", "./songs.txt", "/web/songs.htm", false, true, "/m/a.mp3", "/web/songs.htm"},
        NamingCase{"HereWithEmptySpec", "./songs.txt", "", false, true, "/m/a.mp3", "./songs.txt"},
        NamingCase{"UpWithExtension", "../out/songs.txt", ".csv", false, true, "/m/a.mp3", "../out/songs.csv"},
        NamingCase{"UpWithFileName", "../out/songs.txt", "list.m3u", false, true, "/m/a.mp3", "../out/list.m3u"},
        NamingCase{"UpWithFullPath", "../out/songs.txt", "/web/s.htm", false, true, "/m/a.mp3", "/web/s.htm"},
        NamingCase{"UpWithoutInputRow", "../out/songs.txt", ".htm", false, false, "", "../out/songs.htm"},
        NamingCase{"HiddenFileInFolderStays", "/music/.list", ".htm", false, true, "/m/a.mp3", "/music/.htm"},
        // A name of blanks stays while no input row is focused.
        NamingCase{"BlankNameWithoutInputRowStays", "   ", ".htm", false, false, "", "   "},
        NamingCase{"BlankNameWithoutSelectedInput", "   ", ".htm", false, false, "/music/song.mp3", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OutputFileChange, WithoutTemplateSelectionTheSpecIsOut)
{
    TemplateRecord tmplt;
    tmplt.Extension = ".htm";
    TPlainWindowState window;
    // The template row is focused but not selected, and the selection is what counts.
    window.Templates = {{&tmplt, false}};
    window.TemplateRow = 0;
    window.Inputs = {{"/music/song.mp3", true}};
    window.InputRow = 0;

    OutputFileChange(window, 0, false);

    // The output name was empty, so it comes from the focused input "/music/song.mp3", with ".out"
    // in place of the spec ".htm".
    EXPECT_EQ(window.OutputFile, "/music/song.out");
    // Generating needs a selected template; exporting and the run menu get by with a selected
    // input.
    EXPECT_FALSE(window.Generate);
    EXPECT_TRUE(window.Export);
    EXPECT_TRUE(window.RunMenu);
}

// A pair of selections and the three command flags they must lead to.
struct EnableCase {
    const char* name;
    bool inputSelected;
    bool templateSelected;
    bool generate;
    bool exportCommand;
    bool runMenu;
};

class CommandEnabling : public ::testing::TestWithParam<EnableCase> {};

TEST_P(CommandEnabling, FollowsTheSelections)
{
    const EnableCase& c = GetParam();
    TemplateRecord tmplt;
    TPlainWindowState window;
    window.Templates = {{&tmplt, c.templateSelected}};
    window.TemplateRow = 0;
    // The selected input is row 0 while the focus is on row 1, which is never selected. The flags
    // must therefore come from the selection anywhere in the list and not from the focused row.
    window.Inputs = {{"/music/a.mp3", c.inputSelected}, {"/music/b.mp3", false}};
    window.InputRow = 1;
    // Each flag starts as the opposite of what is expected, so a call that leaves a flag untouched
    // fails the test.
    window.Generate = !c.generate;
    window.Export = !c.exportCommand;
    window.RunMenu = !c.runMenu;

    OutputFileChange(window, 0, false);

    EXPECT_EQ(window.Generate, c.generate);
    EXPECT_EQ(window.Export, c.exportCommand);
    EXPECT_EQ(window.RunMenu, c.runMenu);
}

// Generate needs an input and a template. Export and RunMenu follow the inputs alone, which is why
// "InputsOnly" turns them on and "TemplatesOnly" does not.
INSTANTIATE_TEST_SUITE_P(Selections, CommandEnabling,
                         ::testing::Values(EnableCase{"Both", true, true, true, true, true},
                                           EnableCase{"InputsOnly", true, false, false, true, true},
                                           EnableCase{"TemplatesOnly", false, true, false, false, false},
                                           EnableCase{"Neither", false, false, false, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OutputFileChange, NoTemplatesAtAll)
{
    TPlainWindowState window;
    window.Inputs = {{"/music/a.mp3", true}};
    window.InputRow = 0;
    // An index of -1 means there is no template row to read a spec from. The name then ends in
    // ".out", as it does for a template that is not selected.
    OutputFileChange(window, -1, false);
    EXPECT_EQ(window.OutputFile, "/music/a.out");
    EXPECT_FALSE(window.Generate);
}

TEST(OutputFileChange, TwoTemplatesShareOneTypedName)
{
    TemplateRecord html;
    html.Extension = ".htm";
    TemplateRecord text;
    text.Extension = ".txt";
    TPlainWindowState window;
    window.Templates = {{&html, true}, {&text, true}};
    window.Inputs = {{"/music/a.mp3", true}};
    // Both templates work on this one name; the index passed to the call picks whose spec is
    // applied.
    window.OutputFile = "/out/songs.txt";

    OutputFileChange(window, 0, false);
    EXPECT_EQ(window.OutputFile, "/out/songs.htm");
    // Starts from the result of the first call, "/out/songs.htm". Only the extension is exchanged,
    // so folder and base name survive any number of switches between the two templates.
    OutputFileChange(window, 1, false);
    EXPECT_EQ(window.OutputFile, "/out/songs.txt");
}

TEST(ChangeOutputExtension, AppendsOrReplaces)
{
    EXPECT_EQ(ChangeOutputExtension("list", ".htm"), "list.htm");
    // Only the part after the last dot is replaced.
    EXPECT_EQ(ChangeOutputExtension("a.b.c", ".htm"), "a.b.htm");
    // A dot before the last separator belongs to the folder, so "z" has no extension and gets one
    // appended.
    EXPECT_EQ(ChangeOutputExtension("/x.y/z", ".htm"), "/x.y/z.htm");
    // The drive prefix stays part of the name, even without a separator behind it.
    EXPECT_EQ(ChangeOutputExtension("D:list", ".htm"), "D:list.htm");
    EXPECT_EQ(ChangeOutputExtension("", ".htm"), ".htm");
}

} // namespace
