// Facts about a file as it lies on disk: the drives (mounted file systems),
// their types and volume labels, relocation of moved files, short names and
// the packed DOS date-time.
#pragma once

#include "sonotool/audio/MPEGAudio.h"
#include "text/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Drive types, numbered as the platform's drive query numbers them.
enum TDriveType : int {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCDROM = 5,
    DriveRAMDisk = 6,
};
// A drive-type mask holds bit (type - 2) for each type that counts.
inline constexpr int DriveTypeBit(int type) { return type >= 2 ? 1 << (type - 2) : 0; }
// Fixed, remote, CD-ROM and RAM disk: the drives searched to relocate a file.
inline constexpr int RelocationDriveMask = 30;

// Where drives come from. A drive is a mounted file system; its root is the
// mount point with a trailing '/'. Tests install their own source.
class TDriveSource {
public:
    virtual ~TDriveSource() = default;
    // The roots of all drives, sorted by mount point; valid until the next call.
    virtual const std::vector<std::string>& Roots() = 0;
    // The roots as the source last found them, when it looked a moment ago;
    // otherwise as Roots(). Asked once for every file read, where a mount
    // table a few milliseconds old is as good as a fresh one.
    virtual const std::vector<std::string>& RecentRoots() { return Roots(); }
    virtual int DriveType(const std::string& root) = 0;
    // The volume label of the drive; empty when it has none or cannot be read.
    virtual std::string Label(const std::string& root) = 0;
};

// The drives of this system, from /proc/self/mountinfo, /sys and /dev/disk/by-label.
TDriveSource& SystemDriveSource();
// Where a system drive source reads the mount table, the label links and the
// block devices' flags; tests point them at fixtures.
struct TSystemDrivePaths {
    std::string MountInfo = "/proc/self/mountinfo";
    std::string ByLabel = "/dev/disk/by-label";
    std::string DevBlock = "/sys/dev/block";
};
std::unique_ptr<TDriveSource> MakeSystemDriveSource(TSystemDrivePaths paths);
// Installs a source (nullptr: the system's) and returns the previous one.
TDriveSource* SetDriveSource(TDriveSource* source);
TDriveSource& CurrentDriveSource();

std::vector<std::string> LogicalDrives();  // a copy of CurrentDriveSource().Roots()
int DriveTypeOf(const std::string& root);
// The label of the drive that holds path (the longest root that is a prefix of
// it, up to its first zero byte); empty for a path that does not begin with '/'.
std::string VolumeLabelOf(std::string_view path);
// The root of a drive carrying label, searched from the last drive to the
// first among the types in mask; empty when none.
std::string FindDriveByLabel(std::string_view label, int mask);

// The absolute form of a name: resolved against the current directory and
// lexically normalised (symbolic links stay). A name with a drive prefix
// ("X:" at the start) stays as it stands.
std::string AbsoluteFileName(std::string_view name);
// Where the file of the record is now: its absolute name when that exists,
// else the name moved to the drive that carries the record's VolumeLabel. A
// record without a label is never moved.
std::string ResolvedFileName(const TMPEGAudio& audio);
// The folder of FileName followed by an 8+3 alias of its last component, or
// "Error converting long filename to short." when the file does not exist.
std::string ShortFileName(const TMPEGAudio& audio);
std::string ShortNameAlias(std::string_view name);
// FileDate decoded; 0 when FileDate is 0 or no valid date and time.
TDateTime FileDateTime(const TMPEGAudio& audio);
// VolumeLabel := the first 20 bytes of label.
void SetVolumeLabel(TMPEGAudio& audio, std::string_view label);

// Why a file named as input could not be read, in one sentence for the line
// under an error prompt: the system's reason when it cannot be opened
// ("No such file or directory", "Permission denied"), else that it is a
// folder, empty, or holds nothing the program reads.
std::string FileReadFailureReason(const std::string& path);

// Last-write time (local) and attribute bits of a file, as Read stores them.
// A time before 1980 gives 1 January 1980 00:00:00, after 2107 the last DOS moment.
struct TFileFacts {
    std::int32_t FileDate = 0;
    std::uint16_t FileAttr = 0;
};
TFileFacts FileFactsOf(const std::string& path);
struct stat;
TFileFacts FileFactsOf(std::string_view path, const struct stat& st);
