#include "app/dialogs/Dspcvt.h"
#include "app/dialogs/Frmread.h"
#include "app/dialogs/ProgressWindows.h"
#include "app/dialogs/Sortprog.h"
#include "app/QtPlatform.h"
#include "sonotool/Messages.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

struct SortCase {
    const char* name;
    int maximum;
    int position;
    std::vector<int> lit;  // indexes of the lit squares, left to right from 0
};

class SortProgressSquares : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortProgressSquares, LightFromTheMiddleOutward)
{
    const SortCase& c = GetParam();
    TfrmSortProgress window;
    window.SetMaximum(c.maximum);
    window.Reset();
    window.Show();
    window.SortProgress(c.position);

    std::vector<int> lit;
    for (int i = 0; i < TfrmSortProgress::SquareCount; ++i) {
        if (window.SquareLit(i))
            lit.push_back(i);
    }
    EXPECT_EQ(lit, c.lit);
    EXPECT_EQ(window.Position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortProgressSquares,
    ::testing::Values(
        // One entry: level 8 at once, all but the two outer squares lit.
        SortCase{"OneEntry", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        // Eleven entries, position 5: level 4, squares of levels 1 to 3.
        SortCase{"ElevenEntriesHalfway", 10, 5, {5, 6, 7, 8, 9}},
        SortCase{"Start", 10, 0, {}},
        SortCase{"End", 10, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SortProgress, ResetDarkensEverySquare)
{
    TfrmSortProgress window;
    window.SetMaximum(0);
    window.SortProgress(0);
    window.Reset();
    EXPECT_EQ(window.Position(), 0);
    for (int i = 0; i < TfrmSortProgress::SquareCount; ++i)
        EXPECT_FALSE(window.SquareLit(i)) << i;
    EXPECT_EQ(window.windowTitle(), "Sorting...");
    EXPECT_NE(window.findChild<QWidget*>("Shape15"), nullptr);
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

// Every square shows the state it stands in, as the sort's steps move up
// and back down; steps that change no square paint nothing, so thousands of
// them cost next to nothing.
TEST(SortProgress, SquaresShowTheirStateAndPaintOnlyOnChange)
{
    TfrmSortProgress window;
    window.SetMaximum(100);
    window.Reset();
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TPaintCounter counter;
    window.installEventFilter(&counter);

    const auto looksLit = [&window](int i) {
        const auto* square = window.findChild<QWidget*>(QString("Shape%1").arg(i + 1));
        return square && square->styleSheet().contains("0, 255, 0");
    };
    for (const int position : {50, 100, 10, 75, 0, 100}) {
        window.SortProgress(position);
        for (int i = 0; i < TfrmSortProgress::SquareCount; ++i)
            EXPECT_EQ(looksLit(i), window.SquareLit(i)) << "position " << position << ", square " << i;
    }
    EXPECT_TRUE(window.SquareLit(7));

    const int paintsBefore = counter.Paints;
    for (int step = 0; step < 5000; ++step)
        window.SortProgress(100);
    EXPECT_EQ(counter.Paints, paintsBefore);
    window.SortProgress(0);
    EXPECT_GT(counter.Paints, paintsBefore) << "a change is painted at once";
    EXPECT_FALSE(looksLit(7));
}

TEST(ReadProgress, CancelMakesTheNextCallbackStop)
{
    TfrmMp3Read window;
    window.ClearCancel();
    window.Show();
    EXPECT_TRUE(window.ReadProgress("/lists/rock.m3u", "/music/A & B.mp3", 2, 5));

    auto* label = window.findChild<QLabel*>("lblMp3FileName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "/music/A & B.mp3");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.findChild<QLabel*>("lblInputFileName")->text(), "/lists/rock.m3u");
    auto* gauge = window.findChild<QProgressBar*>("Gauge");
    EXPECT_EQ(gauge->maximum(), 5);
    EXPECT_EQ(gauge->value(), 2);

    QTest::mouseClick(window.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_TRUE(window.Cancelled());
    EXPECT_FALSE(window.ReadProgress("/lists/rock.m3u", "/music/c.mp3", 3, 5));
    EXPECT_TRUE(window.isVisible()) << "Cancel only sets the flag";
    window.ClearCancel();
    EXPECT_TRUE(window.ReadProgress("/lists/rock.m3u", "/music/d.mp3", 4, 5));
    EXPECT_EQ(window.windowTitle(), "Tracklore Reading Tag Info");

    window.SetEntry(734, 1997);
    EXPECT_EQ(window.findChild<QLabel*>("lblEntry")->text(),
              QString("File %1 of %2").arg(QLocale().toString(734), QLocale().toString(1997)));
}

// Each record of a playlist is reported twice in a row: by itself (its own
// name, one of one), then by the playlist (the list's name, its position).
// However the pace falls, the window ends up showing where the list stands.
TEST(ReadProgress, ShowsThePlaylistsReportOfEachRecordItShows)
{
    TfrmMp3Read window;
    window.Show();
    auto* list = window.findChild<QLabel*>("lblInputFileName");
    auto* file = window.findChild<QLabel*>("lblMp3FileName");
    auto* gauge = window.findChild<QProgressBar*>("Gauge");
    const int count = 3000;
    for (int i = 1; i <= count; ++i) {
        if (i % 500 == 0)  // the pace falls due at the record's own report
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string name = "/music/" + std::to_string(i) + ".mp3";
        EXPECT_TRUE(window.ReadProgress(name, name, 1, 1));
        EXPECT_TRUE(window.ReadProgress("/lists/rock.m3u", name, i, count));
        EXPECT_EQ(list->text(), "/lists/rock.m3u") << "after record " << i;
        EXPECT_EQ(gauge->maximum(), count);
    }
    EXPECT_EQ(file->text(), "/music/3000.mp3") << "the pace fell due after the pause before the last record";
    EXPECT_EQ(gauge->value(), count);
}

// The window's events are handed on only every few milliseconds during a
// read; a click on Cancel still stops a read of many files long before its
// end. The disk is made slow (a millisecond a file) so that the read lasts
// many times the gap.
TEST(ReadProgress, CancelStopsALongReadThroughThePacedEventHandling)
{
    TempDir dir;
    constexpr int Files = 400;
    std::ofstream playlist(dir.File("many.m3u"));
    for (int i = 0; i < Files; ++i) {
        MpegFileSpec spec;
        spec.FrameCount = 3;
        spec.Tag = Id3v1Spec{.Title = "Song " + std::to_string(i)};
        const std::string name = dir.File("song" + std::to_string(i) + ".mp3");
        WriteMpegFile(name, spec);
        playlist << name << "\n";
    }
    playlist.close();

    TfrmMp3Read window;
    window.ClearCancel();
    window.Show();
    SetProcessMessagesHook(&KeepWindowsAlive);
    TMPEGAudioList list;
    int callbacks = 0;
    list.OnProgress = [&](TMPEGAudio& record, const std::string& source, int position, int total) {
        ++callbacks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return window.ReadProgress(source, record.FileName(), position, total);
    };
    // Pressed as soon as the read hands events on for the first time.
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(window.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    const int result = list.LoadM3U(dir.File("many.m3u"));
    SetProcessMessagesHook(nullptr);

    EXPECT_EQ(result, -2);
    EXPECT_TRUE(window.Cancelled());
    EXPECT_LT(callbacks, Files / 2) << "the click was handled while the read went on";
    window.ClearCancel();
}

// A long name neither widens the window nor loses its end: the label keeps
// its width and the whole text, and draws it shortened in the middle.
TEST(ReadProgress, LongNamesKeepTheWindowWidth)
{
    TfrmMp3Read window;
    window.ClearCancel();
    window.Show();
    const int width = window.width();
    const QString folder = "/music/" + QString("deep folder/").repeated(30);
    EXPECT_TRUE(window.ReadProgress("/lists/rock.m3u", (folder + "last song.mp3").toStdString(), 1, 5));
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);
    auto* label = window.findChild<QLabel*>("lblMp3FileName");
    EXPECT_EQ(label->text(), folder + "last song.mp3");
    EXPECT_LE(label->sizeHint().width(), width);
}

class ConvertCancelKey : public ::testing::TestWithParam<Qt::Key> {};

TEST_P(ConvertCancelKey, SetsTheFlagAndKeepsTheWindow)
{
    TfrmDisplayCvt window;
    window.Show();
    window.activateWindow();
    ASSERT_FALSE(window.Cancelled());
    QTest::keyClick(&window, GetParam());
    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.SaveProgress("/music/a.mp3", 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, ConvertCancelKey, ::testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const auto& row) { return row.param == Qt::Key_Return ? "Enter" : "Escape"; });

TEST(ConvertProgress, ShowsOutputFileGaugeAndRecord)
{
    TfrmDisplayCvt window;
    EXPECT_EQ(window.windowTitle(), "Tracklore Converting");
    window.SetCaption("Exporting...");
    EXPECT_EQ(window.windowTitle(), "Exporting...");
    window.SetOutputFile("/lists/songs.htm");
    window.SetMaximum(3);
    EXPECT_TRUE(window.SaveProgress("/music/b.mp3", 2));
    EXPECT_EQ(window.findChild<QLabel*>("lblOutputfileName")->text(), "/lists/songs.htm");
    EXPECT_EQ(window.findChild<QLabel*>("lblMp3FileName")->text(), "/music/b.mp3");
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Output file:");
    EXPECT_EQ(window.findChild<QProgressBar*>("Gauge")->value(), 2);
}

// A document run asks for the gauge and the record's name once a record; the
// window paints them only every few milliseconds (painting each one took
// longer than writing the document), and the latest ones when it does.
TEST(ConvertProgress, PaintsAtItsOwnPaceAndShowsTheLatestRecord)
{
    TfrmDisplayCvt window;
    window.SetMaximum(20000);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* gauge = window.findChild<QProgressBar*>("Gauge");
    auto* name = window.findChild<QLabel*>("lblMp3FileName");
    TPaintCounter counter;
    gauge->installEventFilter(&counter);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 20000; ++i) {
        window.SetPosition(i);
        window.SetFileText("/music/" + std::to_string(i) + ".mp3");
        window.Repaint();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // At most one showing per 15 ms, and each paints the gauge at most twice:
    // QProgressBar repaints itself when its value moves far enough, and the
    // window's repaint paints it again. Painting per record would be 20,000.
    EXPECT_LE(counter.Paints, 2 * (elapsed.count() / 15 + 2)) << "over " << elapsed.count() << " ms";

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    window.Repaint();
    EXPECT_EQ(gauge->value(), 20000);
    EXPECT_EQ(name->text(), "/music/20000.mp3");

    // The list writers' callback: the same pace, the latest record shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(window.SaveProgress("/music/b.mp3", 7));
    EXPECT_EQ(gauge->value(), 7);
    EXPECT_EQ(name->text(), "/music/b.mp3");
}

} // namespace

namespace {

// The main window is disabled while the work runs; its progress windows
// must keep a working Cancel button.
TEST(ProgressWindows, CancelStaysUsableWhileTheMainWindowIsDisabled)
{
    QWidget mainWindow;
    mainWindow.show();
    TQtProgressFactory factory(&mainWindow);
    auto converting = factory.CreateConvertProgress();
    auto reading = factory.CreateReadProgress();
    reading->Show();
    mainWindow.setEnabled(false);

    auto* convertWindow = dynamic_cast<QWidget*>(converting.get());
    auto* readWindow = dynamic_cast<QWidget*>(reading.get());
    ASSERT_NE(convertWindow, nullptr);
    ASSERT_NE(readWindow, nullptr);
    EXPECT_TRUE(convertWindow->isVisible());
    EXPECT_TRUE(convertWindow->findChild<QPushButton*>("btnCancel")->isEnabled());
    EXPECT_TRUE(readWindow->findChild<QPushButton*>("btnCancel")->isEnabled());
    QTest::mouseClick(readWindow->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_TRUE(reading->Cancelled());
}

} // namespace
