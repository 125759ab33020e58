#include "templates/GenerateHost.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(SpawnProcessStarter, ArgumentWithBlanksAndQuotesArrivesAsOne)
{
    TempDir dir;
    const std::string name = dir.File("My Lists \"x\" $HOME;.htm");
    TSpawnProcessStarter starter;

    EXPECT_TRUE(starter.RunAndWait("touch", name));
    EXPECT_TRUE(std::filesystem::exists(name)) << "no shell split or expanded the argument";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SpawnProcessStarter, StartDoesNotWait)
{
    TempDir dir;
    const std::string name = dir.File("started.txt");
    TSpawnProcessStarter starter;
    ASSERT_TRUE(starter.Start("touch", name));
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
}

TEST(SpawnProcessStarter, MissingProgramIsAQuietFailure)
{
    TSpawnProcessStarter starter;
    EXPECT_FALSE(starter.RunAndWait("tracklore-no-such-viewer", "/tmp/x.txt"));
    EXPECT_FALSE(starter.Start("tracklore-no-such-program", "x"));
    EXPECT_FALSE(starter.Start("", "x"));
}

} // namespace
