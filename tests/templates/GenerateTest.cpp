/*
 * Runs whole generations without a real window and checks the documents, the messages, the state
 * left in the window and the programs started. A test fills the members of the Generate fixture
 * with records or files, templates, options and queued answers, then calls Run for a user's run or
 * Batch for an unattended one. The window's loader reads those members only when the run asks for
 * data, so they can be set up to that moment. Fakes for progress, processes and messages log what
 * the run does and can act in the middle of it, for instance by pressing Cancel or by putting a
 * file in place. The macro table is shared by the process, while folder and logs are new for each
 * test.
 */
#include "templates/Generate.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/FakeDrives.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

namespace {

// Records what the generation window was told; presses Cancel when the
// gauge reaches cancelAt.
struct ConvertLog {
    int created = 0;
    // -1 shows that no maximum was set, which a maximum of 0 could not.
    int maximum = -1;
    std::vector<int> positions;
    std::vector<std::string> outputFiles;
    std::string fileText;
    int hidden = 0;
    // The gauge starts at 0, so -1 matches no position and by default nothing cancels.
    int cancelAt = -1;
};

// Writes into a log that it only refers to: the run owns this object through a unique_ptr and may
// destroy it before the test looks at the results.
class FakeConvert : public TConvertProgress {
public:
    explicit FakeConvert(ConvertLog& log) : log_(log) { ++log_.created; }
    void SetCaption(const std::string&) override {}
    void SetOutputFile(const std::string& fileName) override { log_.outputFiles.push_back(fileName); }
    void SetMaximum(int maximum) override { log_.maximum = maximum; }
    void SetPosition(int position) override
    {
        log_.positions.push_back(position);
        // Cancel is set inside the call that moves the gauge, as if the user pressed the button at
        // that record. It stays set until ClearCancel, so the run notices it at its next question.
        if (position == log_.cancelAt)
            cancelled_ = true;
    }
    void SetFileText(const std::string& text) override { log_.fileText = text; }
    void Show() override {}
    void Hide() override { ++log_.hidden; }
    void Repaint() override {}
    void ClearCancel() override { cancelled_ = false; }
    bool Cancelled() const override { return cancelled_; }
    // False means that Cancel was pressed, the reverse of what Cancelled returns.
    bool SaveProgress(const std::string&, int) override { return !cancelled_; }

private:
    ConvertLog& log_;
    bool cancelled_ = false;
};

// Hands out progress windows that report into its own members, so it must outlive them. Reading
// gets the silent window; converting and sorting are logged, and one log adds up all windows of a
// test.
class FakeProgress : public TProgressFactory {
public:
    ConvertLog convert;
    int sortWindows = 0;
    std::vector<int> sortMaxima;
    int sortSteps = 0;

    std::unique_ptr<TReadProgress> CreateReadProgress() override { return SilentProgress().CreateReadProgress(); }
    std::unique_ptr<TConvertProgress> CreateConvertProgress() override { return std::make_unique<FakeConvert>(convert); }
    std::unique_ptr<TSortProgress> CreateSortProgress() override
    {
        ++sortWindows;
        // A local class cannot reach the members of the enclosing object by itself, so it is given
        // references to the two logs.
        struct Sort : TSortProgress {
            Sort(std::vector<int>& maxima, int& steps) : maxima_(maxima), steps_(steps) {}
            void SetMaximum(int maximum) override { maxima_.push_back(maximum); }
            void Reset() override {}
            void Show() override {}
            void Close() override {}
            // Counts the calls and ignores the position; tests ask only whether the sort reported
            // at all.
            void SortProgress(int) override { ++steps_; }
            std::vector<int>& maxima_;
            int& steps_;
        };
        return std::make_unique<Sort>(sortMaxima, sortSteps);
    }
};

// The defaulted comparison lets ElementsAre match whole calls, so program, argument and way of
// starting are checked together and in order.
struct ProcessCall {
    std::string how;  // "wait", "start" or "open"
    std::string program;
    std::string argument;
    bool operator==(const ProcessCall&) const = default;
};

// Logs each request before answering, so a failed start is in the list as well. With fails set,
// the bool results and LastError agree, as the messages of the run are built from both.
class FakeProcesses : public TProcessStarter {
public:
    std::vector<ProcessCall> calls;
    // Runs inside RunAndWait, at the moment when a real viewer would be open, so a test can look
    // at the state of the run while it waits.
    std::function<void()> whileWaiting;
    bool fails = false;  // every start fails as a missing program does
    bool RunAndWait(const std::string& program, const std::string& document) override
    {
        calls.push_back({"wait", program, document});
        if (whileWaiting && !fails)
            whileWaiting();
        return !fails;
    }
    bool Start(const std::string& program, const std::string& argument) override
    {
        calls.push_back({"start", program, argument});
        return !fails;
    }
    bool Open(const std::string& target) override
    {
        calls.push_back({"open", "", target});
        return !fails;
    }
    std::string LastError() const override { return fails ? "No such file or directory" : ""; }
};

// A prompt that runs an action before answering (a file put in place while
// the message is on the screen).
class ActingMessages : public ScriptedMessages {
public:
    // Called at each message, not just the first, so an action must bear being repeated. When
    // empty, the scripted answers work as in the base class.
    std::function<void()> action;
    TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) override
    {
        if (action)
            action();
        return ScriptedMessages::Show(kind, buttons, text);
    }
};

// The defaults of 60 seconds and 1000 bytes keep totals easy to check: four records give 240 and
// 4000.
TMPEGAudioData Record(const std::string& artist, const std::string& title, int duration = 60, int size = 1000)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.Artist = artist;
    data.Title = title;
    data.FileName = "/music/" + artist + " - " + title + ".mp3";
    data.Duration = static_cast<std::uint16_t>(duration);
    data.FileSize = size;
    data.Genre = 255;
    return data;
}

