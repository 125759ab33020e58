// The tracklore command as a user runs it: batch runs beside the window and
// beside each other, a start that loads no window system library, a window
// start without a display, and the one-line listings.
#include "app/PrevInst.h"
#include "app/core/AppSettings.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Runs the built command as a child process and judges it by exit status, output streams and the
// files it writes. Command gives each test its own folders and an environment without a display;
// Start copies that environment into the child, so a test has to change it before calling Start.
// Listings adds a small music folder and a Run that waits for the end and keeps the status and
// both streams of the latest run.
const QString CommandPath = QStringLiteral(TRACKLORE_COMMAND);

class Command : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(runtime.Path().c_str(), 0700);
        // A runtime folder of the test's own keeps the children away from the runtime files of the
        // desktop session the tests run in.
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
    }

    // A settings file whose selected template lists the catalogue's two songs.
    std::string Settings(const std::string& name, const std::string& output)
    {
        // The songs exist only as catalogue records: no file is made under /music, so the expected
        // output has to come from the catalogue's own data.
        TMPEGAudioList list;
        for (const char* title : {"Waterloo", "Fernando"}) {
            TMPEGAudioData data;
            data.TagId = "TAG";
            data.Title = title;
            data.FileName = std::string("/music/") + title + ".mp3";
            list.AddRecord(data);
        }
        const std::string catalogue = dir.File(name + ".m3d");
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void
        // and this one returns the settings file's name.
        EXPECT_EQ(list.SaveCatalogue(catalogue, CatalogueInfoWithTitle("test"), TListSaveOptions{}), 0);
        return dir.Write(name + ".ini", "[Window]\nLastOutputFile=" + output + "\n[Input Files]\nFile0=" +
                                            catalogue + "\nFile0Selected=1\n[Template0]\nName=Songs\n"
                                            "Extension=.txt\nBodyStyle1=\"%Title,T%\"\nSelected=1\n");
    }

    // Returns without waiting, so a caller can have several runs going at once. The caller owns
    // the process and has to keep the pointer until the run ends, since destroying a running
    // QProcess kills it.
    std::unique_ptr<QProcess> Start(const QStringList& arguments, const std::string& folder = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        if (!folder.empty())
            process->setWorkingDirectory(QString::fromStdString(folder));
        process->start(CommandPath, arguments);
        return process;
    }

    TempDir dir;
    TempDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(Command, BatchRunsGenerateWhileTheWindowHoldsTheInstanceLockAndBesideEachOther)
{
    // Unlike the children, TPrevInstance runs inside this process and sees its real environment,
    // so the variable is changed here for a while and put back at the end. A null value means it
    // was not set, which is restored by unsetting it.
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    // Plays the part of the open window. It lives to the end of the test, so the lock is still
    // held while both batch runs work.
    TPrevInstance window(QString::fromLatin1(SemaphoreName.data(), SemaphoreName.size()));
    ASSERT_FALSE(window.CheckPreviousInstance()) << "this test holds the window's lock";

    // Both runs are started before either is waited for, so that they overlap; each has its own
    // settings, catalogue and output file.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const char* name : {"first", "second"})
        runs.push_back(Start({QString::fromStdString(Settings(name, dir.File(std::string(name) + ".txt"))), "/E"}));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(30000));
        EXPECT_EQ(runs[i]->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
    }
    // One line per record in the order they were added, Waterloo first, each ended by CR LF.
    EXPECT_EQ(ReadWholeFile(dir.File("first.txt")), "Waterloo\r\nFernando\r\n");
    EXPECT_EQ(ReadWholeFile(dir.File("second.txt")), "Waterloo\r\nFernando\r\n");
    if (previousRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

TEST_F(Command, ARelativeSettingsFileNameIsTakenInTheCurrentFolder)
{
    // The full name that Settings returns is dropped on purpose: the run gets only "mine.ini" and
    // the folder to start in. The output name stays absolute, so only the lookup of the settings
    // file depends on the current folder.
    Settings("mine", dir.File("mine.txt"));
    auto run = Start({"mine.ini", "/E"}, dir.Path().string());
    ASSERT_TRUE(run->waitForFinished(30000));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    EXPECT_EQ(ReadWholeFile(dir.File("mine.txt")), "Waterloo\r\nFernando\r\n");
}

TEST_F(Command, VersionAndHelpAnswerWithoutTheWindowProgram)
{
    struct Case {
        const char* argument;
        const char* begins;
    };
    // Only the beginning of the answer is compared, so a new version number or a longer help text
    // does not break the test.
    for (const Case& c : {Case{"--version", "Tracklore "}, Case{"-V", "Tracklore "}, Case{"--help", "Usage"},
                          Case{"-h", "Usage"}}) {
        auto run = Start({c.argument});
        ASSERT_TRUE(run->waitForFinished(30000));
        EXPECT_EQ(run->exitCode(), 0);
        EXPECT_TRUE(run->readAllStandardOutput().startsWith(c.begins)) << c.argument;
    }
}

// A window start without a display ends at once, with a message, before it
// takes the single-instance lock; batch runs and listings need no display.
TEST_F(Command, AWindowStartWithoutADisplayEndsAtOnceWithAMessage)
{
    // A platform set for the test run itself would count as the user's choice and suppress the
    // message expected here.
    environment.remove("QT_QPA_PLATFORM");
    const std::string song = dir.Write("a.mp3", "");
    // The empty list is a plain start; the second adds a file, which also needs the window.
    for (const QStringList& arguments : {QStringList{}, QStringList{"--add", QString::fromStdString(song)}}) {
        auto run = Start(arguments);
        ASSERT_TRUE(run->waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(run->exitCode(), 1);
        EXPECT_TRUE(run->readAllStandardError().contains("there is no display"));
    }
    // A platform the user chose is used as it is.
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    // Only the absence of the message is checked. The made-up platform cannot start either, so the
    // exit status would tell nothing.
    auto chosen = Start({});
    ASSERT_TRUE(chosen->waitForFinished(10000));
    EXPECT_FALSE(chosen->readAllStandardError().contains("there is no display"));
}

class Listings : public Command {
protected:
    void SetUp() override
    {
        // The base comes first: it removes the display and sets the runtime folder that Start
        // passes on.
        Command::SetUp();
        environment.remove("QT_QPA_PLATFORM");
        // No settings file anywhere: the config folder is not even made.
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.File("config")));
        for (const auto& [name, artist, title] : {std::tuple{"music/a.mp3", "Abba", "Waterloo"},
                                                  std::tuple{"music/deeper/b.mp3", "Blur", "Song 2"}}) {
            MpegFileSpec spec;
            spec.FrameCount = 20;
            spec.Tag = Id3v1Spec{.Title = title, .Artist = artist};
            dir.Write(name, "");
            WriteMpegFile(dir.File(name), spec);
        }
        // A file that is not audio; a listing that took it in would show an extra line.
        dir.Write("music/cover.jpg", "not audio");
    }

    // Runs the command in the temporary folder; false when it did not end.
    bool Run(const QStringList& arguments)
    {
        // Relative names such as "music" and "songs.html" work because the run starts in the
        // temporary folder. After a timeout the fields still hold the previous run's results, so
        // callers assert on the return value before reading them.
        auto process = Start(arguments, dir.Path().string());
        if (!process->waitForFinished(30000))
            return false;
        status = process->exitCode();
        out = process->readAllStandardOutput().toStdString();
        err = process->readAllStandardError().toStdString();
        return true;
    }

    // Begins at -1 so that a test reading it before any run cannot mistake it for success.
    int status = -1;
    std::string out;
    std::string err;
};

