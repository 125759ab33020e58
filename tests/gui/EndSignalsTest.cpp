// SIGTERM and SIGINT reach the window through its event loop, and the window
// ended that way saves its settings as File > Exit does.
#include "MainWindowDriver.h"
#include "app/EndSignals.h"
#include "support/TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

std::string FileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class EndSignalsTest : public testing::TestWithParam<int> {};

TEST_P(EndSignalsTest, SaveTheWindowLikeExit)
{
    TempDir dir;
    const std::string ini = dir.Write("Tracklor.ini", "");
    TForm1 w;
    w.FormCreate(ini, dir.Path().string() + "/");
    w.AddInputFile("/music/a.mp3");
    w.show();
    int delivered = 0;
    {
        TEndSignals endSignals([&] {
            ++delivered;
            w.close();
        });
        ASSERT_EQ(::raise(GetParam()), 0);  // without the handler this would end the test
        EXPECT_TRUE(QTest::qWaitFor([&] { return delivered > 0; }, 2000));
    }
    EXPECT_EQ(delivered, 1);
    EXPECT_NE(FileText(ini).find("File0=/music/a.mp3"), std::string::npos) << FileText(ini);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGINT),
                         [](const auto& row) { return row.param == SIGTERM ? "Term" : "Int"; });

} // namespace