// The document's lines; every line, the last included, must end with CR LF.
std::vector<std::string> DocumentLines(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb\r\n" the ends are found at 1 and 4, start moves to 3 and then to 6, the size of
    // the text, and the loop stops. The final CR LF therefore adds no empty line, and an empty
    // document gives no lines. A rest without CR LF fails the test but is still returned, so the
    // comparison shows it.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF at the end of " << path;
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// One generation set-up for each test. The loader and the beep hook hold this, so both are tied to
// the life of the fixture object.
class Generate : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The table outlives the tests, so the macros are registered only if no earlier suite has
        // done it.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    void SetUp() override
    {
        window.Inputs = {{"/lists/input.m3u", true}};
        window.InputRow = 0;
        // Captures this, not the values: records, files and flags are read when the run loads.
        // What the list was given, such as its error handler, default artist and wanted fields, is
        // noted for later checks.
        window.Loader = [this](TMPEGAudioList& list, TReadProgress&) {
            loaderIgnoresErrors = !list.OnFileError;
            // Acts as a file that cannot be opened. Without a handler, as under IgnoreErrors,
            // nobody is asked and the answer keeps its first value.
            if (probeFileError && list.OnFileError) {
                TMPEGAudio probe;
                probe.SetFileName("/music/gone.mp3");
                fileErrorAnswer = list.OnFileError(probe);
            }
            defaultArtist = list.ReadOptions.DefaultArtist;
            askedFields = list.ReadOptions.Fields;
            for (const auto& data : records)
                list.AddRecord(data);
            for (const std::string& file : files)
                list.AddFile(file);
            // Even a failing load has added its data by now, so a test can see that the run makes
            // no document from a list read in part.
            return loadSucceeds;
        };
        options.ShowOutputFile = false;
        // This folder is not created here; a test that needs it writes a file into it.
        options.ProgramFolder = dir.Path().string() + "/program/";
        SetBeepHook([this] { ++beeps; });
    }

    // The hook refers to this object, so a beep after the test would reach a fixture that no
    // longer exists.
    void TearDown() override { SetBeepHook(nullptr); }

    // The window keeps pointers to the templates, and tests keep the returned references while
    // adding more. Both hold because a deque does not move its elements on emplace_back. Only the
    // first template takes the focus, even when it is not selected. Whoever clears templates must
    // clear window.Templates as well, or its pointers dangle.
    TemplateRecord& AddTemplate(const std::string& name, bool selected = true)
    {
        TemplateRecord& t = templates.emplace_back();
        t.Name = name;
        t.Extension = ".txt";
        t.BodyStyle = "%Title,T%";
        window.Templates.push_back({&t, selected});
        if (window.TemplateRow < 0)
            window.TemplateRow = 0;
        return t;
    }

    // A name set by the test is kept, so a second Run goes on with whatever name the first left in
    // the window. The name is adjusted to the focused row before the run starts, so TemplateRow
    // has to point at a template.
    TGenerateResult Run()
    {
        if (window.OutputFile.empty())
            window.OutputFile = dir.File("out.txt");
        OutputFileChange(window, window.TemplateRow, false);
        TGenerateHost host{window, progress, processes, options};
        return RunGenerate(host, TGenerateSender::User);
    }

    // Unlike Run, it does not call OutputFileChange, so it works with no focused row. The tests
    // below expect 0 for success, 1 when a document could not be written and 2 when nothing is
    // selected.
    int Batch()
    {
        if (window.OutputFile.empty())
            window.OutputFile = dir.File("out.txt");
        TGenerateHost host{window, progress, processes, options};
        return BatchGenerateRun(host);
    }

    TempDir dir;
    std::vector<TMPEGAudioData> records;
    bool loadSucceeds = true;
    bool probeFileError = false;  // the loader asks the per-file prompt once
    bool loaderIgnoresErrors = false;
    // Starts with a value the tests do not expect, so a match shows that the prompt was really
    // asked.
    TMsgAnswer fileErrorAnswer = TMsgAnswer::OK;
    std::string defaultArtist;
    std::vector<std::string> files;  // read by the loader after the records
    // Stays null when the run asks for no extra tag fields.
    std::shared_ptr<const TFieldRequest> askedFields;
    std::deque<TemplateRecord> templates;
    TPlainWindowState window;
    FakeProgress progress;
    FakeProcesses processes;
    ActingMessages messages;
    TGenerateOptions options;
    int beeps = 0;
};

TEST_F(Generate, TwoTemplatesRestartNumbersForEachDocument)
{
    records = {Record("A", "a1"), Record("B", "b1"), Record("C", "c1")};
    for (const char* name : {"first", "second"}) {
        TemplateRecord& t = AddTemplate(name);
        t.Extension = std::string(".") + name;
        t.GroupData = true;
        t.GroupDataStyle = "%Artist%";
        // Each artist is a group of its own, so record and group number run together from 1 to 3.
        // Numbers carried over from the first document would make the second start at 4.
        t.BodyStyle = "%N,L% %GN,L% %FC,L% %TN,T%";
    }

    const TGenerateResult result = Run();

    ASSERT_THAT(result.Written, ElementsAre(dir.File("out.first"), dir.File("out.second")));
    EXPECT_THAT(DocumentLines(dir.File("out.first")),
                ElementsAre("1 1 3 first", "2 2 3 first", "3 3 3 first"));
    EXPECT_THAT(DocumentLines(dir.File("out.second")),
                ElementsAre("1 1 3 second", "2 2 3 second", "3 3 3 second"));
    EXPECT_FALSE(result.Aborted);
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(window.TemplateRow, 1) << "the last processed template keeps the focus";
    EXPECT_EQ(window.OutputFile, dir.File("out.second"));
    // Both documents share one window: the maximum is the record count, and the gauge goes back to
    // 0 and counts up once for each document.
    EXPECT_EQ(progress.convert.created, 1);
    EXPECT_EQ(progress.convert.maximum, 3);
    EXPECT_THAT(progress.convert.positions, ElementsAre(0, 1, 2, 3, 0, 1, 2, 3));
    EXPECT_TRUE(window.WindowEnabled);
    EXPECT_EQ(window.BroughtToFront, 1);
}

