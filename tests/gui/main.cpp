// The GUI tests run inside one QApplication on Qt's offscreen platform.
#include "Controls.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Ends the timers a test left waiting for a modal dialog.
class EndPendingModalActions : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (QObject* timer : PendingModalActions().children())
            delete timer;
    }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndPendingModalActions);
    return RUN_ALL_TESTS();
}
