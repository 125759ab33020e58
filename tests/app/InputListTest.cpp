// LoadInputList: the rules for the first selected entry, Retry, Ignore,
// Cancel, ignored errors and damaged catalogues, and the reading window.
#include "app/core/InputList.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/GenerateHost.h"
#include "templates/Progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <vector>

namespace {
// Stands in for the reading window and writes down the calls in their order, so a test can compare
// the whole sequence with one list. Repaint leaves no trace, since how often it is called is no
// part of the rules tested here.
class RecordingReadProgress : public TReadProgress {
public:
    void Show() override { events.push_back("show"); }
    void Repaint() override {}
    void Close() override { events.push_back("close"); }
    void ClearCancel() override
    {
        events.push_back("clear");
        cancelled = false;
    }
    bool Cancelled() const override { return cancelled; }
    // Returning false asks the reader to stop. The answer follows the cancel flag, so a load that
    // does not clear the flag first would break off.
    bool ReadProgress(const std::string&, const std::string&, int, int) override { return !cancelled; }
    // The numbers go into the text as they arrive, so the list of events also shows whether
    // counting starts at 1 and what the total covers.
    void SetEntry(int number, int count) override
    {
        events.push_back("entry " + std::to_string(number) + " of " + std::to_string(count));
    }

    std::vector<std::string> events;
    // Starts as true, like a cancellation left over from an earlier load. ClearCancel has to be
    // called before reading, otherwise the new load looks cancelled from the start.
    bool cancelled = true;
};

// Gives the bytes of a short MPEG file with five frames, enough for the loader to accept it as a
// song.
std::string Song()
{
    MpegFileSpec spec;
    spec.FrameCount = 5;
    return BuildMpegFile(spec);
}
} // namespace

// Members are initialised in the order they are declared. The folder must therefore stand before
// the paths, whose initialisers write files into it.
class InputListTest : public testing::Test {
protected:
    // The prompt for an entry, with the reason under it.
    static std::string Warning(const std::string& entry, const std::string& reason = "No such file or directory")
    {
        return "Error openning file: " + entry + "\r\n" + reason;
    }

    TempDir dir;
    ScriptedMessages messages;
    RecordingReadProgress reading;
    TMPEGAudioList list;
    const std::string a = dir.Write("a.mp3", Song());
    const std::string b = dir.Write("b.mp3", Song());
    // This is a path in the folder for which no file is written, so opening it fails.
    const std::string missing = dir.File("missing.mp3");
};

TEST_F(InputListTest, LoadsTheSelectedEntriesInListOrderWhileTheWindowIsShown)
{
    // The same song is selected twice and must give two records, since loading does not drop
    // duplicates. The unselected entry between them is neither loaded nor counted.
    EXPECT_TRUE(LoadInputList({{a, true}, {b, false}, {a, true}}, list, false, reading));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).FileName(), a);
    EXPECT_EQ(list.Items(1).FileName(), a);
    // The window counts over the selected entries of the whole list.
    EXPECT_EQ(reading.events, (std::vector<std::string>{"clear", "show", "entry 1 of 2", "entry 2 of 2", "close"}));
    EXPECT_TRUE(messages.Shown().empty());
}

// The list under test has three selected entries, one of which is replaced by the missing file.
// Two songs thus remain to be loaded when the failure is skipped.
struct FailureCase {
    const char* name;
    int failingEntry;               // which of the three selected entries is missing
    bool ignoreErrors;
    // The replies in the order of the questions. The list is empty where no question may be asked.
    std::vector<TMsgAnswer> answers;
    bool expectedOk;
    // Zero after Cancel, even if earlier entries had been loaded by then.
    int expectedRecords;
    int expectedMessages;
};

// Takes the folder, songs and recorders from InputListTest and adds the table's parameter, so the
// table cases run on the same ground as the single tests.
class InputListFailureTest : public InputListTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(InputListFailureTest, FollowsTheRulesForFailedEntries)
{
    const FailureCase& c = GetParam();
    std::vector<TInputEntry> entries{{a, true}, {b, true}, {a, true}};
    // Just the name is exchanged. The entry stays selected, so it is really tried.
    entries[static_cast<size_t>(c.failingEntry)].Text = missing;
    for (TMsgAnswer answer : c.answers)
        messages.Answer(answer);

    EXPECT_EQ(LoadInputList(entries, list, c.ignoreErrors, reading), c.expectedOk);
    EXPECT_EQ(list.Count(), c.expectedRecords);
    // The expected list repeats one text as often as questions are due, which checks number and
    // wording together. After Retry the same text must come again.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>(static_cast<size_t>(c.expectedMessages), Warning(missing)));
    for (const ShownMessage& shown : messages.Shown()) {
        EXPECT_EQ(shown.kind, TMsgKind::Warning);
        EXPECT_EQ(shown.buttons, TMsgButtons::CancelRetryIgnoreAll);
    }
    // The window has to be closed on every way out, after a cancelled load as well as a complete
    // one.
    EXPECT_EQ(reading.events.back(), "close");
}