TEST_F(Generate, GroupsWithLookAheadAndFooterOfTheEndingGroup)
{
    // Group A adds up to 100 + 20 = 120 seconds and 10 + 5 = 15 bytes, group B to 7 and 3. The
    // group header prints these before its records, and the document header prints the number of
    // groups, so both must be known ahead of the body.
    records = {Record("A", "A1", 100, 10), Record("A", "A2", 20, 5), Record("B", "B1", 7, 3)};
    TemplateRecord& t = AddTemplate("groups");
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "groups %GC,L%";
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.GroupHeaderStyle = "head %GN,L% count %GFC,L% %GD,L%s %GL,L%b";
    t.BodyStyle = "body %Title,T% %GFN,L%/%GFC,L%";
    // The footer of the ending group sees the next group's first record.
    t.GroupFooterStyle = "foot %GFC,L% now at %Title,T%";
    t.FooterStyle = "end %N,L% %Title,T%";

    Run();

    // In "foot 2 now at B1" the count still belongs to group A while the title is already that of
    // the next record. The last footer has no next record and stays at B1.
    EXPECT_THAT(DocumentLines(dir.File("out.txt")),
                ElementsAre("groups 2", "head 1 count 2 120s 15b", "body A1 1/2", "body A2 2/2",
                            "foot 2 now at B1", "head 2 count 1 7s 3b", "body B1 1/1", "foot 1 now at B1",
                            "end 3 B1"));
}

TEST_F(Generate, EmptyKeysMakeGroupsOfOneAndTheCountKeepsItsQuirk)
{
    // Keys A, (empty), A: three groups are written, but the count skips the
    // empty key's effect on the previous key and gives 2.
    records = {Record("A", "x"), Record("B", "y"), Record("A", "z")};
    TemplateRecord& t = AddTemplate("keys");
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "%GC,L%";
    t.GroupData = true;
    t.GroupDataStyle = "%Comment,T%";
    records[0].Comment = "A";
    records[2].Comment = "A";  // record 1 has an empty comment
    // Printing number and size in each group header shows the three groups of one record beside
    // the 2 of the document header.
    t.GroupHeaderStyle = "[%GN,L%:%GFC,L%]";
    t.BodyStyle = "%Title,T%";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")),
                ElementsAre("2", "[1:1]", "x", "[2:1]", "y", "[3:1]", "z"));
}

