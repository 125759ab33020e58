// Start-up and shutdown of the main window with a settings file, and the
// single-instance check.
#include "MainWindowDriver.h"
#include "app/PrevInst.h"
#include "app/core/AddRequest.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "text/IniFile.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QTimer>
#include <QEventLoop>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes the main window through whole cycles of start and exit on a settings file, and checks the
// hand-over between two program starts. FormCreate reads the file and close() writes it; a second
// window or a TBINIFile then shows what was kept. Windows that must be gone before the file is
// read again live in an inner block, and every test that uses a file works in its own TempDir. The
// instance tests run two TPrevInstance objects, or one and a bare socket, under a random name and
// wait for the signals.
QRect Desktop() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(Startup, WithoutSettingsFileOpensCentredAtTwoThirdsOfTheScreen)
{
    TempDir dir;
    TForm1 w;
    w.FormCreate(dir.File("Tracklor.ini"), dir.Path().string() + "/");
    const QRect d = Desktop();
    // Divides before multiplying, in whole numbers: a right edge of 1001 gives 333 * 2 = 666,
    // where the other order would give 667. On a 1920 pixel screen the result is 1280; on an 800
    // pixel one it is 532, so the minimum of 636 applies.
    const int width = std::max(636, (d.x() + d.width()) / 3 * 2);
    const int height = std::max(370, (d.y() + d.height()) / 3 * 2);
    EXPECT_EQ(w.width(), width);
    EXPECT_EQ(w.height(), height);
    EXPECT_EQ(w.x(), (d.x() + d.width() - width) / 2);
    EXPECT_EQ(w.y(), (d.y() + d.height() - height) / 2);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.TemplateSideWidth(), 186);
    EXPECT_EQ(w.windowTitle(), "Tracklore 4.23");
}

TEST(Startup, StoredWidth500OpensAt636WithTheLeftEdgeOf500)
{
    TempDir dir;
    const std::string ini = dir.Write("Tracklor.ini", "[Window]\r\nMainWidth=500\r\nSeparation=100\r\n");
    TForm1 w;
    w.FormCreate(ini, dir.Path().string() + "/");
    const QRect d = Desktop();
    EXPECT_EQ(w.width(), 636);
    // The stored width is raised to the minimum, yet the left edge is still computed from 500. On
    // a screen 1920 wide that is 710, where centring the real 636 would give 642.
    EXPECT_EQ(w.x(), (d.x() + d.width() - 500) / 2);
    w.show();
    QApplication::processEvents();
    // The stored Separation of 100 does not shrink the template side; it opens at 186, as it does
    // without a settings file.
    EXPECT_EQ(w.TemplateSideWidth(), 186);
}

TEST(Startup, InputListAndTemplatesSurviveARestart)
{
    TempDir dir;
    // An existing (empty) file: a first start would offer the ready templates.
    const std::string ini = dir.Write("Tracklor.ini", "");
    const std::string folder = dir.Path().string() + "/";
    {
        TForm1 w;
        w.FormCreate(ini, folder);
        w.AddInputFile("/music/a.mp3");
        w.AddInputFile("/music/b.mp3");
        InputList(w)->item(1)->setSelected(true);
        auto record = std::make_unique<TemplateRecord>();
        record->Name = "Songs";
        record->Extension = ".txt";
        // The store takes ownership of the record. It is filled without the visible list, so
        // RefreshTemplateList has to build the row before row 0 can be selected, and the change
        // handler is then called by hand.
        w.Templates().Store().Add(std::move(record));
        w.Templates().RefreshTemplateList();
        w.Templates().SetSelected(0, true);
        w.cbTemplatesChange();
        // Set after the template change has been handled, so this name is the one that stands at
        // exit.
        OutputField(w)->setText(QString::fromStdString(folder + "list.txt"));
        w.close();
    }
    TForm1 again;
    again.FormCreate(ini, folder);
    EXPECT_EQ(InputTexts(again), QStringList({"/music/a.mp3", "/music/b.mp3"}));
    // The unselected state has to come back too, not just the names and the one selected row.
    EXPECT_FALSE(InputList(again)->item(0)->isSelected());
    EXPECT_TRUE(InputList(again)->item(1)->isSelected());
    ASSERT_EQ(again.Templates().Count(), 1);
    EXPECT_EQ(again.Templates().Template(0).Name, "Songs");
    EXPECT_TRUE(again.Templates().Selected(0));
    EXPECT_TRUE(TemplateList(again)->item(0)->isSelected());
    EXPECT_EQ(OutputField(again)->text().toStdString(), folder + "list.txt");
}