// In RetryAsksAgain the file stays missing, so two retries and the final Ignore make three
// questions and two records. In LaterEntryCancelledEmptiesTheList two songs are already loaded
// when the third entry fails, and both are removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputListFailureTest,
    testing::Values(FailureCase{"FirstEntryIgnoredIsSkipped", 0, false, {TMsgAnswer::Ignore}, true, 2, 1},
                    FailureCase{"FirstEntryCancelledEmptiesTheList", 0, false, {TMsgAnswer::Cancel}, false, 0, 1},
                    FailureCase{"FirstEntryWithIgnoreErrorsIsSkippedSilently", 0, true, {}, true, 2, 0},
                    FailureCase{"LaterEntryIgnoredIsSkipped", 1, false, {TMsgAnswer::Ignore}, true, 2, 1},
                    FailureCase{"LaterEntryCancelledEmptiesTheList", 2, false, {TMsgAnswer::Cancel}, false, 0, 1},
                    FailureCase{"RetryAsksAgain", 1, false, {TMsgAnswer::Retry, TMsgAnswer::Retry, TMsgAnswer::Ignore}, true, 2, 3},
                    FailureCase{"LaterEntryWithIgnoreErrors", 2, true, {}, true, 2, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Ignore All once skips every later failure of the load, entries and the
// records inside a playlist alike, without another question; the next load
// asks again.
TEST_F(InputListTest, IgnoreAllSkipsEveryLaterFailureOfTheLoad)
{
    // The names inside the playlist have no folder. They are found because the playlist lies in
    // the same folder as the songs. Two of the four exist.
    const std::string playlist = dir.Write("list.m3u", "a.mp3\r\nmissing.mp3\r\ngone.mp3\r\nb.mp3\r\n");
    const std::vector<TInputEntry> entries{{missing, true}, {a, true}, {dir.File("x.mp3"), true}, {playlist, true},
                                           {dir.File("y.mp3"), true}};
    // A single answer is queued for five failures: three entries and two names in the playlist.
    messages.Answer(TMsgAnswer::IgnoreAll);
    EXPECT_TRUE(LoadInputList(entries, list, false, reading));
    // One record comes from the entry a.mp3 and two from the playlist.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{Warning(missing)});

    list.Clear();
    EXPECT_TRUE(LoadInputList(entries, list, false, reading));
    // One question from the first load and five from the second. The choice to ignore everything
    // thus ends with the load in which it was made.
    EXPECT_EQ(messages.Shown().size(), 6u) << "a new load asks about each failure again";
}

TEST_F(InputListTest, RetryLoadsTheEntryAgainWhenItHasAppeared)
{
    const std::string late = dir.File("late.mp3");
    // This sink creates the file while the question is open, which a queue of fixed answers cannot
    // do. It replies with Retry each time, so the load gets past the entry only if the retry
    // really opens the file again.
    struct Sink : TMessageSink {
        TempDir* dir;
        TMsgAnswer Show(TMsgKind, TMsgButtons, const std::string&) override
        {
            dir->Write("late.mp3", Song());
            return TMsgAnswer::Retry;
        }
    } sink;
    sink.dir = &dir;
    // The old sink is kept to be put back. Otherwise the program would hold a pointer to a local
    // object after the test has ended.
    TMessageSink* previous = SetMessageSink(&sink);
    // The result is stored and checked later, so that the old sink is back before an assertion can
    // leave the function.
    const bool ok = LoadInputList({{a, true}, {late, true}}, list, false, reading);
    SetMessageSink(previous);
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).FileName(), late);
}

TEST_F(InputListTest, CancelInTheRecordPromptOfTheThirdEntryEmptiesTheList)
{
    const std::string playlist = dir.Write("list.m3u", "a.mp3\r\nmissing.mp3\r\nb.mp3\r\n");
    messages.Answer(TMsgAnswer::Cancel);
    // The question comes from inside the playlist, after two entries have loaded. Cancelling there
    // ends the whole load and not merely the playlist, so the earlier records go too.
    EXPECT_FALSE(LoadInputList({{a, true}, {b, true}, {playlist, true}}, list, false, reading));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{Warning(missing)});
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);  // the record's own prompt
}

TEST_F(InputListTest, ADamagedCatalogueIsReportedAndEndsTheLoadingOnlyAsFirstEntry)
{
    // The length 14 is given because the text contains zero bytes. Built from the pointer alone,
    // the string would end at the first of them.
    std::string bytes("\x09MP3DATA\x01\x02\x00\x01\xFA\x00", 14);
    bytes += std::string(250 + 491, '\0');
    const std::string damaged = dir.Write("damaged.m3d", bytes);
    const std::string text = "Error reading file format. File possibly damaged.\r\n" + damaged;

    // As second entry the damaged catalogue is reported and passed over, so the songs before and
    // after it are loaded. The message has just an OK button, so no answer needs to be queued.
    EXPECT_TRUE(LoadInputList({{a, true}, {damaged, true}, {b, true}}, list, false, reading));
    EXPECT_EQ(list.Count(), 2);
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{text});
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::OK);

    list.Clear();
    // As first entry the same file ends the load, and the song after it is not read. Ignoring
    // errors is switched on here and still does not suppress the message, which makes two in
    // total.
    EXPECT_FALSE(LoadInputList({{damaged, true}, {a, true}}, list, true, reading));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages.Texts().size(), 2u);
}