TEST_F(Generate, KeysOfBlanksStillOpenGroups)
{
    // A key padded to three places over records without that value is all
    // blanks: the first record must open a group all the same.
    struct Row {
        const char* name;
        std::vector<std::string> comments;
        std::vector<std::string> lines;
    };
    // Padding to three places makes an empty comment three blanks and "B" a B with two blanks. Two
    // blank keys are equal and give one group of two records; a blank key beside "B" gives two
    // groups. The number in the group footer is that of the ending group, although the next record
    // is already current.
    const Row rows[] = {
        {"AllBlank", {"", ""}, {"2 groups 1", "[1:2]", "x", "y", "(1)", "end"}},
        {"BlankThenValue", {"", "B"}, {"2 groups 2", "[1:1]", "x", "(1)", "[2:1]", "y", "(2)", "end"}},
        {"ValueThenBlank", {"B", ""}, {"2 groups 2", "[1:1]", "x", "(1)", "[2:1]", "y", "(2)", "end"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one fixture. The window's pointers go together with the templates, the
        // focus returns to -1 so that AddTemplate sets it again, and the old document is removed
        // so that it cannot pass for the new one.
        window.Templates.clear();
        window.TemplateRow = -1;
        templates.clear();
        std::filesystem::remove(dir.File("out.txt"));
        records = {Record("A", "x"), Record("A", "y")};
        records[0].Comment = r.comments[0];
        records[1].Comment = r.comments[1];
        TemplateRecord& t = AddTemplate("blanks");
        t.IncludeHeaderAndFooter = true;
        t.HeaderStyle = "%FC,L% groups %GC,L%";
        t.GroupData = true;
        t.GroupDataStyle = "%Comment,L,3%";
        t.GroupHeaderStyle = "[%GN,L%:%GFC,L%]";
        t.BodyStyle = "%Title,T%";
        t.GroupFooterStyle = "(%GN,L%)";
        t.FooterStyle = "end";

        Run();

        EXPECT_EQ(DocumentLines(dir.File("out.txt")), r.lines);
    }
}

TEST_F(Generate, HeaderFileLinesComeBeforeTheHeaderStyle)
{
    records = {Record("A", "a")};
    // The two files mix CR LF, LF and CR, and the footer file ends at its NUL. The document gets
    // the lines with CR LF throughout, in the order file, style, body, style, file.
    const std::string header = dir.Write("wrap/head.txt", "<html>\r\n<body>\n");
    const std::string footer = dir.Write("wrap/foot.txt", "</body>\r</html>\0ignored"s);
    TemplateRecord& t = AddTemplate("wrapped");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = header;
    t.HeaderStyle = "<h1>%FC,L% %Title,T%</h1>";
    t.FooterStyle = "<p>%TN,T%</p>";
    t.FooterFile = footer;

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")),
                ElementsAre("<html>", "<body>", "<h1>1 a</h1>", "a", "<p>wrapped</p>", "</body>", "</html>"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(Generate, HeaderFileItemsAreNotExpandedButItsNameIs)
{
    records = {Record("A", "a")};
    dir.Write("wrap/wrapped.txt", "%Title%\n");
    TemplateRecord& t = AddTemplate("wrapped");
    t.IncludeHeaderAndFooter = true;
    // Here %TN,T% becomes "wrapped" and leads to the file written above, whose own %Title% must
    // reach the document as plain text.
    t.HeaderFile = dir.File("wrap") + "/%TN,T%.txt";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("%Title%", "a"));
}

TEST_F(Generate, EmptyHeaderPathAddsNothingAndAsksNothing)
{
    records = {Record("A", "a")};
    TemplateRecord& t = AddTemplate("plain");
    t.IncludeHeaderAndFooter = true;
    // A path of blanks counts as no path. Treated as a name, it would bring the warning and the
    // beep of an unreadable file.
    t.HeaderFile = "   ";
    t.HeaderStyle = "top";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("top", "a"));
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(Generate, BareHeaderNameIsLookedUpBesideTheProgram)
{
    records = {Record("A", "a")};
    // The document goes to the TempDir itself and the header file to its "program" folder, so
    // finding the header shows that the program folder is searched.
    dir.Write("program/head.txt", "from the program folder\r\n");
    TemplateRecord& t = AddTemplate("bare");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = "head.txt";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("from the program folder", "a"));
}

TEST_F(Generate, MissingFooterWithIgnoreErrorsBeepsAndWritesTheRest)
{
    options.IgnoreErrors = true;
    records = {Record("A", "a")};
    TemplateRecord& t = AddTemplate("nofooter");
    t.IncludeHeaderAndFooter = true;
    t.FooterStyle = "bottom";
    t.FooterFile = dir.File("missing.txt");

    const TGenerateResult result = Run();

    // The beep takes the place of the prompt. Only the footer file is left out: the footer style
    // is still written and the document counts as written.
    EXPECT_EQ(beeps, 1);
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("a", "bottom"));
    EXPECT_EQ(result.Written.size(), 1u);
    EXPECT_TRUE(loaderIgnoresErrors) << "no per-file prompt with IgnoreErrors";
}

TEST_F(Generate, RetryReadsTheHeaderOnceItIsInPlace)
{
    records = {Record("A", "a")};
    const std::string header = dir.File("late.txt");
    TemplateRecord& t = AddTemplate("late");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = header;
    messages.Answer(TMsgAnswer::Retry);
    // The first attempt finds no file and asks; the action writes it while the message is up, and
    // Retry then reads it. The check for an existing file keeps a repeated message from writing it
    // again. One message and one beep show that the second attempt succeeded.
    messages.action = [&] {
        if (!std::filesystem::exists(header))
            dir.Write("late.txt", "arrived\r\n");
    };

    Run();

    EXPECT_THAT(messages.Texts(), ElementsAre("Error opening header file\r\n\"" + header + "\""));
    EXPECT_EQ(messages.Shown().at(0).buttons, TMsgButtons::CancelRetryIgnore);
    EXPECT_EQ(messages.Shown().at(0).kind, TMsgKind::Warning);
    EXPECT_EQ(beeps, 1);
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("arrived", "a"));
}

TEST_F(Generate, UnreadableHeaderGetsTheMissingFileWarning)
{
    records = {Record("A", "a")};
    // A check for existence alone would accept this path; the reading itself has to fail to bring
    // up the warning.
    std::filesystem::create_directories(dir.Path() / "afolder");  // exists, but is no text file
    TemplateRecord& t = AddTemplate("folder");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = dir.File("afolder");
    messages.Answer(TMsgAnswer::Ignore);

    Run();

    EXPECT_THAT(messages.Texts(), ElementsAre("Error opening header file\r\n\"" + dir.File("afolder") + "\""));
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("a"));
}

TEST_F(Generate, CancelAtTheFooterWritesNothingAndSkipsTheRest)
{
    records = {Record("A", "a")};
    // The extension of the template turns "old.txt" into "old.first", so this is the document the
    // run would replace. The footer is read last, when the rest of the document has already been
    // made, and still nothing may change on disk.
    dir.Write("old.first", "previous\r\n");
    TemplateRecord& first = AddTemplate("first");
    first.Extension = ".first";
    first.IncludeHeaderAndFooter = true;
    first.FooterFile = dir.File("missing.txt");
    AddTemplate("second").Extension = ".second";
    window.OutputFile = dir.File("old.txt");
    messages.Answer(TMsgAnswer::Cancel);

    const TGenerateResult result = Run();

    EXPECT_TRUE(result.Aborted);
    EXPECT_THAT(result.Written, IsEmpty());
    EXPECT_EQ(ReadWholeFile(dir.File("old.first")), "previous\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("old.second")));
    // The one entry is the old document.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
    EXPECT_THAT(messages.Texts(), ElementsAre("Error opening footer file\r\n\"" + dir.File("missing.txt") + "\"",
                                              "Loading data aborted."));
    EXPECT_EQ(messages.Shown().at(1).kind, TMsgKind::Information);
}

TEST_F(Generate, LaterTemplateKeepsTheEarlierSort)
{
    records = {Record("B", "b"), Record("C", "c"), Record("A", "a")};
    TemplateRecord& sorted = AddTemplate("sorted");
    sorted.Extension = ".one";
    sorted.SortData = true;
    sorted.SortDataStyle = "%Title%";
    sorted.SortDescending = true;
    AddTemplate("unsorted").Extension = ".two";

    Run();

    // Read as B, C, A, the list is sorted once to c, b, a. The sort changes the list that both
    // templates share, so the unsorted one gets the same order, and only one sort window is made.
    EXPECT_THAT(DocumentLines(dir.File("out.one")), ElementsAre("c", "b", "a"));
    EXPECT_THAT(DocumentLines(dir.File("out.two")), ElementsAre("c", "b", "a"));
    EXPECT_EQ(progress.sortWindows, 1);
    EXPECT_THAT(progress.sortMaxima, ElementsAre(2));
    EXPECT_GT(progress.sortSteps, 0) << "a window that shows progress gets the sort's steps";
}

TEST_F(Generate, SortFlagWithEmptyStyleDoesNotSort)
{
    records = {Record("B", "b"), Record("A", "a")};
    TemplateRecord& t = AddTemplate("nostyle");
    t.SortData = true;
    // The flag alone is not enough: without a style there is no key to sort by, so the order of
    // reading stays and no sort window appears.
    t.SortDataStyle = "";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("b", "a"));
    EXPECT_EQ(progress.sortWindows, 0);
}

