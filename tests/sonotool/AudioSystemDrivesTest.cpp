// The system drive source over real data: mount tables, label links and block
// device flags laid out as fixtures, and (as root) a tmpfs mounted under an
// automounter's folder in a private mount namespace.
#include "sonotool/audio/FileFacts.h"
#include "support/FakeDrives.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Installs a drive source for its lifetime.
class InstalledSource {
public:
    explicit InstalledSource(TDriveSource& source) : previous_(SetDriveSource(&source)) {}
    ~InstalledSource() { SetDriveSource(previous_); }
    InstalledSource(const InstalledSource&) = delete;
    InstalledSource& operator=(const InstalledSource&) = delete;

private:
    TDriveSource* previous_;
};

// Any block device node of this machine: a by-label link must point at one.
std::optional<std::pair<std::string, dev_t>> SomeBlockDevice()
{
    std::error_code ec;
    for (fs::directory_iterator it("/dev", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISBLK(st.st_mode))
            return std::make_pair(it->path().string(), st.st_rdev);
    }
    return std::nullopt;
}

// A fixture system: a mount table, /sys/dev/block with one removable and one
// fixed disk, and /dev/disk/by-label with one link to a real block device.
class SystemDrivesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_ = SomeBlockDevice();
        std::string labelled;
        if (device_) {
            labelled = "90 22 " + std::to_string(::major(device_->second)) + ":" +
                       std::to_string(::minor(device_->second)) + " / /srv/backup rw - ext4 " + device_->first + " rw\n";
            fs::create_directories(dir_.Path() / "by-label");
            fs::create_symlink(device_->first, dir_.Path() / "by-label" / "BACKUP\\x20DISK");
        }
        // A removable disk sdb with its partition, and a fixed disk sda.
        dir_.Write("devices/sdb/removable", "1\n");
        dir_.Write("devices/sdb/sdb1/partition", "1\n");
        dir_.Write("devices/sda/removable", "0\n");
        dir_.Write("devices/sda/sda1/partition", "1\n");
        fs::create_directories(dir_.Path() / "block");
        fs::create_symlink("../devices/sdb/sdb1", dir_.Path() / "block" / "8:17");
        fs::create_symlink("../devices/sda/sda1", dir_.Path() / "block" / "8:1");

        dir_.Write("mountinfo",
                   "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                   "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
                   "24 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
                   "40 22 11:0 / /media/me/MY\\040DISC ro,nosuid master:12 - iso9660 /dev/sr0 ro\n"
                   "41 22 8:17 / /media/me/STICK rw,nosuid - vfat /dev/sdb1 rw\n"
                   "42 22 8:1 / /mnt/over rw - ext4 /dev/sda1 rw\n"
                   "43 42 0:50 / /mnt/over rw - tmpfs tmpfs rw\n"
                   "44 22 0:51 / /mnt/share rw - cifs //server/share rw\n" +
                       labelled);
        source_ = MakeSystemDriveSource({dir_.File("mountinfo"), dir_.File("by-label"), dir_.File("block")});
    }

    TempDir dir_;
    std::optional<std::pair<std::string, dev_t>> device_;
    std::unique_ptr<TDriveSource> source_;
};

TEST_F(SystemDrivesFixture, EveryMountIsADriveOfItsType)
{
    struct Row {
        const char* root;
        int type;
        const char* label;
    };
    const Row rows[] = {
        {"/", DriveFixed, ""},
        {"/proc/", DriveNoRootDir, ""},
        {"/tmp/", DriveRAMDisk, ""},
        {"/media/me/MY DISC/", DriveCDROM, "MY DISC"},   // escaped blank; label from the mount point
        {"/media/me/STICK/", DriveRemovable, "STICK"},   // partition of a removable disk
        {"/mnt/over/", DriveRAMDisk, ""},                // the later mount over the same point
        {"/mnt/share/", DriveRemote, ""},
        {"/no/such/mount/", DriveNoRootDir, ""},
    };
    const std::vector<std::string> roots = source_->Roots();
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.root);
        if (std::string(r.root) != "/no/such/mount/")
            EXPECT_NE(std::find(roots.begin(), roots.end(), r.root), roots.end());
        EXPECT_EQ(source_->DriveType(r.root), r.type);
        EXPECT_EQ(source_->Label(r.root), r.label);
    }
}

TEST_F(SystemDrivesFixture, LabelFromTheByLabelLink)
{
    if (!device_)
        GTEST_SKIP() << "no block device node under /dev to link a label to";
    EXPECT_EQ(source_->DriveType("/srv/backup/"), DriveFixed);
    EXPECT_EQ(source_->Label("/srv/backup/"), "BACKUP DISK");
}

TEST_F(SystemDrivesFixture, LabelsReachFilesAndRelocation)
{
    InstalledSource installed(*source_);
    EXPECT_EQ(VolumeLabelOf("/media/me/MY DISC/music/a.mp3"), "MY DISC");
    EXPECT_EQ(VolumeLabelOf("/media/me/STICK/a.mp3"), "STICK");
    EXPECT_EQ(VolumeLabelOf("/home/me/a.mp3"), "");
    EXPECT_EQ(FindDriveByLabel("MY DISC", RelocationDriveMask), "/media/me/MY DISC/");
    EXPECT_EQ(FindDriveByLabel("STICK", RelocationDriveMask), "");  // removable drives are not searched

    TMPEGAudio audio;
    audio.SetFileName("/media/other/MY DISC/music/a.mp3");
    SetVolumeLabel(audio, "MY DISC");
    EXPECT_EQ(ResolvedFileName(audio), "/media/me/MY DISC/music/a.mp3");
}