TEST_F(InputListTest, FoldersAndUnknownFilesFailLikeMissingOnes)
{
    const std::string text = dir.Write("notes.txt", "no music here");
    messages.Answer(TMsgAnswer::Ignore);
    messages.Answer(TMsgAnswer::Ignore);
    // The folder and the text file are both selected, and each uses up one of the queued answers.
    // One record remains out of three entries.
    EXPECT_TRUE(LoadInputList({{a, true}, {dir.Path().string(), true}, {text, true}}, list, false, reading));
    EXPECT_EQ(list.Count(), 1);
    const std::string unknown = "No MPEG audio was found in it: the file is damaged, or of a kind the program does not read.";
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{Warning(dir.Path().string(), "It is a folder."), Warning(text, unknown)}));
}

// The prompt says why: the line under the name gives the reason.
TEST_F(InputListTest, ThePromptGivesTheReasonOnASecondLine)
{
    struct Case {
        const char* name;
        std::string entry;
        std::string reason;
    };
    const std::string locked = dir.Write("locked.mp3", std::string(600, 'x'));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // The file rights do not bind root. The real access is asked for, and the case is added
    // further down only where reading is refused.
    const bool lockedReadable = ::access(locked.c_str(), R_OK) == 0;  // root reads anyway
    std::vector<Case> cases = {
        {"missing", dir.File("gone.mp3"), "No such file or directory"},
        {"empty", dir.Write("empty.mp3", ""), "The file is empty."},
        {"damaged", dir.Write("noise.mp3", std::string(600, '\x55')),
         "No MPEG audio was found in it: the file is damaged, or of a kind the program does not read."},
    };
    if (!lockedReadable)
        cases.push_back({"unreadable", locked, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case keeps the messages of the cases apart. It takes over from the
        // fixture's recorder while it lives.
        ScriptedMessages told;
        told.Answer(TMsgAnswer::Ignore);
        list.Clear();
        LoadInputList({{c.entry, true}}, list, false, reading);
        ASSERT_FALSE(told.Texts().empty());
        EXPECT_EQ(told.Texts().back(), Warning(c.entry, c.reason));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// A missing song in a playlist is asked about once, as the song; the
// playlist itself was read and is not blamed.
TEST_F(InputListTest, AMissingPlaylistEntryIsAskedAboutOnce)
{
    const std::string gone = dir.File("gone.mp3");
    // The missing song comes last, first and alone. In the last round the playlist gives no record
    // at all, and still the question must name the song and not the playlist.
    for (const std::string& order : {a + "\r\n" + gone + "\r\n", gone + "\r\n" + a + "\r\n", gone + "\r\n"}) {
        SCOPED_TRACE(order);
        const std::string playlist = dir.Write("list.m3u", order);
        ScriptedMessages told;
        told.Answer(TMsgAnswer::Ignore);
        list.Clear();
        EXPECT_TRUE(LoadInputList({{playlist, true}}, list, false, reading));
        // One answer is queued, and one question may come. A second one would mean that the
        // failure was also charged to the playlist entry.
        ASSERT_EQ(told.Texts().size(), 1u);
        EXPECT_EQ(told.Texts()[0], "Error openning file: " + gone + "\r\nNo such file or directory");
    }
}

TEST_F(InputListTest, CancellingTheReadingWindowEmptiesTheList)
{
    // Returning false from the callback cancels the reading. This one agrees until the list holds
    // two records, so there is something to empty when the load breaks off. The cancel flag of the
    // recorded window is not used for it.
    list.OnProgress = [&](TMPEGAudio&, const std::string&, int, int) { return list.Count() < 2; };
    EXPECT_FALSE(LoadInputList({{a, true}, {b, true}, {a, true}}, list, false, reading));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(InputListTest, NothingSelectedLoadsNothing)
{
    // Having nothing to load counts as success. The false of this function is kept for loads that
    // were cancelled or ended by an error.
    EXPECT_TRUE(LoadInputList({{a, false}}, list, false, reading));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(InputListTest, TakesTheEntriesOfAMainWindow)
{
    // This overload takes the entries from the window's state, and the same selection rule
    // applies: b.mp3 alone is marked and loaded.
    TPlainWindowState window;
    window.Inputs = {{a, false}, {b, true}};
    EXPECT_TRUE(LoadInputList(window, list, false, reading));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).FileName(), b);
}