TEST_F(Generate, ArtistCountFollowsTheReadOrderBeforeAnySort)
{
    // A B A: three changes of artist as read; sorted it would be two.
    records = {Record("A", "1"), Record("B", "2"), Record("A", "3"), Record("a", "4")};
    TemplateRecord& t = AddTemplate("artists");
    t.SortData = true;
    t.SortDataStyle = "%Artist%";
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "%AC,L% %DS,L% %LS,L%";
    // An empty body style writes no lines, not empty ones, so the header is the whole document.
    t.BodyStyle = "";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("4 240 4000"));
}

TEST_F(Generate, TemplateNameInTheOutputName)
{
    records = {Record("A", "a")};
    AddTemplate("Alpha");
    AddTemplate("Beta");
    // The item is expanded for each template, so two documents come from one name. The window must
    // keep the unexpanded text, or the next run would write both templates to "Beta.txt".
    window.OutputFile = dir.File("%TN,T%.txt");

    const TGenerateResult result = Run();

    EXPECT_THAT(result.Written, ElementsAre(dir.File("Alpha.txt"), dir.File("Beta.txt")));
    EXPECT_THAT(progress.convert.outputFiles, ElementsAre(dir.File("Alpha.txt"), dir.File("Beta.txt")));
    EXPECT_EQ(window.OutputFile, dir.File("%TN,T%.txt")) << "the field keeps the item";
}

TEST_F(Generate, EmptyListWritesTheFrame)
{
    dir.Write("head.txt", "H\r\n");
    dir.Write("foot.txt", "F\r\n");
    TemplateRecord& t = AddTemplate("empty");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = dir.File("head.txt");
    t.HeaderStyle = "hs %FC,L%";
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.GroupHeaderStyle = "gh";
    t.GroupFooterStyle = "gf";
    t.FooterStyle = "fs";
    t.FooterFile = dir.File("foot.txt");

    Run();

    // Without records the group header is not written, while the group footer is, between the two
    // document styles. The header and footer files appear as in a filled document.
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("H", "hs 0", "gf", "fs", "F"));
}

TEST_F(Generate, ProgramParametersAreOneArgument)
{
    records = {Record("A", "a")};
    TemplateRecord& withProgram = AddTemplate("prog");
    withProgram.Extension = ".one";
    withProgram.RunProgram = true;
    withProgram.ProgramFile = "browser";
    // The blank in "My Lists" must not split the argument. The second template's program is only
    // blanks, which counts as none, so its expanded style is opened as a document instead of being
    // passed to a program.
    withProgram.ProgramStyle = "/srv/My Lists/%OD,T%";
    TemplateRecord& opened = AddTemplate("open");
    opened.Extension = ".two";
    opened.RunProgram = true;
    opened.ProgramFile = "  ";
    opened.ProgramStyle = "%OP,T%%OD,T%";

    Run();

    EXPECT_THAT(processes.calls,
                ElementsAre(ProcessCall{"start", "browser", "/srv/My Lists/out.one"},
                            ProcessCall{"open", "", dir.File("out.two")}));
    // The generation window is hidden once for each of the two documents, even though no viewer is
    // shown.
    EXPECT_EQ(progress.convert.hidden, 2);
}

TEST_F(Generate, ViewerIsWaitedForBeforeTheNextDocument)
{
    options.ShowOutputFile = true;
    options.TextViewer = "viewer";
    records = {Record("A", "a")};
    AddTemplate("one").Extension = ".one";
    AddTemplate("two").Extension = ".two";
    std::vector<bool> secondExistedWhileWaiting;
    std::vector<std::string> shownWhileWaiting;
    std::vector<int> positionWhileWaiting;
    // Notes the state at each wait. The second document is not there during the first wait, so the
    // run does not go on until the viewer has returned. The lambda refers to the local vectors,
    // which outlive the run.
    processes.whileWaiting = [&] {
        secondExistedWhileWaiting.push_back(std::filesystem::exists(dir.File("out.two")));
        shownWhileWaiting.push_back(progress.convert.fileText);
        positionWhileWaiting.push_back(progress.convert.positions.back());
    };

    Run();

    EXPECT_THAT(processes.calls, ElementsAre(ProcessCall{"wait", "viewer", dir.File("out.one")},
                                             ProcessCall{"wait", "viewer", dir.File("out.two")}));
    EXPECT_THAT(secondExistedWhileWaiting, ElementsAre(false, true));
    // The window says what it waits for, at the full gauge, not a stale percentage.
    EXPECT_THAT(shownWhileWaiting, ElementsAre("Waiting for the viewer...", "Waiting for the viewer..."));
    EXPECT_THAT(positionWhileWaiting, ElementsAre(1, 1));
}

TEST_F(Generate, CancelInTheGenerationWindowStopsAtTheNextRecord)
{
    records = {Record("A", "a"), Record("B", "b"), Record("C", "c")};
    AddTemplate("one").Extension = ".one";
    AddTemplate("two").Extension = ".two";
    // Cancel comes at the second of three records: the gauge never reaches 3, the half-written
    // document is dropped and the second template is not started.
    progress.convert.cancelAt = 2;

    const TGenerateResult result = Run();

    EXPECT_TRUE(result.Aborted);
    EXPECT_THAT(progress.convert.positions, ElementsAre(0, 1, 2));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.one")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.two")));
    EXPECT_THAT(messages.Texts(), ElementsAre("Loading data aborted."));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0) << "no temporary file left";
}

