/*
 * Checks the exact bytes of the one-line progress display in a terminal. TTerminalProgress hands
 * out a reading and a writing display, and both draw through the same callback, which the tests
 * replace by a string. A drawing starts with a carriage return, so it overwrites the line before,
 * and ends with the escape sequence that erases what a longer line left behind. Closing, hiding or
 * destroying a display takes away its line.
 */
#include "app/core/TerminalProgress.h"

#include <gtest/gtest.h>

namespace {

// Collects what the progress writes, without throttling.
struct Terminal {
    // Declared before progress and so destroyed after it, which keeps the string alive for
    // anything written while the progress goes away.
    std::string written;
    TTerminalProgress progress{[this](std::string_view text) { written += text; }, 40, std::chrono::milliseconds(0)};
};

// Positions count within one input entry; the line counts the whole run's songs.
TEST(TerminalProgress, ReadingCountsSongsAndShowsTheNameOnOneLineThenClears)
{
    Terminal t;
    auto reading = t.progress.CreateReadProgress();
    EXPECT_TRUE(reading->ReadProgress("a.mp3", "/music/a.mp3", 1, 1));
    t.written.clear();
    // The position is 1 again, in a new entry, yet the line says song 2, because the song before
    // is counted as well.
    EXPECT_TRUE(reading->ReadProgress("list.m3u", "/music/Abba/01 Waterloo.mp3", 1, 12));
    EXPECT_EQ(t.written, "\rReading song 2: 01 Waterloo.mp3\x1b[K");
    reading->Close();
    // These four bytes are the carriage return and the three-byte erase sequence with no text
    // between them.
    EXPECT_EQ(t.written.substr(t.written.size() - 4), "\r\x1b[K");
    EXPECT_FALSE(reading->Cancelled());
}

TEST(TerminalProgress, WritingShowsTheDocumentAndPosition)
{
    Terminal t;
    auto writing = t.progress.CreateConvertProgress();
    writing->SetOutputFile("/home/me/songs.html");
    writing->SetMaximum(40);
    writing->SetPosition(7);
    writing->Repaint();
    EXPECT_EQ(t.written, "\rWriting songs.html 7/40\x1b[K");
    t.written.clear();
    // Sets the position to 8 and redraws by itself; true tells the caller to go on.
    EXPECT_TRUE(writing->SaveProgress("/music/x.mp3", 8));
    EXPECT_EQ(t.written, "\rWriting songs.html 8/40\x1b[K");
    writing->Hide();
    EXPECT_EQ(t.written.substr(t.written.size() - 4), "\r\x1b[K");
}

// A line wider than the terminal would wrap and leave a trail of lines.
TEST(TerminalProgress, LinesAreCutToTheWidthWithoutSplittingCharacters)
{
    Terminal t;
    std::string name;
    for (int i = 0; i < 30; ++i)
        name += "\xc3\xa9";  // one column, two bytes
    auto reading = t.progress.CreateReadProgress();
    // The limit counts columns, not bytes: 23 characters of two bytes are 46 bytes, and cutting at
    // 39 bytes would split one. The first report is song 1 although its position is 3.
    reading->ReadProgress("", "/m/" + name + ".mp3", 3, 9);
    // "Reading song 1: " is 16 columns; 23 more fit in 39.
    EXPECT_EQ(t.written, "\rReading song 1: " + name.substr(0, 46) + "\x1b[K");
}

TEST(TerminalProgress, RedrawsAreThrottledButTheLastOneShows)
{
    std::string written;
    // With an hour between redraws, the second song finds the interval still running and is not
    // drawn.
    TTerminalProgress progress([&written](std::string_view text) { written += text; }, 80, std::chrono::hours(1));
    auto reading = progress.CreateReadProgress();
    reading->ReadProgress("", "/a.mp3", 1, 3);
    reading->ReadProgress("", "/b.mp3", 2, 3);
    EXPECT_EQ(written, "\rReading song 1: a.mp3\x1b[K");
    written.clear();
    auto writing = progress.CreateConvertProgress();
    writing->SetOutputFile("out.txt");
    writing->SetMaximum(3);
    writing->SaveProgress("", 1);
    writing->SaveProgress("", 2);
    // The position has reached the maximum, so this line is drawn in spite of the interval.
    // Positions 1 and 2 are held back by the earlier drawing of the reading, so the interval is
    // shared by both displays.
    writing->SaveProgress("", 3);
    EXPECT_EQ(written, "\rWriting out.txt 3/3\x1b[K");
}

// The generation window is drawn before its document is named.
TEST(TerminalProgress, WritingWithoutADocumentShowsNothing)
{
    Terminal t;
    auto writing = t.progress.CreateConvertProgress();
    writing->SetMaximum(4);
    writing->Repaint();
    EXPECT_EQ(t.written, "");
}

TEST(TerminalProgress, AWindowDestroyedUnhiddenTakesItsLine)
{
    Terminal t;
    {
        // The inner block ends the life of the display while the terminal remains, so what its
        // destructor wrote can be examined.
        auto writing = t.progress.CreateConvertProgress();
        writing->SetOutputFile("out.txt");
        writing->Repaint();
    }
    EXPECT_EQ(t.written.substr(t.written.size() - 4), "\r\x1b[K");
}

TEST(TerminalProgress, NothingShownNothingCleared)
{
    Terminal t;
    // Nothing was drawn, so neither the call nor the end of the unnamed object may write an erase
    // sequence, which could wipe a line that is not theirs.
    t.progress.CreateReadProgress()->Close();
    t.progress.CreateConvertProgress()->Hide();
    EXPECT_EQ(t.written, "");
}

} // namespace
