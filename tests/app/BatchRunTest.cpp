/*
 * Runs the batch generation from a settings file to the finished document and checks what it
 * leaves behind. The fixture saves a catalogue of two songs, and each test writes settings that
 * name an input, a template and the last output file. RunBatchGeneration then gets those settings,
 * the folder and a process starter that only takes notes. The tests compare its status, the output
 * text, the started programs and the messages: 0 stands for success, 1 for a failed document and 2
 * for nothing to generate.
 */
#include "app/core/BatchRun.h"
#include "app/core/HelpText.h"

#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Starts nothing: each call is noted in order and reported as successful, so a run goes on as if
// the program had started.
class RecordingStarter : public TProcessStarter {
public:
    std::vector<std::string> calls;
    // The argument is left out of the note, so a waiting call shows its program only.
    bool RunAndWait(const std::string& program, const std::string&) override
    {
        calls.push_back("wait " + program);
        return true;
    }
    bool Start(const std::string& program, const std::string& argument) override
    {
        // Program and argument are joined by a blank, as in "start browser list.htm".
        calls.push_back("start " + program + " " + argument);
        return true;
    }
    bool Open(const std::string& target) override
    {
        calls.push_back("open " + target);
        return true;
    }
};

class BatchRun : public ::testing::Test {
protected:
    // The check keeps the built-in macros from being registered twice when another suite of the
    // same program came first.
    static void SetUpTestSuite()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    void SetUp() override
    {
        // The input is a catalogue made from records in memory, so no audio files are needed under
        // the /music names. Waterloo comes before Fernando, an order that is not alphabetical and
        // that the expected outputs keep.
        TMPEGAudioList list;
        for (const char* title : {"Waterloo", "Fernando"}) {
            TMPEGAudioData data;
            data.TagId = "TAG";
            data.Artist = "ABBA";
            data.Title = title;
            data.FileName = "/music/" + std::string(title) + ".mp3";
            list.AddRecord(data);
        }
        catalogue = dir.File("songs.m3d");
        // If saving fails, the assertion ends SetUp and the test body is not run, so no test works
        // on a missing catalogue.
        ASSERT_EQ(list.SaveCatalogue(catalogue, CatalogueInfoWithTitle("test"), TListSaveOptions{}), 0);
    }

    // A settings file as the program leaves it at exit.
    std::string Settings(const std::string& extension, bool inputSelected, bool templateSelected)
    {
        // The viewer option is on, so a run that starts no viewer has really passed over it. Of
        // list.txt only the base name is kept: with the extension .htm the document becomes
        // list.htm.
        std::string text = "[Window]\r\nShowOutputFile=1\r\nLastOutputFile=" + dir.File("list.txt") +
                           "\r\n[Input Files]\r\nFile0=" + catalogue + "\r\n";
        // Has to come before the template header, or the key would belong to the wrong section.
        if (inputSelected)
            text += "File0Selected=1\r\n";
        // The body style gives number, title and template name, so the first song becomes "1
        // Waterloo Songs". The program's argument comes from %OD,T%, which yields list.htm without
        // its folder.
        text += "[Template0]\r\nName=Songs\r\nExtension=" + extension +
                "\r\nBodyStyle1=\"%N,L% %Title,T% %TN,T%\"\r\nRunProgram=1\r\nProgramFile=browser\r\n"
                "ProgramStyle1=\"%OD,T%\"\r\n";
        // Belongs to [Template0], the last section written so far.
        if (templateSelected)
            text += "Selected=1\r\n";
        return dir.Write("Tracklor.ini", text);
    }

    TempDir dir;
    std::string catalogue;
    RecordingStarter processes;
    ScriptedMessages messages;
};

