// Where the command finds the window program: beside itself, or in the
// libexec folder of an installed tree; never through $PATH.
#include "app/core/ProgramPlace.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

void WriteProgram(const TempDir& dir, const std::string& name, mode_t mode)
{
    const std::string path = dir.Write(name, "#!/bin/sh\n");
    ::chmod(path.c_str(), mode);
}

TEST(WindowProgram, IsFoundBesideTheCommandOrInTheInstalledLibexecFolder)
{
    struct Case {
        const char* name;
        const char* besideCommand;  // a file at bin/tracklore-gui, with this mode (0: none)
        mode_t besideMode;
        mode_t libexecMode;         // a file at libexec/tracklore/tracklore-gui (0: none)
        const char* found;          // relative to the tree; empty: not found
    };
    const Case cases[] = {
        {"build tree", "bin/tracklore-gui", 0755, 0, "bin/tracklore-gui"},
        {"installed", nullptr, 0, 0755, "libexec/tracklore/tracklore-gui"},
        {"beside wins", "bin/tracklore-gui", 0755, 0755, "bin/tracklore-gui"},
        {"not executable", "bin/tracklore-gui", 0644, 0755, "libexec/tracklore/tracklore-gui"},
        {"nowhere", nullptr, 0, 0, ""},
    };
    for (const Case& c : cases) {
        TempDir tree;
        std::filesystem::create_directories(tree.File("bin"));
        if (c.besideCommand)
            WriteProgram(tree, c.besideCommand, c.besideMode);
        if (c.libexecMode)
            WriteProgram(tree, "libexec/tracklore/tracklore-gui", c.libexecMode);
        const std::string expected = *c.found ? tree.File(c.found) : "";
        EXPECT_EQ(FindWindowProgram(tree.File("bin") + "/"), expected) << c.name;
    }
}

TEST(WindowProgram, AFolderOfThatNameIsNoProgram)
{
    TempDir tree;
    std::filesystem::create_directories(tree.File("bin/tracklore-gui"));
    EXPECT_EQ(FindWindowProgram(tree.File("bin") + "/"), "");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    const std::string folder = ProgramFolderOfSelf("ignored");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "test_appcore"));
}

} // namespace