TEST_F(Generate, FailedReadingMakesNoDocument)
{
    records = {Record("A", "a")};
    loadSucceeds = false;
    probeFileError = true;
    AddTemplate("one");
    messages.Answer(TMsgAnswer::Ignore);  // the per-file prompt the loader probes

    const TGenerateResult result = Run();

    EXPECT_TRUE(result.Aborted);
    // The reading fails before the conversion begins, so no generation window is made. The main
    // window must still be enabled again, as the user has to be able to go on.
    EXPECT_EQ(progress.convert.created, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    EXPECT_THAT(messages.Texts(), ElementsAre("Error openning file: /music/gone.mp3\r\nNo such file or directory", "Loading data aborted."));
    EXPECT_EQ(messages.Shown().at(0).kind, TMsgKind::Error);
    EXPECT_EQ(fileErrorAnswer, TMsgAnswer::Ignore);
    EXPECT_EQ(defaultArtist, "UNKNOWN ARTIST");
    EXPECT_TRUE(window.WindowEnabled);
}

// A document that cannot be written is named with the system's reason and
// stops the run, without the message of a cancelled read.
TEST_F(Generate, UnwritableOutputNamesTheReasonAndKeepsTheOldDocument)
{
    struct Case {
        const char* name;
        std::string outputFile;  // relative to the test folder
        std::string reason;
    };
    // The extension turns "folder.txt" into "folder.one", so this folder stands where the document
    // should go.
    std::filesystem::create_directories(dir.File("folder.one"));
    std::filesystem::create_directories(dir.File("locked"));
    // The folder can be listed and entered, but no file can be created in it.
    std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::vector<Case> cases = {
        {"missing folder", "nofolder/out.txt", "No such file or directory"},
        {"a folder of the document's name", "folder.txt", "Is a directory"},
    };
    if (::geteuid() != 0)  // root writes into any folder
        cases.push_back({"read-only folder", "locked/out.txt", "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Templates.clear();
        window.TemplateRow = -1;
        templates.clear();
        // The messages of all cases add up in one log, so only those from this index on belong to
        // the current case.
        const std::size_t seen = messages.Shown().size();
        records = {Record("A", "a")};
        AddTemplate("one").Extension = ".one";
        AddTemplate("two").Extension = ".two";
        window.OutputFile = dir.File(c.outputFile);
        // Cuts the four characters of ".txt" and puts the template's extension there:
        // "nofolder/out.txt" becomes "nofolder/out.one".
        const std::string document = dir.File(c.outputFile.substr(0, c.outputFile.size() - 4) + ".one");

        const TGenerateResult result = Run();

        EXPECT_TRUE(result.Aborted);
        const std::vector<std::string> all = messages.Texts();
        const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        // One message alone shows two things: the second template was not tried, and the notice of
        // an aborted read did not follow.
        EXPECT_THAT(texts, ElementsAre("Error writing to output file\r\n\"" + document + "\"\r\n" + c.reason));
        ASSERT_GT(messages.Shown().size(), seen);
        EXPECT_EQ(messages.Shown().at(seen).kind, TMsgKind::Warning);
        EXPECT_EQ(messages.Shown().at(seen).buttons, TMsgButtons::OK);
    }
}

TEST_F(Generate, ProgramsThatCannotStartAreNamedWithTheReason)
{
    // Programs that do not start are reported but stop nothing: both documents are made, and for
    // each the viewer is tried before the template's own program. The second template names no
    // program, so its message names the target to be opened, which the style gives as "out.two"
    // without a folder.
    processes.fails = true;
    options.ShowOutputFile = true;
    options.TextViewer = "no-viewer";
    records = {Record("A", "a")};
    TemplateRecord& withProgram = AddTemplate("prog");
    withProgram.Extension = ".one";
    withProgram.RunProgram = true;
    withProgram.ProgramFile = "no-browser";
    withProgram.ProgramStyle = "%OD,T%";
    TemplateRecord& opened = AddTemplate("open");
    opened.Extension = ".two";
    opened.RunProgram = true;
    opened.ProgramStyle = "%OD,T%";

    const TGenerateResult result = Run();

    EXPECT_FALSE(result.Aborted);
    EXPECT_THAT(messages.Texts(),
                ElementsAre("The text viewer \"no-viewer\" could not be started:\r\nNo such file or directory",
                            "The program \"no-browser\" of template \"prog\" could not be started:\r\n"
                            "No such file or directory",
                            "The text viewer \"no-viewer\" could not be started:\r\nNo such file or directory",
                            "No program could be started to open \"out.two\":\r\nNo such file or directory"));
}

TEST_F(Generate, ExpandedLineBreaksStayInOneLine)
{
    records = {Record("A", "a")};
    AddTemplate("breaks").BodyStyle = "%Title,T%%NL%%Artist,T%";

    Run();

    // The whole text is compared because splitting at CR LF would hide the matter: the break from
    // the item stands as it is, and the line as a whole gets one CR LF at its end.
    EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "a\r\nA\r\n");
}

TEST_F(Generate, ARecordPastTheExpansionBoundGivesTheErrorTextAndTheRunGoesOn)
{
    // Eight macros of four copies each below a value at the width bound.
    const int userMacros = MacroDefinitions.Count();
    MacroDefinitions.AddMacro({.ShortName = "HUGE0", .Category = "Custom", .Kind = mkComposite,
                               .Contents = "%Title,L,65535%"});
    // Each macro is four times as long as the one below it. HUGE8 would come to 65535 * 4^8 =
    // 4294901760 characters, so the bound has to stop the expansion before the text is built.
    for (int n = 1; n <= 8; ++n) {
        const std::string below = "%HUGE" + std::to_string(n - 1) + ",T%";
        MacroDefinitions.AddMacro({.ShortName = "HUGE" + std::to_string(n), .Category = "Custom",
                                   .Kind = mkComposite, .Contents = below + below + below + below});
    }
    records = {Record("A", "a"), Record("B", "b")};
    AddTemplate("huge").BodyStyle = "%Title,T%%HUGE8%";

    const TGenerateResult result = Run();
    // Removes the macros from the count taken before they were added. The table is shared with the
    // other tests, so this comes before the checks.
    MacroDefinitions.RemoveFrom(userMacros);

    EXPECT_FALSE(result.Aborted);
    const std::string error(RecursiveItemText);
    // The error text takes the place of the whole line, including the title that expanded well,
    // and the second record is still handled.
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre(error, error));
}

