// SIGTERM and SIGINT reach the window through its event loop, and the window
// ended that way saves its settings as File > Exit does.
#include "MainWindowDriver.h"
#include "app/EndSignals.h"
#include "app/QtPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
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

// The window program's own reaction, while a message box waits for an
// answer: the box's event loop ends with the program's, the window saves.
TEST(EndSignals, EndAWindowWhoseMessageBoxIsOpen)
{
    TempDir dir;
    const std::string ini = dir.Write("Tracklor.ini", "");
    TForm1 w;
    w.FormCreate(ini, dir.Path().string() + "/");
    w.AddInputFile("/music/a.mp3");
    w.show();
    bool boxEnded = false;
    TEndSignals endSignals([&w] {
        w.close();
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [] { ::raise(SIGTERM); });
        // A box that stays open would hold the test; this ends it with status 5.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(5); });
        QtMessageSink().SetParent(&w);
        QtMessageSink().Show(TMsgKind::Warning, TMsgButtons::CancelRetryIgnore, "Waiting for an answer");
        QtMessageSink().SetParent(nullptr);
        boxEnded = true;
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(boxEnded);
    EXPECT_NE(FileText(ini).find("File0=/music/a.mp3"), std::string::npos) << FileText(ini);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGINT),
                         [](const auto& row) { return row.param == SIGTERM ? "Term" : "Int"; });

} // namespace
