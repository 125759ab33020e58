// Fetching files ahead of the reader: which names are fetched and when, that
// no file kind can stop it, and that loading through it gives the records,
// prompts and stops of a loading one file after another.
#include "sonotool/audio/ReadAhead.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// The names a plan asked for, by index, as the fetching threads asked.
class TAskedNames {
public:
    explicit TAskedNames(std::vector<std::string> names) : names_(std::move(names)) {}
    std::function<std::string(std::size_t)> NameOf()
    {
        return [this](std::size_t i) {
            std::lock_guard lock(mutex_);
            asked_.push_back(i);
            return names_.at(i);
        };
    }
    std::vector<std::size_t> Asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // Waits (a few seconds at most) until count names have been asked.
    bool WaitFor(std::size_t count) const
    {
        for (int i = 0; i < 500; ++i) {
            if (Asked().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    std::vector<std::string> names_;
    mutable std::mutex mutex_;
    std::vector<std::size_t> asked_;
};

std::vector<std::string> Names(const std::string& stem, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(stem + std::to_string(i));
    return names;
}
} // namespace

// The window: names up to depth past the one being read, in order, each at
// most once; none of a plan that has ended.
TEST(ReadAhead, FetchesTheWindowAheadOfTheReader)
{
    TReadAhead ahead(4, 3);
    TAskedNames names(Names("/nonexistent/file", 20));
    {
        TReadAhead::TPlan plan = ahead.Plan(20, names.NameOf());
        plan.Reached(0);
        ASSERT_TRUE(names.WaitFor(4));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Names 1 to 4: the reader is at 0.
        EXPECT_EQ(names.Asked().size(), 4u);
        plan.Reached(10);
        ASSERT_TRUE(names.WaitFor(8));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::size_t> asked = names.Asked();
        // Names 5 to 10 were passed by the reader: 11 to 14 are fetched.
        EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2, 3, 4, 11, 12, 13, 14}))
            << "asked in order, each once, none already read";
    }
    const std::size_t atEnd = names.Asked().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(names.Asked().size(), atEnd) << "nothing is fetched for a plan that has ended";
}

// A plan made while another lasts (a playlist among the inputs) is served
// first; when it ends, the one before goes on where it stood.
TEST(ReadAhead, NestedPlansAreServedNewestFirst)
{
    TReadAhead ahead(2, 1);
    TAskedNames outer(Names("/nonexistent/outer", 10));
    TReadAhead::TPlan outerPlan = ahead.Plan(10, outer.NameOf());
    outerPlan.Reached(0);
    ASSERT_TRUE(outer.WaitFor(2));
    {
        TAskedNames inner(Names("/nonexistent/inner", 10));
        TReadAhead::TPlan innerPlan = ahead.Plan(10, inner.NameOf());
        innerPlan.Reached(0);
        ASSERT_TRUE(inner.WaitFor(2));
        outerPlan.Reached(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(inner.Asked(), (std::vector<std::size_t>{1, 2}));
        EXPECT_EQ(outer.Asked(), (std::vector<std::size_t>{1, 2})) << "the outer plan waits";
    }
    ASSERT_TRUE(outer.WaitFor(3));
    EXPECT_EQ(outer.Asked(), (std::vector<std::size_t>{1, 2, 3}));
}

// Nothing is fetched when fetching is off, or for a single file.
TEST(ReadAhead, OffOrOneFileFetchesNothing)
{
    struct Case {
        const char* name;
        std::size_t depth;
        std::size_t count;
    };
    for (const Case& c : {Case{"depth 0", 0, 10}, Case{"one file", 8, 1}}) {
        TReadAhead ahead(c.depth, 2);
        TAskedNames names(Names("/nonexistent/x", c.count));
        {
            TReadAhead::TPlan plan = ahead.Plan(c.count, names.NameOf());
            plan.Reached(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        EXPECT_TRUE(names.Asked().empty()) << c.name;
    }
}

// No kind of name blocks a fetch or is read: a pipe without writer, a
// folder, a device, an empty file, a missing one; a real file is looked at,
// also through a plan.
TEST(ReadAhead, NoFileKindStopsTheFetching)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    MpegFileSpec spec;
    spec.FrameCount = 5;
    spec.Id3v2 = Id3v2Spec{.PictureBytes = 200000};  // behind a tag larger than the head
    const std::vector<std::string> names = {
        pipe, dir.Path().string(), "/dev/zero", dir.Write("empty.mp3", ""), dir.File("missing.mp3"),
        dir.Write("song.mp3", BuildMpegFile(spec)),
    };
    // Each returns at once (the test would hang otherwise); none but the
    // song is a file with bytes, so none is reported found in the cache.
    // (Whether the song is depends on the file system's support of the
    // cache probe.)
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_FALSE(TReadAhead::Fetch(names[i])) << names[i];
    TReadAhead::Fetch(names.back());
    TReadAhead ahead(8, 2);
    TAskedNames asked(names);
    {
        TReadAhead::TPlan plan = ahead.Plan(names.size() + 1, [&](std::size_t i) {
            return i < names.size() ? asked.NameOf()(i) : std::string("/nonexistent");
        });
        plan.Reached(0);
        ASSERT_TRUE(asked.WaitFor(names.size() - 1));
    }
}

// Loading a playlist through the fetching gives what loading one file after
// another gives: the same records in the same order, each prompt when its
// file's turn comes (with the records before it added), and a Cancel that
// stops at that file.
TEST(ReadAhead, LoadingKeepsOrderPromptsAndCancel)
{
    TempDir dir;
    std::string playlist;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "song" + std::to_string(i) + ".mp3";
        if (i % 17 == 5) {
            playlist += "missing" + std::to_string(i) + ".mp3\n";
            continue;
        }
        MpegFileSpec spec;
        spec.FrameCount = 3 + i % 4;
        dir.Write(name, BuildMpegFile(spec));
        playlist += name + "\n";
        expected.push_back(dir.File(name));
    }
    const std::string list = dir.Write("all.m3u", playlist);

    for (bool cancel : {false, true}) {
        TMPEGAudioList audio;
        std::vector<std::pair<std::string, int>> prompts;  // the file and the records before it
        audio.OnFileError = [&](TMPEGAudio& record) {
            prompts.emplace_back(record.FileName(), audio.Count());
            return cancel ? TMsgAnswer::Cancel : TMsgAnswer::Ignore;
        };
        const int result = audio.LoadM3U(list);
        if (!cancel) {
            ASSERT_EQ(audio.Count(), static_cast<int>(expected.size()));
            for (int i = 0; i < audio.Count(); ++i)
                EXPECT_EQ(audio.Items(i).FileName(), expected[static_cast<std::size_t>(i)]);
            const std::vector<std::pair<std::string, int>> wanted = {
                {dir.File("missing5.mp3"), 5}, {dir.File("missing22.mp3"), 21}, {dir.File("missing39.mp3"), 37},
                {dir.File("missing56.mp3"), 53}};
            EXPECT_EQ(prompts, wanted);
        } else {
            EXPECT_EQ(result, LoadCancelled);
            EXPECT_EQ(audio.Count(), 5) << "the records before the cancelled file stay";
            EXPECT_EQ(prompts.size(), 1u);
        }
    }
}