// However long the input list, a start restores it all and the exit saves it all.
TEST(Startup, AnInputListOf5000EntriesSurvivesAStartAndAnExitWhole)
{
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    std::string text = "[Input Files]\n";
    // Even entries carry a Selected key and odd ones have none, so 4998 must come back selected
    // and 4999 not.
    for (int i = 0; i < 5000; ++i)
        text += "File" + std::to_string(i) + "=/music/" + std::to_string(i) + ".mp3\n" +
                (i % 2 ? "" : "File" + std::to_string(i) + "Selected=1\n");
    const std::string ini = dir.Write("Tracklor.ini", text);
    // The first round reads the text written above, the second reads what the program saved at its
    // first exit. A limit in either the reader or the writer would show up here.
    for (int round = 0; round < 2; ++round) {
        TForm1 w;
        w.FormCreate(ini, folder);
        const QListWidget* list = InputList(w);
        ASSERT_EQ(list->count(), 5000) << "round " << round;
        EXPECT_EQ(list->item(4999)->text(), "/music/4999.mp3");
        EXPECT_TRUE(list->item(4998)->isSelected());
        EXPECT_FALSE(list->item(4999)->isSelected());
        w.close();
    }
    const TBINIFile saved(ini);
    EXPECT_EQ(saved.ReadString("Input Files", "File4999", ""), "/music/4999.mp3");
    EXPECT_TRUE(saved.ReadBool("Input Files", "File4998Selected", false));
}

// A restored selection is put in place as runs of rows, one range each, in
// both lists.
TEST(Startup, ScatteredSelectionsComeBackAsRuns)
{
    TempDir dir;
    // An existing (empty) file: a first start would offer the ready templates.
    const std::string ini = dir.Write("Tracklor.ini", "");
    const std::string folder = dir.Path().string() + "/";
    {
        TForm1 w;
        w.FormCreate(ini, folder);
        for (int i = 0; i < 7; ++i)
            w.AddInputFile(QString("/music/%1.mp3").arg(i));
        // Rows 1 to 3 and row 5 form two runs, with unselected rows before, between and after
        // them.
        for (int row : {1, 2, 3, 5})
            InputList(w)->item(row)->setSelected(true);
        for (const char* name : {"A", "B", "C", "D"}) {
            auto record = std::make_unique<TemplateRecord>();
            record->Name = name;
            record->Extension = ".txt";
            w.Templates().Store().Add(std::move(record));
        }
        w.Templates().RefreshTemplateList();
        // Row 0 and rows 2 to 3, again two runs, this time touching both ends of the list.
        for (int row : {0, 2, 3})
            w.Templates().SetSelected(row, true);
        w.cbTemplatesChange();
        w.close();
    }
    TForm1 again;
    again.FormCreate(ini, folder);
    std::vector<bool> inputs;
    for (int i = 0; i < InputList(again)->count(); ++i)
        inputs.push_back(InputList(again)->item(i)->isSelected());
    EXPECT_EQ(inputs, std::vector<bool>({false, true, true, true, false, true, false}));
    // Four selected rows in two ranges: 1 to 3 as one and 5 as the other. Selecting row by row
    // could leave more ranges for the same picture.
    EXPECT_EQ(InputList(again)->selectionModel()->selection().size(), 2);
    std::vector<bool> templates;
    for (int i = 0; i < TemplateList(again)->count(); ++i)
        templates.push_back(TemplateList(again)->item(i)->isSelected());
    EXPECT_EQ(templates, std::vector<bool>({true, false, true, true}));
    EXPECT_EQ(TemplateList(again)->selectionModel()->selection().size(), 2);
}

