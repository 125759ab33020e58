/*
 * Checks that RenderDocument gives in memory the same text that RunGenerate writes to a file. Each
 * TemplateCase fills a template; the DocumentRender fixture generates a file from it with a loader
 * that adds fixed records, and the test then renders the same records from a fresh list and
 * compares the two. The name of the written file is carried over to the rendering, as a style can
 * print it. Two more tests look at the rendering alone, with an unreadable header file and with
 * the sample records. The styles need the built-in macros, which are registered first in the table
 * the whole process shares.
 */
#include "templates/DocumentRender.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/Generate.h"
#include "templates/OutputNaming.h"
#include "templates/SampleRecords.h"
#include "templates/TemplateStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The artist and title also make up the file name. The duration is narrowed to 16 bits, so a value
// above 65535 would wrap.
TMPEGAudioData Record(const std::string& artist, const std::string& title, int duration, int size)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.Artist = artist;
    data.Title = title;
    data.FileName = "/music/" + artist + "/" + title + ".mp3";
    data.Duration = static_cast<std::uint16_t>(duration);
    data.FileSize = size;
    data.Genre = 255;
    return data;
}

// Tags that take every branch of the grouping: artists out of order, an
// artist without a tag (an empty group key), quotes and a backslash for the escapes.
std::vector<TMPEGAudioData> Records()
{
    // Zed and Abba alternate, so only the sort brings the songs of one artist together. 3725
    // seconds are 1:02:05, which takes the duration past the hour.
    std::vector<TMPEGAudioData> records = {
        Record("Zed", "Last \"one\"", 3725, 5000), Record("Abba", "Waterloo", 165, 2600),
        Record("Zed", "Back\\slash", 200, 3100),   Record("Abba", "SOS", 200, 3000),
        Record("Mia", "Solo", 90, 1500),
    };
    TMPEGAudioData untagged;
    untagged.TagId = "BAD";
    untagged.FileName = "/music/untagged.mp3";
    untagged.Duration = 61;
    untagged.FileSize = 900;
    records.push_back(untagged);
    return records;
}

// Make is a plain function pointer, which the lambdas in the table convert to only because they
// capture nothing. Name is for reading; the test name is derived from it.
struct TemplateCase {
    const char* Name;
    void (*Make)(TemplateRecord& t);
};

const TemplateCase Cases[] = {
    {"plain body in list order", [](TemplateRecord& t) { t.BodyStyle = "%N,L%. %Artist,T% - %Title,T% %DF%"; }},
    {"sorted, grouped, header and footer with totals",
     [](TemplateRecord& t) {
         t.IncludeHeaderAndFooter = true;
         t.HeaderStyle = "%FC|song|songs% by %AC,L% artists, %DSF%, %GC,L% groups in %OutputDoc% of %TN%";
         t.SortData = true;
         t.SortDataStyle = "%Artist%%Title%";
         t.GroupData = true;
         t.GroupDataStyle = "%Artist%";
         t.GroupHeaderStyle = "[%GN,L% %Artist,T%: %GFC|song|songs%, %GDF%, %GL,L% bytes]";
         t.BodyStyle = "  %GFN,L%/%GFC,L% %N,L% %Title,T% %DurationForm%";
         t.GroupFooterStyle = "[end of %GN,L%, next %Title,T%]";
         t.FooterStyle = "%FC,L% files, %LS,L% bytes";
         // Names without a folder are looked up in the program folder, which Generated points at
         // the TempDir where the test writes both files.
         t.HeaderFile = "head.txt";
         t.FooterFile = "foot.txt";
     }},
    {"descending sort without groups", [](TemplateRecord& t) {
         t.SortData = true;
         t.SortDescending = true;
         t.SortDataStyle = "%DurationForm%";
         t.BodyStyle = "%Title%";
     }},
    {"JSON array with separators", [](TemplateRecord& t) {
         t.IncludeHeaderAndFooter = true;
         t.ValueEscaping = EscapeJson;
         t.HeaderStyle = "[";
         t.SortData = true;
         t.SortDataStyle = "%Artist%";
         t.GroupData = true;
         t.GroupDataStyle = "%Artist%";
         t.GroupHeaderStyle = "{\"artist\": \"%Artist%\", \"songs\": [";
         t.BodyStyle = "\"%Title%\"%GroupSeparator%";
         t.GroupFooterStyle = "]}%Separator%";
         t.FooterStyle = "]";
     }},
    {"unclosed item", [](TemplateRecord& t) { t.BodyStyle = "%Title% %Artist"; }},
};