TEST_F(BatchRun, GeneratesTheRememberedSelectionAndLeavesTheSettingsAlone)
{
    const std::string settings = Settings(".htm", true, true);
    // Read before the run, to show afterwards that the settings were not saved back.
    const std::string before = ReadWholeFile(settings);

    EXPECT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);

    EXPECT_EQ(ReadWholeFile(dir.File("list.htm")), "1 Waterloo Songs\r\n2 Fernando Songs\r\n");
    EXPECT_THAT(processes.calls, ::testing::ElementsAre("start browser list.htm")) << "no viewer in a batch run";
    EXPECT_EQ(ReadWholeFile(settings), before);
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty());
}

// The first template that the README and the help suggest, typed in as they
// show it: one line per song and no blank line, since a body style ends its
// line itself.
TEST_F(BatchRun, TheDocumentedFirstTemplateWritesOneLinePerSong)
{
    // Returns the text between the first "before" and the next "after". Without the opening text
    // the result is empty, which the assertion below catches; without the closing text it runs to
    // the end.
    const auto between = [](const std::string& text, const std::string& before, const std::string& after) {
        const std::size_t start = text.find(before);
        if (start == std::string::npos)
            return std::string();
        const std::size_t from = start + before.size();
        return text.substr(from, text.find(after, from) - from);
    };
    const std::string readme =
        ReadWholeFile((std::filesystem::path(TRACKLORE_TEST_DATA) / ".." / ".." / "README.md").string());
    const std::string help = BuildHelpHtml(MacroDefinitions);
    // The examples are found by the exact words and blanks around them, so rewording the README or
    // the help there means changing these markers too.
    for (const auto& [where, style] :
         {std::pair{"README", between(readme, "   example\n\n       ", "\n")},
          std::pair{"help", between(help, "put this into its body style:\n<pre>", "</pre>")}}) {
        SCOPED_TRACE(where);
        ASSERT_NE(style.find("%Title,T%"), std::string::npos) << "the example is found: " << style;
        const std::string settings = dir.Write(
            "Tracklor.ini", "[Window]\r\nLastOutputFile=" + dir.File("list.txt") + "\r\n[Input Files]\r\nFile0=" +
                                catalogue + "\r\nFile0Selected=1\r\n[Template0]\r\nName=First\r\nExtension=.txt\r\n"
                                "BodyStyle1=\"" + style + "\"\r\nSelected=1\r\n");
        ASSERT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);
        // The pattern must match the whole file, so a blank line between or after the songs fails.
        // Only the text in the brackets is left open.
        EXPECT_THAT(ReadWholeFile(dir.File("list.txt")),
                    ::testing::MatchesRegex("   1\\. ABBA - Waterloo \\([^\r\n]*\\)\r\n"
                                            "   2\\. ABBA - Fernando \\([^\r\n]*\\)\r\n"));
    }
}

// A hand-written file lists its templates out of sorted order; /E must
// generate the one the user selected, not the one sorted into its place.
TEST_F(BatchRun, GeneratesTheSelectedTemplateOfHandOrderedSections)
{
    // Ignoring case, alpha sorts before Beta, so sorting swaps the two sections. A selection kept
    // by position would then write the artist to list.alpha. The line ends are plain here, yet the
    // document still gets carriage returns.
    const std::string text = "[Window]\nLastOutputFile=" + dir.File("list.txt") + "\n[Input Files]\nFile0=" +
                             catalogue + "\nFile0Selected=1\n"
                             "[Template0]\nName=Beta\nExtension=.beta\nBodyStyle1=\"%Title,T%\"\nSelected=1\n"
                             "[Template1]\nName=alpha\nExtension=.alpha\nBodyStyle1=\"%Artist,T%\"\n";
    const std::string settings = dir.Write("Tracklor.ini", text);

    EXPECT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);

    EXPECT_EQ(ReadWholeFile(dir.File("list.beta")), "Waterloo\r\nFernando\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("list.alpha")));
}