// The shape of a settings file: its comment and blank lines as they stand,
// its headers, and "section/key" for each key line (values may change).
std::vector<std::string> Shape(const std::string& text)
{
    std::vector<std::string> shape;
    std::istringstream in(text);
    std::string line, section;
    // Splits at the line feed alone, so a carriage return stays part of headers, comments and
    // blank lines, and a change of line ends would be noticed there.
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            // Remembered as a prefix, so equal keys in different sections remain distinct.
            section = line;
            shape.push_back(line);
        } else if (auto eq = line.find('='); eq != std::string::npos && !line.starts_with(";")) {
            // The value is dropped: "MainWidth=700" under "[Window]" becomes "[Window]/MainWidth".
            // A comment that contains an equals sign does not come here; the test for ";" keeps it
            // whole.
            shape.push_back(section + "/" + line.substr(0, eq));
        } else {
            shape.push_back(line);
        }
    }
    return shape;
}

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    // Walks the whole list once, looking for each line after the previous match. Extra lines
    // between matches are allowed, a changed order is not: {a, c} is found in {a, b, c}, {c, a} is
    // not. An empty part is contained in anything.
    auto at = whole.begin();
    for (const std::string& line : part) {
        at = std::find(at, whole.end(), line);
        if (at == whole.end())
            return false;
        // Steps past the match, so a line that occurs twice in the part needs two occurrences in
        // the whole.
        ++at;
    }
    return true;
}

// The example settings file explains each template in a comment above its
// section; a start and an exit keep every line and change only values (and
// add the keys the program keeps).
TEST(Startup, CommentsOfTheExampleSettingsSurviveAStartAndAnExit)
{
    TempDir dir;
    const std::string original =
        ReadWholeFile((fs::path(TRACKLORE_TEST_DATA) / ".." / ".." / "examples" / "Tracklor.ini").string());
    // The window works on a copy, so the example file itself is never written.
    const std::string ini = dir.Write("Tracklor.ini", original);
    {
        TForm1 w;
        w.FormCreate(ini, dir.Path().string() + "/");
        w.close();
    }
    const std::string after = ReadWholeFile(ini);
    EXPECT_TRUE(IsSubsequence(Shape(original), Shape(after))) << after;
    auto count = [](const std::string& text) { return std::count(text.begin(), text.end(), ';'); };
    EXPECT_GE(count(after), count(original));
    // The templates are left exactly as written.
    auto templates = [](const std::string& text) { return text.substr(text.find("[Template0]")); };
    // Compares only the length of the original, which leaves room for keys added at the end. The
    // example must contain "[Template0]": without it find() returns npos and substr() throws.
    EXPECT_EQ(templates(after).substr(0, templates(original).size()), templates(original));
}

TEST(Startup, MaximisedAtExitKeepsTheStoredGeometry)
{
    TempDir dir;
    const std::string ini = dir.Write("Tracklor.ini", "[Window]\r\nMainLeft=10\r\nMainTop=20\r\nMainWidth=700\r\nMainHeight=400\r\n");
    {
        TForm1 w;
        w.FormCreate(ini, dir.Path().string() + "/");
        w.showMaximized();
        // Lets the maximised state take effect before the window is closed.
        QApplication::processEvents();
        w.close();
    }
    TBINIFile file(ini);
    // The default of -1 tells a missing key apart from a stored value. The four numbers are those
    // of the file above, not the size of the screen.
    EXPECT_EQ(file.ReadInteger("Window", "MainLeft", -1), 10);
    EXPECT_EQ(file.ReadInteger("Window", "MainTop", -1), 20);
    EXPECT_EQ(file.ReadInteger("Window", "MainWidth", -1), 700);
    EXPECT_EQ(file.ReadInteger("Window", "MainHeight", -1), 400);
}