// Each case gets its own TempDir. Generated leaves the final name of the document in outputFile,
// so it has to run before the rendering that uses that name.
class DocumentRender : public ::testing::TestWithParam<TemplateCase> {
protected:
    static void SetUpTestSuite()
    {
        // Registers only while "Artist" is unknown, because another suite in the same process may
        // have filled the shared table already.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    // The document Generate writes for tmplt over the records.
    std::string Generated(const TemplateRecord& tmplt)
    {
        TPlainWindowState window;
        window.Inputs = {{"/lists/input.m3u", true}};
        window.InputRow = 0;
        // The window keeps a pointer to the template, not a copy, so tmplt must live until the run
        // is over.
        window.Templates = {{&tmplt, true}};
        window.TemplateRow = 0;
        window.OutputFile = dir.File("out.txt");
        // Records builds the same list anew at each call, so the run and the later rendering start
        // from equal data in equal order.
        window.Loader = [](TMPEGAudioList& list, TReadProgress&) {
            for (const TMPEGAudioData& data : Records())
                list.AddRecord(data);
            return true;
        };
        OutputFileChange(window, 0, false);
        // The three answers are fixed to false; the viewer is switched off below and no case in
        // the table asks for a program.
        struct : TProcessStarter {
            bool RunAndWait(const std::string&, const std::string&) override { return false; }
            bool Start(const std::string&, const std::string&) override { return false; }
            bool Open(const std::string&) override { return false; }
        } processes;
        TGenerateHost host{window, SilentProgress(), processes, {}};
        host.Options.ShowOutputFile = false;
        host.Options.ProgramFolder = dir.Path().string() + "/";
        const TGenerateResult result = RunGenerate(host, TGenerateSender::User);
        EXPECT_EQ(result.Written.size(), 1u);
        // Taken after the run, since generating may change the name in the window.
        outputFile = window.OutputFile;
        return ReadWholeFile(outputFile);
    }

    TempDir dir;
    std::string outputFile;
    ScriptedMessages messages;
};

TEST_P(DocumentRender, IsWhatGenerateWritesToTheFile)
{
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before Generate reads it. The header file ends with CR LF and the footer file does not,
    // which covers both ends.
    std::ofstream(dir.File("head.txt")) << "<head line>\r\n";
    std::ofstream(dir.File("foot.txt")) << "<foot line>";
    TemplateRecord tmplt;
    tmplt.Name = "Case";
    tmplt.Extension = ".txt";
    GetParam().Make(tmplt);

    const std::string written = Generated(tmplt);

    TMPEGAudioList list;
    list.ReadOptions = TGenerateOptions{}.ReadOptions;  // as Generate reads: an untagged file gets the default names
    for (const TMPEGAudioData& data : Records())
        list.AddRecord(data);
    // The braces hold the name of the document, the program folder and the list for unreadable
    // files, which is not wanted here.
    const std::string rendered =
        RenderDocument(tmplt, list, {outputFile, dir.Path().string() + "/", nullptr});
    EXPECT_EQ(rendered, written);
    // Two empty texts would be equal as well, so the comparison alone could pass without any
    // output.
    EXPECT_FALSE(rendered.empty());
}

INSTANTIATE_TEST_SUITE_P(Templates, DocumentRender, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TemplateCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in such
                             // names: "unclosed item" becomes "uncloseditem". Names must stay
                             // distinct after this. The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name;
                             for (const char* c = param.param.Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(DocumentRenderFiles, AHeaderFileThatCannotBeReadIsNamedAndLeftOut)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TempDir dir;
    TemplateRecord tmplt;
    tmplt.IncludeHeaderAndFooter = true;
    tmplt.HeaderFile = dir.File("missing.txt");
    tmplt.HeaderStyle = "top";
    tmplt.BodyStyle = "%Title,T%";
    TMPEGAudioList list;
    list.AddRecord(Record("A", "a", 1, 1));
    std::vector<std::string> unread;

    // The rendering does not stop at the unreadable file: its path goes into unread, and the
    // header style and the body follow as usual.
    const std::string text = RenderDocument(tmplt, list, {"out.txt", "", &unread});

    EXPECT_EQ(text, "top\r\na\r\n");
    EXPECT_EQ(unread, std::vector<std::string>{dir.File("missing.txt")});
}

TEST(SampleRecords, GiveADocumentWithGroupsAndASongOfOverAnHour)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TMPEGAudioList list;
    AddSampleRecords(list);
    ASSERT_EQ(list.Count(), SampleRecordCount);
    TemplateRecord tmplt;
    tmplt.SortData = true;
    tmplt.SortDataStyle = "%Artist%%Title%";
    tmplt.GroupData = true;
    tmplt.GroupDataStyle = "%Artist%";
    tmplt.GroupHeaderStyle = "== %Artist,T%";
    tmplt.BodyStyle = "%Title,T% %DurationForm,T%";

    const std::string text = RenderDocument(tmplt, list, {"out.txt", "", nullptr});

    // The text fixes several things at once: the group header comes before its songs, titles are
    // in order within the artist, 262 seconds print as 4:22, and 3725 seconds as 1:02:05.
    EXPECT_THAT(text, HasSubstr("== Mara Quist\r\nPaper Boats 4:22\r\nSlow River 1:02:05\r\n"));
    EXPECT_THAT(text, Not(HasSubstr("<<<ERROR")));
}

} // namespace