TEST(SystemDrivesMissingTable, NoDrives)
{
    TempDir dir;
    std::unique_ptr<TDriveSource> source = MakeSystemDriveSource({dir.File("none"), dir.File("none"), dir.File("none")});
    EXPECT_TRUE(source->Roots().empty());
    EXPECT_EQ(source->DriveType("/"), DriveNoRootDir);
    EXPECT_EQ(source->Label("/"), "");
}

// What the namespace child saw, one "key=value" per line.
std::map<std::string, std::string> ParseReport(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Runs in a child in its own mount namespace: /media is covered by a tmpfs
// (so nothing lands on the real disk), a labelled tmpfs is mounted under it as
// an automounter would, an MPEG file is read from it, and after the disk is
// mounted under another user's folder the record is relocated.
std::string NamespaceRun(const std::string& user, const std::string& label)
{
    std::ostringstream out;
    if (::unshare(CLONE_NEWNS) != 0)
        return "skip=unshare refused: " + std::string(std::strerror(errno)) + "\n";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "skip=cannot make the mounts private: " + std::string(std::strerror(errno)) + "\n";
    if (::mount("tmpfs", "/media", "tmpfs", 0, "size=4m") != 0)
        return "skip=cannot mount a tmpfs on /media: " + std::string(std::strerror(errno)) + "\n";
    const std::string first = "/media/" + user + "/" + label;
    fs::create_directories(first);
    if (::mount("tmpfs", first.c_str(), "tmpfs", 0, "size=4m") != 0)
        return "skip=cannot mount the labelled tmpfs: " + std::string(std::strerror(errno)) + "\n";

    const std::string file = first + "/music/a.mp3";
    fs::create_directories(first + "/music");
    WriteMpegFile(file, MpegFileSpec{});
    // A source of its own: one made before the fork would read the parent's
    // mount table through its open /proc/self/mountinfo.
    std::unique_ptr<TDriveSource> system = MakeSystemDriveSource({});
    InstalledSource installed(*system);
    out << "type=" << system->DriveType(first + "/") << "\n";
    out << "label=" << system->Label(first + "/") << "\n";
    out << "labelOf=" << VolumeLabelOf(file) << "\n";
    TMPEGAudio audio;
    audio.SetFileName(file);
    out << "read=" << audio.Read() << "\n";
    out << "stored=" << audio.Data.VolumeLabel.Str() << "\n";

    // The disk comes back under another folder named by its label.
    ::umount(first.c_str());
    const std::string second = "/media/other/" + label;
    fs::create_directories(second);
    if (::mount("tmpfs", second.c_str(), "tmpfs", 0, "size=4m") != 0)
        return out.str() + "skip=cannot mount the second tmpfs\n";
    fs::create_directories(second + "/music");
    WriteMpegFile(second + "/music/a.mp3", MpegFileSpec{});
    out << "relocated=" << ResolvedFileName(audio) << "\n";
    out << "expected=" << second << "/music/a.mp3\n";

    // The reader's label lookup may trust a table it looked at a moment ago,
    // but a drive mounted since is found once that moment has passed.
    out << "labelOfMoved=" << VolumeLabelOf(second + "/music/a.mp3") << "\n";
    const std::string late = "/media/" + user + "/LATE";
    fs::create_directories(late);
    if (::mount("tmpfs", late.c_str(), "tmpfs", 0, "size=4m") != 0)
        return out.str() + "skip=cannot mount the late tmpfs\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out << "labelOfLate=" << VolumeLabelOf(late + "/a.mp3") << "\n";
    return out.str();
}

TEST(SystemDrivesNamespace, LabelledTmpfsUnderMedia)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    if (!fs::is_directory("/media"))
        GTEST_SKIP() << "no /media folder to mount over";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string report;
        try {
            report = NamespaceRun("tester", "MUSIC_CD");
        } catch (const std::exception& e) {
            report = std::string("error=") + e.what() + "\n";
        }
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;

    const std::map<std::string, std::string> seen = ParseReport(text);
    ASSERT_FALSE(seen.contains("error")) << seen.at("error");
    if (seen.contains("skip"))
        GTEST_SKIP() << seen.at("skip");
    EXPECT_EQ(seen.at("type"), std::to_string(DriveRAMDisk));
    EXPECT_EQ(seen.at("label"), "MUSIC_CD");
    EXPECT_EQ(seen.at("labelOf"), "MUSIC_CD");
    EXPECT_EQ(seen.at("read"), std::to_string(ReadDone));
    EXPECT_EQ(seen.at("stored"), "MUSIC_CD");
    EXPECT_EQ(seen.at("relocated"), seen.at("expected"));
    EXPECT_EQ(seen.at("labelOfMoved"), "MUSIC_CD");
    EXPECT_EQ(seen.at("labelOfLate"), "LATE");
}

} // namespace