TEST(Startup, ReadOnlySettingsFileWarnsOnceAtExit)
{
    TempDir dir;
    const std::string ini = dir.Write("Tracklor.ini", "[Window]\r\n");
    // Takes away write permission so that the save at exit fails with the reason quoted in the
    // message. This needs a user who is bound by permission bits, which root is not.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Has to exist before the window closes, as it answers the message box in place of a person
    // and records what was shown.
    ScriptedMessages messages;
    TForm1 w;
    w.FormCreate(ini, dir.Path().string() + "/");
    w.AddInputFile("/music/a.mp3");
    w.close();
    ASSERT_EQ(messages.Shown().size(), 1u) << "Discard, the answer of a run without a person";
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::RetrySaveAsDiscard);
    EXPECT_EQ(messages.Shown()[0].text, "Error writing INI file. Changes will not be saved.\r\n\r\nFile: \"" + ini +
                                            "\"\r\nReason: Permission denied\r\n\r\n"
                                            "Retry, save the settings to another file, or quit without saving them?");
    // After a discard the file holds exactly what it held before, with no partial write.
    EXPECT_EQ(ReadWholeFile(ini), "[Window]\r\n");
}

// Names are bytes: a Latin-1 name from an old disc, and paths longer than
// any reader once cut, come back from a start and an exit byte for byte.
TEST(Startup, NamesOfAnyBytesAndLengthSurviveAStartAndAnExit)
{
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    std::string longFolder = dir.File("caf\xE9");
    // Each step adds 201 characters until 2900 are reached. Parts of 200 stay below the usual
    // limit of 255 bytes for one name, and the whole path, file name included, stays below 4096.
    while (longFolder.size() < 2900)
        longFolder += "/" + std::string(200, 'd');
    std::filesystem::create_directories(longFolder);
    const struct {
        const char* what;
        std::string output;  // ".out": no template is selected, so the name keeps it
    } outputs[] = {{"Latin-1", dir.File("caf\xE9 list.out")}, {"long", longFolder + "/songs.out"}};
    for (const auto& c : outputs) {
        // A Latin-1 name, a name starting with two bytes that never occur in UTF-8, and a path of
        // 3005 bytes. They are only list entries here; no such files are created.
        const std::string inputs[] = {"/music/caf\xE9.mp3", "/music/\xFF\xFE bytes.mp3", "/" + std::string(3000, 'p') + ".mp3"};
        const std::string ini = dir.Write("Tracklor.ini", "[Window]\nLastOutputFile=" + c.output + "\n[Input Files]\nFile0=" +
                                                              inputs[0] + "\nFile0Selected=1\nFile1=" + inputs[1] +
                                                              "\nFile2=" + inputs[2] + "\n");
        {
            TForm1 w;
            w.FormCreate(ini, folder);
            // Shown and painted before the exit, so the names also pass through the visible
            // controls on their way back to the file.
            w.show();
            QApplication::processEvents();
            EXPECT_EQ(InputList(w)->count(), 3) << c.what;
            w.close();
        }
        TBINIFile file(ini);
        EXPECT_EQ(file.ReadString("Window", "LastOutputFile", ""), c.output) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(file.ReadString("Input Files", "File" + std::to_string(i), ""), inputs[i]) << c.what << i;
        EXPECT_TRUE(file.ReadBool("Input Files", "File0Selected", false));
    }
}

// A name typed into the output field is turned into bytes once.
TEST(Startup, ATypedOutputNameIsWrittenAsItsBytes)
{
    TempDir dir;
    // The stored name and the typed one look the same on the screen but differ in bytes: a single
    // E9 here, C3 A9 at the end. Since the field was set anew, the stored bytes must not be
    // reused.
    const std::string ini = dir.Write("Tracklor.ini", "[Window]\nLastOutputFile=" + dir.File("caf\xE9.txt") + "\n");
    {
        TForm1 w;
        w.FormCreate(ini, dir.Path().string() + "/");
        OutputField(w)->setText(QString::fromStdString(dir.File("caf\u00E9.txt")));
        w.close();
    }
    EXPECT_EQ(TBINIFile(ini).ReadString("Window", "LastOutputFile", ""), dir.File("caf\xC3\xA9.txt"));
}

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEnds)
{
    // A random name keeps the test apart from a running copy of the program and from other test
    // runs.
    const QString name = "test-" + QUuid::createUuid().toString(QUuid::Id128);
    TPrevInstance first(name);
    // Asserted because everything below depends on the first object holding the name.
    ASSERT_FALSE(first.CheckPreviousInstance());
    QSignalSpy raised(&first, &TPrevInstance::raiseRequested);
    TPrevInstance second(name);
    EXPECT_TRUE(second.CheckPreviousInstance());
    // Both objects live in this process, so the request reaches the first one only while the event
    // loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() > 0; }, 3000));
}