TEST_F(Generate, RelativeOutputNameIsMadeAbsolute)
{
    records = {Record("A", "a")};
    AddTemplate("rel");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Resolved against the current folder, with "sub/.." folded away, although no folder "sub"
    // exists. The current folder belongs to the whole process and is put back before the checks.
    window.OutputFile = "sub/../list.txt";

    const TGenerateResult result = Run();

    std::filesystem::current_path(previous);
    EXPECT_THAT(result.Written, ElementsAre(dir.File("list.txt")));
}

TEST_F(Generate, NothingHappensWithoutFocusOrWhenDisabled)
{
    records = {Record("A", "a")};
    AddTemplate("one");
    // With no selected input the run ends before it starts: no document, no message, and Started
    // is false, unlike an aborted run.
    window.Inputs[0].Selected = false;  // Generate becomes disabled

    const TGenerateResult result = Run();

    EXPECT_FALSE(result.Started);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_F(Generate, UnselectedTemplatesAreSkipped)
{
    records = {Record("A", "a")};
    // This template takes the focus as the first one added, but the selection alone decides what
    // is written.
    AddTemplate("one", false).Extension = ".one";
    AddTemplate("two").Extension = ".two";

    const TGenerateResult result = Run();

    EXPECT_EQ(result.Selected, 1);
    EXPECT_THAT(result.Written, ElementsAre(dir.File("out.two")));
}

TEST_F(Generate, BatchRunWritesEverythingAndStartsNoViewer)
{
    options.ShowOutputFile = true;
    records = {Record("A", "a")};
    AddTemplate("one").Extension = ".one";
    AddTemplate("two").Extension = ".two";
    // A user's run starts from the focused row; the batch run has to find the selected templates
    // without one. It also ignores ShowOutputFile and leaves the window where it is.
    window.TemplateRow = -1;  // restored selections without a focused row

    EXPECT_EQ(Batch(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.one")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.two")));
    EXPECT_THAT(processes.calls, IsEmpty());
    EXPECT_EQ(window.BroughtToFront, 0);
}

TEST_F(Generate, BatchRunReportsFailures)
{
    records = {Record("A", "a")};
    AddTemplate("one").Extension = ".one";
    window.OutputFile = dir.File("nofolder/out.txt");
    EXPECT_EQ(Batch(), 1);
}

TEST_F(Generate, BatchRunWithNothingSelected)
{
    records = {Record("A", "a")};
    AddTemplate("one", false);
    EXPECT_EQ(Batch(), 2);
    // The message tells this result apart from a run that silently had nothing to do.
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(Generate, BatchRunWithMissingHeaderTakesIgnoreAndStillSucceeds)
{
    records = {Record("A", "a")};
    TemplateRecord& t = AddTemplate("one");
    t.IncludeHeaderAndFooter = true;
    t.HeaderFile = dir.File("missing.txt");

    EXPECT_EQ(Batch(), 0);  // no answer queued: the batch answer Ignore
    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("a"));
}

} // namespace