// Relative output names are kept as written and resolved against the
// current folder, not replaced by the input file's folder.
TEST_F(BatchRun, RelativeOutputNamesLandWhereTheyPoint)
{
    // The name ../out/songs.txt is right only when seen from "work". The catalogue lies one level
    // higher, so resolving against its folder would lead outside the temporary folder.
    std::filesystem::create_directories(dir.File("work"));
    std::filesystem::create_directories(dir.File("out"));
    const std::string text = "[Window]\nLastOutputFile=../out/songs.txt\n[Input Files]\nFile0=" + catalogue +
                             "\nFile0Selected=1\n"
                             "[Template0]\nName=Songs\nExtension=.htm\nBodyStyle1=\"%Title,T%\"\nSelected=1\n";
    const std::string settings = dir.Write("Tracklor.ini", text);
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked and later tests start where they expect to.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.File("work"));
    const int status = RunBatchGeneration(settings, dir.Path().string() + "/", processes);
    std::filesystem::current_path(previous);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("out/songs.htm")), "Waterloo\r\nFernando\r\n");
}

TEST_F(BatchRun, FailedDocumentGivesAFailureStatus)
{
    // The extension carries a path through folders that do not exist, so the output file cannot be
    // opened.
    const std::string settings = Settings(dir.File("no/such/folder/x.htm"), true, true);
    EXPECT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 1);
    EXPECT_THAT(messages.Texts(), ::testing::Contains(::testing::StartsWith("Error writing to output file")));
}

TEST_F(BatchRun, NothingSelectedGivesItsOwnStatus)
{
    // An input without a template and a template without an input are both too little: either way
    // the status is 2 and no document appears.
    EXPECT_EQ(RunBatchGeneration(Settings(".htm", false, true), dir.Path().string() + "/", processes), 2);
    EXPECT_EQ(RunBatchGeneration(Settings(".htm", true, false), dir.Path().string() + "/", processes), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("list.htm")));
}

TEST_F(BatchRun, MissingSettingsFileGeneratesNothing)
{
    EXPECT_EQ(RunBatchGeneration(dir.File("absent.ini"), dir.Path().string() + "/", processes), 2);
    // Reading absent settings must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
}

// A file tagged only by the id3v2 tool: its values appear with "ID3v2, else
// ID3v1"; a settings file without the key reads it as before, untagged.
TEST_F(BatchRun, TagSourceOfTheSettingsFileChoosesTheTag)
{
    const std::string song = std::string(TRACKLORE_TEST_DATA) + "/samples/id3v2tool_v2only.mp3";
    // Writes the settings anew for each call and returns the document. The extra text comes last,
    // so it can open a section of its own. The bars between the six values make an empty one
    // visible.
    auto run = [&](const std::string& misc) {
        const std::string text = "[Window]\nLastOutputFile=" + dir.File("list.txt") + "\n[Input Files]\nFile0=" +
                                 song + "\nFile0Selected=1\n[Template0]\nName=Songs\nExtension=.txt\n"
                                 "BodyStyle1=\"%Artist,T%|%Title,T%|%Album,T%|%Year,T%|%Track,T%|%Genre,T%\"\n"
                                 "Selected=1\n" + misc;
        const std::string settings = dir.Write("Tracklor.ini", text);
        EXPECT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);
        return ReadWholeFile(dir.File("list.txt"));
    };
    const std::string without = run("");
    // A missing key must act like 0. The file then counts as untagged and shows the default texts,
    // with an empty year between two bars and track 0.
    EXPECT_EQ(without, run("[Misc]\nTagSource=0\n"));
    EXPECT_EQ(without, "UNKNOWN ARTIST|Unknown Title|[notag]||0|Unknown\r\n");
    // The values 1 and 2 both reach the ID3v2 tag; as the file has no other tag, they give the
    // same line.
    EXPECT_EQ(run("[Misc]\nTagSource=1\n"), "id3v2 tool|Written With -2|id3lib|2004|12|Jazz\r\n");
    EXPECT_EQ(run("[Misc]\nTagSource=2\n"), "id3v2 tool|Written With -2|id3lib|2004|12|Jazz\r\n");
}

} // namespace
