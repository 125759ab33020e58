// The pieces of the system drive source that need no system: reading the
// mount table's text, typing a file system, decoding labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TMountEntry {
    std::string Root;    // mount point with a trailing '/'
    std::string FsType;  // "ext4", "iso9660", ...
    unsigned Major = 0;  // device numbers; 0 for file systems without a device
    unsigned Minor = 0;
};

// The entries of /proc/self/mountinfo text, sorted by root, one per mount
// point (a later line mounted over the same point replaces the earlier one).
// Lines that do not parse are skipped.
std::vector<TMountEntry> ParseMountInfo(std::string_view text);

// The drive type of a file-system type: CD-ROM, remote, RAM disk, no root
// directory (pseudo file systems) or fixed. Whether a fixed one is in fact
// removable is for the caller to find out from its device.
int DriveTypeOfFileSystem(std::string_view fsType);

// A /dev/disk/by-label name with its \xHH escapes decoded.
std::string DecodeLabelEscapes(std::string_view name);
// NAME for /media/<user>/NAME/ and /run/media/<user>/NAME/ (where desktop
// automounters mount a volume under its label); empty otherwise.
std::string LabelFromMountPoint(std::string_view root);