namespace {

// The template's escape reaches every style that writes the document; items
// with an escape of their own keep it; keys and file names are not escaped.
TEST_F(Generate, TemplateEscapeAppliesToTheDocumentStyles)
{
    records = {Record("Simon & Garfunkel", "Cecilia <Live>"), Record("Simon & Garfunkel", "\"Kodachrome\"")};
    TemplateRecord& t = AddTemplate("a<b");
    t.ValueEscaping = EscapeHtml;
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "<h1>%TN,T%</h1>";
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.GroupHeaderStyle = "<h2>%Artist,T%</h2>";
    // Three copies of one value: the first takes the template's escape, the second is written as
    // it is, and the third is quoted for CSV. CSV quotes only when needed, so Cecilia <Live> stays
    // bare, while "Kodachrome" is enclosed and its own quotes are doubled.
    t.BodyStyle = "<li>%Title,T%|%Title,T,,,,N%|%Title,T,,,,C%</li>";
    t.GroupFooterStyle = "<p>%GFC,L%</p>";
    t.FooterStyle = "<p>%Artist,T%</p>";
    // The template name "a<b" shows the difference: the header writes it as a&lt;b, the file name
    // keeps the plain character.
    window.OutputFile = dir.File("%TN,T%.txt");

    const TGenerateResult result = Run();

    ASSERT_THAT(result.Written, ElementsAre(dir.File("a<b.txt")));
    EXPECT_THAT(DocumentLines(dir.File("a<b.txt")),
                ElementsAre("<h1>a&lt;b</h1>", "<h2>Simon &amp; Garfunkel</h2>",
                            "<li>Cecilia &lt;Live&gt;|Cecilia <Live>|Cecilia <Live></li>",
                            "<li>&quot;Kodachrome&quot;|\"Kodachrome\"|\"\"\"Kodachrome\"\"\"</li>", "<p>2</p>",
                            "<p>Simon &amp; Garfunkel</p>"));
}

TEST_F(Generate, TemplateWithoutEscapeWritesValuesAsTagged)
{
    // Ampersand, comma and quotes would each change under an HTML or CSV escape, so the unchanged
    // line shows that none is applied by default.
    records = {Record("A&B", "x,\"y\"")};
    TemplateRecord& t = AddTemplate("plain");
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "%TN,T%";
    t.BodyStyle = "%Artist,T%;%Title,T%";

    Run();

    EXPECT_THAT(DocumentLines(dir.File("out.txt")), ElementsAre("plain", "A&B;x,\"y\""));
}

// The fields beyond the record's own are asked for by the styles of the
// selected templates alone; a run whose styles use none asks for nothing and
// reads as before.
TEST_F(Generate, ReadsTheTagFieldsTheSelectedTemplatesUse)
{
    records = {Record("A", "a1")};
    TemplateRecord& plain = AddTemplate("plain");
    plain.BodyStyle = "%Artist% %Title%";
    Run();
    EXPECT_EQ(askedFields, nullptr);

    TemplateRecord& fields = AddTemplate("fields", false);
    fields.SortData = true;
    fields.SortDataStyle = "%Disc,R,3,0%";
    fields.GroupData = true;
    fields.GroupDataStyle = "%AlbumArtist%";
    fields.BodyStyle = "%Tag:BPM%";
    Run();
    EXPECT_EQ(askedFields, nullptr) << "an unselected template asks for nothing";

    // Only the selection changes between the second and third run, so the fields asked for now
    // come from this template.
    window.Templates.back().Selected = true;
    Run();
    ASSERT_NE(askedFields, nullptr);
    // Body, sort and group styles are all searched, and the names come in that order. They are tag
    // names, not item names: %Disc...% asks for DISCNUMBER, and its width and fill play no part.
    EXPECT_THAT(askedFields->Names(), ElementsAre("BPM", "DISCNUMBER", "ALBUMARTIST"));
}

// A multi-disc album sorted by disc, then track, from the files' ID3v2 tags.
TEST_F(Generate, SortsByDiscThenTrack)
{
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    options.ReadOptions.TagSource = TTagSource::ID3v2First;
    const std::pair<const char*, const char*> discTrack[] = {{"2/2", "1/3"}, {"1/2", "10/12"}, {"1/2", "2/12"},
                                                             {"2/2", "3/3"}, {"", "5"}};
    for (const auto& [disc, track] : discTrack) {
        Id3v2TagSpec tag{.Version = 4};
        tag.Frames = {TextFrame("TIT2", std::string("d") + disc + " t" + track), TextFrame("TRCK", track),
                      TextFrame("TPE2", "Band")};
        // An empty disc writes no frame at all, so this file has no disc number, not an empty one.
        if (*disc)
            tag.Frames.push_back(TextFrame("TPOS", disc));
        MpegFileSpec spec;
        spec.Lead = Id3v2Tag(tag);
        // The name takes the count before the file is added, which gives f0.mp3, f1.mp3 and so on.
        files.push_back(dir.File("f" + std::to_string(files.size()) + ".mp3"));
        WriteMpegFile(files.back(), spec);
    }
    TemplateRecord& t = AddTemplate("discs");
    t.SortData = true;
    // Zero-filled to three places, the keys are 002001, 001010, 001002, 002003 and 000005 in the
    // order of reading. Without the filling, disc 1 track 10 would be "110" and sort before track
    // 2 with "12". The file without a disc counts as 0 and comes first.
    t.SortDataStyle = "%Disc,R,3,0%%Track,R,3,0%";
    t.BodyStyle = "%Disc,T%/%DiscTotal,T% %Track,T%/%TrackTotal,T% %AlbumArtist,T%";

    const TGenerateResult result = Run();

    ASSERT_EQ(result.Written.size(), 1u);
    EXPECT_THAT(DocumentLines(result.Written[0]),
                ElementsAre("0/0 5/0 Band", "1/2 2/12 Band", "1/2 10/12 Band", "2/2 1/3 Band", "2/2 3/3 Band"));
}

// Nested JSON arrays: a comma between two records of a group and between
// two groups, none after the last of either.
TEST_F(Generate, SeparatorsLeaveNoCommaAfterTheLastRecordOrGroup)
{
    // The groups have two, one and two records, so a group's only record and its last one are both
    // covered, as are a middle and a last group.
    records = {Record("A", "a1"), Record("A", "a2"), Record("B", "b1"), Record("C", "c1"), Record("C", "c2")};
    TemplateRecord& t = AddTemplate("json");
    t.IncludeHeaderAndFooter = true;
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.HeaderStyle = "[";
    t.GroupHeaderStyle = "{\"artist\": \"%A,T%\", \"songs\": [";
    // The separator belongs to the place of the record: "a1" gets a comma, "a2" and the lone "b1"
    // do not. The group footer does the same between groups, so the third one ends without a comma
    // and the array is valid JSON.
    t.BodyStyle = "\"%T,T%\"%GroupSeparator%";
    t.GroupFooterStyle = "]}%Separator%";
    t.FooterStyle = "]";
    t.ValueEscaping = EscapeJson;

    const TGenerateResult result = Run();

    ASSERT_EQ(result.Written.size(), 1u);
    EXPECT_THAT(DocumentLines(result.Written[0]),
                ElementsAre("[", "{\"artist\": \"A\", \"songs\": [", "\"a1\",", "\"a2\"", "]},",
                            "{\"artist\": \"B\", \"songs\": [", "\"b1\"", "]},", "{\"artist\": \"C\", \"songs\": [",
                            "\"c1\",", "\"c2\"", "]}", "]"));
}

} // namespace
