/*
 * Starts real programs through TSpawnProcessStarter and checks what reaches them: one argument,
 * passed unchanged, or none if it is empty. RunAndWait has finished the program when it returns,
 * so its effects can be tested at once, while Start returns early and the test has to poll. After
 * a failure, LastError holds the reason.
 */
#include "templates/GenerateHost.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

TEST(SpawnProcessStarter, ArgumentWithBlanksAndQuotesArrivesAsOne)
{
    TempDir dir;
    // A shell would split this name at the blanks, expand $HOME and end the command at the
    // semicolon.
    const std::string name = dir.File("My Lists \"x\" $HOME;.htm");
    TSpawnProcessStarter starter;

    EXPECT_TRUE(starter.RunAndWait("touch", name));
    EXPECT_TRUE(std::filesystem::exists(name)) << "no shell split or expanded the argument";
    // A split argument would leave several files behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SpawnProcessStarter, StartDoesNotWait)
{
    TempDir dir;
    const std::string name = dir.File("started.txt");
    TSpawnProcessStarter starter;
    ASSERT_TRUE(starter.Start("touch", name));
    // Polls for up to 200 times 10 ms, about two seconds, since the program may still be running.
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
}

TEST(SpawnProcessStarter, ArgumentCount)
{
    // The program writes how many arguments it was given.
    TempDir dir;
    const std::string count = dir.File("count");
    const std::string script = dir.Write("count.sh", "#!/bin/sh\necho $# > '" + count + "'\n");
    // The script is started directly, so it needs the execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    struct Row {
        const char* argument;
        const char* expected;
    };
    // An empty argument is left out altogether, but a single blank is still passed on.
    for (const Row& r : {Row{"", "0\n"}, Row{" ", "1\n"}, Row{"a b", "1\n"}}) {
        SCOPED_TRACE(std::string("argument \"") + r.argument + "\"");
        // Otherwise the count of the previous row could pass for this one's.
        std::filesystem::remove(count);
        TSpawnProcessStarter starter;
        ASSERT_TRUE(starter.RunAndWait(script, r.argument));
        std::ifstream in(count);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, r.expected);
    }
}

// The starter shows nothing itself; it says why, for the caller to report.
TEST(SpawnProcessStarter, MissingProgramFailsWithTheReason)
{
    TSpawnProcessStarter starter;
    EXPECT_FALSE(starter.RunAndWait("tracklore-no-such-viewer", "/tmp/x.txt"));
    EXPECT_EQ(starter.LastError(), "No such file or directory");
    EXPECT_FALSE(starter.Start("", "x"));
    EXPECT_EQ(starter.LastError(), "No program is named");
    EXPECT_FALSE(starter.Start("tracklore-no-such-program", "x"));
    EXPECT_EQ(starter.LastError(), "No such file or directory");
    // A successful start clears the reason left by the failure before it.
    EXPECT_TRUE(starter.Start("true", ""));
    EXPECT_EQ(starter.LastError(), "");
}

} // namespace