TEST_F(Listings, AStylePrintsOneLinePerAudioFile)
{
    ASSERT_TRUE(Run({"--style", "%A,T% - %T,T%", "music"}));
    EXPECT_EQ(status, 0) << err;
    // Lines end with LF alone here, unlike the CR LF of the files written by templates.
    EXPECT_EQ(out, "Abba - Waterloo\nBlur - Song 2\n");
    EXPECT_EQ(err, "");  // standard error is no terminal: no progress
    EXPECT_FALSE(std::filesystem::exists(dir.File("config")));
}

TEST_F(Listings, AReadyTemplateWritesItsPageAndAnExportReadsBack)
{
    ASSERT_TRUE(Run({"--template", "HTML song list", "music", "-o", "songs.html"}));
    EXPECT_EQ(status, 0) << err;
    const std::string page = ReadWholeFile(dir.File("songs.html"));
    // Searching backwards from position 0 can match only at the start, so this tests how the page
    // begins.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n", 0), 0u);
    EXPECT_NE(page.find("Waterloo"), std::string::npos);

    // The format follows from the extension. Each exported file is then the input of a second run,
    // which has to list the same titles in the same order.
    for (const char* exported : {"all.m3u", "all.m3d"}) {
        ASSERT_TRUE(Run({"--export-to", exported, "music", "--quiet"}));
        EXPECT_EQ(status, 0) << err;
        ASSERT_TRUE(Run({"--style=%T,T%", exported}));
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(out, "Waterloo\nSong 2\n") << exported;
    }
}

TEST_F(Listings, ErrorsGoToStandardErrorWithStatusOne)
{
    // A missing input beside a good one, an unknown option, an unknown template and an extension
    // that cannot be exported. Standard output stays empty even where "music" alone could have
    // been listed.
    for (const QStringList& arguments :
         {QStringList{"--style", "%T%", "music", "missing"}, QStringList{"--style", "%T%", "--frobnicate", "music"},
          QStringList{"--template", "No such template", "music"}, QStringList{"--export-to", "x.txt", "music"}}) {
        ASSERT_TRUE(Run(arguments));
        EXPECT_EQ(status, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find("tracklore: "), std::string::npos) << err;
    }
}

// The libraries the dynamic loader maps for the command (what ldd shows):
// none of Qt, so a batch run starts in milliseconds.
TEST_F(Command, LoadsNoQtLibrary)
{
    // With this variable set, the glibc loader prints the libraries and ends without running the
    // program, so "--version" is never acted on.
    environment.insert("LD_TRACE_LOADED_OBJECTS", "1");
    auto run = Start({"--version"});
    ASSERT_TRUE(run->waitForFinished(30000));
    const QByteArray libraries = run->readAllStandardOutput();
    // Shows that the trace really was printed; with empty output the Qt check below would pass for
    // nothing.
    EXPECT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt6")) << libraries.toStdString();
}

} // namespace
