/*
 * Turns mount table text into entries and offers helpers that type a file system and find a
 * volume's label. ParseMountInfo drives the first part: it cuts the text into lines and the lines
 * into fields that are views into the caller's text, then copies what it keeps into strings the
 * entries own. The typing and label functions take plain strings and keep no state between calls,
 * so they can be used in any order.
 */
#include "sonotool/audio/MountTable.h"

#include "sonotool/audio/FileFacts.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// Mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string DecodeOctalEscapes(std::string_view text)
{
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            // With the loop's own step this passes all four characters, so a decoded backslash is
            // not read again: \134040 becomes the text \040, not a blank.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        // The last field has no blank after it; find then gives npos, which min turns into the
        // line's end. Repeated blanks yield no empty fields.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// On failure major may already be set, so the caller must drop both numbers.
bool ParseDevice(std::string_view text, unsigned& major, unsigned& minor)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    auto number = [](std::string_view digits, unsigned& value) {
        // Nine digits are at most 999999999, which a 32-bit unsigned holds; a tenth could
        // overflow.
        if (digits.empty() || digits.size() > 9)
            return false;
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return true;
    };
    return number(text.substr(0, colon), major) && number(text.substr(colon + 1), minor);
}

} // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view text)
{
    // Each line: id parent major:minor root mount-point options [optional fields...] - type source super-options
    constexpr std::size_t DeviceField = 2, PointField = 4, FirstOptional = 6;
    std::map<std::string, TMountEntry> byRoot;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
        start = end + 1;
        // The search starts at the optional fields, so a "-" earlier in the line is not taken for
        // the separator. In "36 35 8:1 / /mnt rw - ext4 /dev/sda1 rw" it is field 6 and the type
        // field 7. The min keeps the iterator inside a short line's fields.
        const auto optional = fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), FirstOptional));
        const auto dash = std::find(optional, fields.end(), "-");
        if (fields.size() < FirstOptional || dash == fields.end() || dash + 1 == fields.end())
            continue;
        TMountEntry entry;
        if (!ParseDevice(fields[DeviceField], entry.Major, entry.Minor))
            continue;
        entry.FsType = std::string(*(dash + 1));
        // Decoded only after the split, since a decoded blank would cut the mount point in two.
        entry.Root = DecodeOctalEscapes(fields[PointField]);
        if (entry.Root.empty() || entry.Root.back() != '/')
            entry.Root += '/';
        // The key is copied into the map before the assignment moves entry's strings away.
        byRoot[entry.Root] = std::move(entry);
    }
    std::vector<TMountEntry> entries;
    entries.reserve(byRoot.size());
    for (auto& [root, entry] : byRoot)
        entries.push_back(std::move(entry));
    return entries;
}

int DriveTypeOfFileSystem(std::string_view t)
{
    static constexpr std::array<std::string_view, 22> pseudo = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue", "debugfs",
        "securityfs", "pstore", "bpf", "tracefs", "configfs", "fusectl", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "fuse.portal"};
    if (t == "iso9660" || t == "udf")
        return DriveCDROM;
    if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "fuse.sshfs")
        return DriveRemote;
    if (std::find(pseudo.begin(), pseudo.end(), t) != pseudo.end())
        return DriveNoRootDir;
    if (t == "tmpfs" || t == "ramfs")
        return DriveRAMDisk;
    // Unlisted types, other FUSE ones included, end here.
    return DriveFixed;
}

std::string DecodeLabelEscapes(std::string_view text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
            hex(text[i + 3]) >= 0) {
            // \x20 gives 2 * 16 + 0 = 32, a blank.
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LabelFromMountPoint(std::string_view root)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < root.size()) {
        const std::size_t end = std::min(root.find('/', start), root.size());
        if (end > start)
            parts.push_back(root.substr(start, end - start));
        start = end + 1;
    }
    // Empty pieces were dropped, so /media/user/DISK/ has three parts and gives DISK, while
    // /media/DISK/ has two and gives nothing.
    if ((parts.size() == 3 && parts[0] == "media") || (parts.size() == 4 && parts[0] == "run" && parts[1] == "media"))
        return std::string(parts.back());
    return {};
}
