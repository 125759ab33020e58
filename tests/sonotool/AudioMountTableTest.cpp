/*
 * Pins how mount table text is parsed and what is derived from it, using literal strings so that
 * no result depends on the machine's own mounts. ParseMountInfo turns lines into sorted entries
 * with root, file system type and device numbers. The other functions map such a type to a drive
 * type and find a volume label in an escaped name or a mount point.
 */
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/MountTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseMountInfoTest, RootsTypesAndDevices)
{
    // The type follows the lone "-", not a fixed position, because the number of optional fields
    // before it varies: one, none, two and none in these lines.
    const std::string text =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
        "40 22 11:0 / /media/me/MY\\040DISC ro,nosuid master:12 shared:7 - iso9660 /dev/sr0 ro\n"
        "41 22 0:45 / /mnt/share rw - cifs //server/share rw\n";
    const std::vector<TMountEntry> entries = ParseMountInfo(text);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Root, "/");
    EXPECT_EQ(entries[0].FsType, "ext4");
    EXPECT_EQ(entries[0].Major, 8u);
    EXPECT_EQ(entries[0].Minor, 2u);
    // Sorted by root; the escaped blank decoded; optional fields skipped.
    EXPECT_EQ(entries[1].Root, "/media/me/MY DISC/");
    EXPECT_EQ(entries[1].FsType, "iso9660");
    EXPECT_EQ(entries[1].Major, 11u);
    EXPECT_EQ(entries[2].Root, "/mnt/share/");
    EXPECT_EQ(entries[3].Root, "/proc/");
}

// Both lines mount on /mnt. The later one hides the earlier, so one entry is left, with its type.
TEST(ParseMountInfoTest, LaterMountOverTheSamePointWins)
{
    const std::vector<TMountEntry> entries = ParseMountInfo(
        "30 1 8:1 / /mnt rw - ext4 /dev/sdb1 rw\n"
        "31 30 0:50 / /mnt rw - tmpfs tmpfs rw\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FsType, "tmpfs");
}

TEST(ParseMountInfoTest, DamagedLinesAreSkipped)
{
    const std::vector<TMountEntry> entries = ParseMountInfo(
        "\n"
        "garbage\n"
        "1 2 8:1 / /a rw ext4 /dev/sda1 rw\n"          // no separator
        "1 2 8:1 / /b rw -\n"                          // no type
        "1 2 x:y / /c rw - ext4 /dev/sda1 rw\n"        // no device numbers
        "1 2 8:1 / /d rw - ext4 /dev/sda1 rw");        // no final newline: taken
    // Only the line for /d is complete; a bad line costs just itself, not the rest of the text.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Root, "/d/");
}

// Types are told apart by their full names: tmpfs is a RAM disk, devtmpfs no drive at all.
// Ordinary disk types count as fixed.
TEST(DriveTypeOfFileSystemTest, Types)
{
    EXPECT_EQ(DriveTypeOfFileSystem("iso9660"), DriveCDROM);
    EXPECT_EQ(DriveTypeOfFileSystem("udf"), DriveCDROM);
    EXPECT_EQ(DriveTypeOfFileSystem("nfs4"), DriveRemote);
    EXPECT_EQ(DriveTypeOfFileSystem("fuse.sshfs"), DriveRemote);
    EXPECT_EQ(DriveTypeOfFileSystem("tmpfs"), DriveRAMDisk);
    EXPECT_EQ(DriveTypeOfFileSystem("devtmpfs"), DriveNoRootDir);
    EXPECT_EQ(DriveTypeOfFileSystem("proc"), DriveNoRootDir);
    EXPECT_EQ(DriveTypeOfFileSystem("cgroup2"), DriveNoRootDir);
    EXPECT_EQ(DriveTypeOfFileSystem("ext4"), DriveFixed);
    EXPECT_EQ(DriveTypeOfFileSystem("vfat"), DriveFixed);
}

// An escape needs two hexadecimal digits; "\xZZ" and the cut-off "\x2" stay as they are.
TEST(LabelTest, ByLabelEscapes)
{
    EXPECT_EQ(DecodeLabelEscapes("MY\\x20DISC"), "MY DISC");
    EXPECT_EQ(DecodeLabelEscapes("A\\x2fB"), "A/B");
    EXPECT_EQ(DecodeLabelEscapes("NO\\xZZESCAPE\\x2"), "NO\\xZZESCAPE\\x2");
}

// The label is the folder below the user's one, so "/media/MYCD/", which lacks the user level,
// gives none.
TEST(LabelTest, AutomounterMountPoints)
{
    EXPECT_EQ(LabelFromMountPoint("/media/me/MYCD/"), "MYCD");
    EXPECT_EQ(LabelFromMountPoint("/run/media/me/MY DISC/"), "MY DISC");
    EXPECT_EQ(LabelFromMountPoint("/media/MYCD/"), "");
    EXPECT_EQ(LabelFromMountPoint("/mnt/cdrom/"), "");
    EXPECT_EQ(LabelFromMountPoint("/"), "");
}

} // namespace