TEST(Startup, ASecondStartHandsItsPathsToTheRunningInstance)
{
    const QString name = "test-" + QUuid::createUuid().toString(QUuid::Id128);
    TPrevInstance first(name);
    ASSERT_FALSE(first.CheckPreviousInstance());
    QSignalSpy raised(&first, &TPrevInstance::raiseRequested);
    QSignalSpy added(&first, &TPrevInstance::addRequested);
    // Names are bytes: a blank, a line break and Latin-1 arrive unchanged;
    // many long names arrive whole although they take several reads.
    std::vector<std::string> paths{"/music/Abba", "/music/party list.m3u", "/music/a\nb.mp3", "/music/\xe9t\xe9.m3d"};
    // About 85,000 bytes in total, more than one read is likely to return, so the receiver has to
    // put the request together from pieces.
    for (int i = 0; i < 400; ++i)
        paths.push_back("/music/" + std::string(200, 'x') + std::to_string(i) + ".mp3");
    TPrevInstance second(name);
    EXPECT_TRUE(second.CheckPreviousInstance(paths));
    EXPECT_TRUE(second.Delivered());
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() > 0; }, 3000));
    // The first argument of the first emission: the whole list arrives in a single signal.
    const QByteArrayList received = added.at(0).at(0).value<QByteArrayList>();
    ASSERT_EQ(received.size(), static_cast<qsizetype>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(received[static_cast<qsizetype>(i)].toStdString(), paths[i]);
    // A start that brings paths is reported by addRequested alone.
    EXPECT_EQ(raised.count(), 0);
}

// A sender may write its request and leave at once; the receiver may run a
// dialog (the folder dialog) while handling it. The paths arrive once.
TEST(Startup, ARequestFromASenderThatLeftAtOnceIsHandledOnce)
{
    const QString name = "test-" + QUuid::createUuid().toString(QUuid::Id128);
    TPrevInstance first(name);
    ASSERT_FALSE(first.CheckPreviousInstance());
    int handled = 0;
    // The loop keeps socket events flowing for 300 ms while the handler has not returned, which is
    // where a request could be taken up a second time. The count goes up only after the loop has
    // ended.
    QObject::connect(&first, &TPrevInstance::addRequested, [&handled](const QByteArrayList&) {
        QEventLoop dialog;  // a nested event loop, as a modal dialog runs
        QTimer::singleShot(300, &dialog, &QEventLoop::quit);
        dialog.exec();
        ++handled;
    });
    // The sender: a plain socket that writes its request and closes at once.
    const std::string request = EncodeAddRequest({"/music/Abba"});
    // Must name the same socket that the first instance listens on, including the fallback
    // directory for a missing XDG_RUNTIME_DIR; otherwise the connect below fails.
    const QByteArray socketPath =
        (qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::homePath() + "/.cache/tracklore") + "/tracklore-" + name +
         ".socket")
            .toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so at least one zero byte of the zeroed address remains behind the path as
    // its end.
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    const int sender = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The whole request has to go out in this one call, since the sender closes right afterwards.
    // The bytes stay queued in the socket and can be read after the sender has gone.
    ASSERT_EQ(::write(sender, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    ::close(sender);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled > 0; }, 3000));
    // Keeps events running a little longer, so a repeated delivery still has a chance to raise the
    // count above one.
    QTest::qWait(100);
    EXPECT_EQ(handled, 1);
}

} // namespace
