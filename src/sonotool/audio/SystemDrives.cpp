// The drives of a Linux system: every mounted file system of
// /proc/self/mountinfo, typed by its file-system type and /sys, labelled from
// /dev/disk/by-label or the automounter's mount point.
#include "sonotool/audio/FileFacts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

struct TMount {
    std::string Root;
    std::string FsType;
    unsigned Major = 0;
    unsigned Minor = 0;
    std::optional<int> Type;
    std::optional<std::string> Label;
};

// Mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string DecodeOctalEscapes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        text.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// udev writes the names of /dev/disk/by-label with \xHH escapes.
std::string DecodeHexEscapes(std::string_view text)
{
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsPseudoFileSystem(std::string_view type)
{
    static constexpr std::array<std::string_view, 22> pseudo = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue", "debugfs",
        "securityfs", "pstore", "bpf", "tracefs", "configfs", "fusectl", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "fuse.portal"};
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

bool ReadsOne(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    const int c = std::fgetc(f);
    std::fclose(f);
    return c == '1';
}

bool IsRemovableDevice(unsigned major, unsigned minor)
{
    if (major == 0)
        return false;
    std::error_code ec;
    const fs::path device = fs::canonical("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor), ec);
    if (ec)
        return false;
    // A partition has no flag of its own; its disk (the parent folder) has.
    return ReadsOne((device / "removable").string()) || ReadsOne((device.parent_path() / "removable").string());
}

int TypeOfMount(const TMount& m)
{
    const std::string_view t = m.FsType;
    if (t == "iso9660" || t == "udf")
        return DriveCDROM;
    if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "fuse.sshfs")
        return DriveRemote;
    if (IsPseudoFileSystem(t))
        return DriveNoRootDir;
    if (t == "tmpfs" || t == "ramfs")
        return DriveRAMDisk;
    if (IsRemovableDevice(m.Major, m.Minor))
        return DriveRemovable;
    return DriveFixed;
}

std::string LabelOfMount(const TMount& m)
{
    if (m.Major != 0) {
        std::error_code ec;
        for (fs::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            if (::stat(it->path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
                ::major(st.st_rdev) == m.Major && ::minor(st.st_rdev) == m.Minor)
                return DecodeHexEscapes(it->path().filename().string());
        }
    }
    // /media/<user>/<name> and /run/media/<user>/<name>, as desktop automounters name them.
    std::vector<std::string> parts;
    std::stringstream stream(m.Root);
    for (std::string part; std::getline(stream, part, '/');)
        if (!part.empty())
            parts.push_back(part);
    if ((parts.size() == 3 && parts[0] == "media") || (parts.size() == 4 && parts[0] == "run" && parts[1] == "media"))
        return parts.back();
    return {};
}

class TSystemDriveSource : public TDriveSource {
public:
    ~TSystemDriveSource() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    const std::vector<std::string>& Roots() override
    {
        Refresh();
        return roots_;
    }

    int DriveType(const std::string& root) override
    {
        TMount* m = Find(root);
        if (!m)
            return DriveNoRootDir;
        if (!m->Type)
            m->Type = TypeOfMount(*m);
        return *m->Type;
    }

    std::string Label(const std::string& root) override
    {
        TMount* m = Find(root);
        if (!m)
            return {};
        if (!m->Label)
            m->Label = LabelOfMount(*m);
        return *m->Label;
    }

private:
    // Roots come from Roots(), so the table is usually fresh; a root it does
    // not know makes it look again.
    TMount* Find(const std::string& root)
    {
        auto it = mounts_.find(root);
        if (it == mounts_.end()) {
            Refresh();
            it = mounts_.find(root);
        }
        return it == mounts_.end() ? nullptr : &it->second;
    }

    // The kernel marks /proc/self/mountinfo with POLLPRI when the mount table
    // changes, so the table (and the labels found for it) is read again only
    // then. Reading a folder of files asks for every file: the mark is looked
    // at no more than every 100 ms.
    void Refresh()
    {
        const auto now = std::chrono::steady_clock::now();
        if (fd_ >= 0 && now - checked_ < std::chrono::milliseconds(100))
            return;
        checked_ = now;
        if (fd_ < 0) {
            fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) {
                mounts_.clear();
                roots_.clear();
                return;
            }
        } else {
            pollfd p{fd_, POLLPRI, 0};
            if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLPRI | POLLERR)) == 0)
                return;
        }
        std::string text;
        std::array<char, 8192> buffer;
        ::lseek(fd_, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd_, buffer.data(), buffer.size())) > 0;)
            text.append(buffer.data(), static_cast<std::size_t>(n));
        Parse(text);
    }

    // Each line: id parent major:minor root mount-point options [optional...] - type source super-options
    void Parse(const std::string& text)
    {
        mounts_.clear();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string id, parent, device, root, point, options, field;
            if (!(fields >> id >> parent >> device >> root >> point >> options))
                continue;
            while (fields >> field && field != "-") {
            }
            TMount m;
            if (!(fields >> m.FsType))
                continue;
            std::sscanf(device.c_str(), "%u:%u", &m.Major, &m.Minor);
            m.Root = DecodeOctalEscapes(point);
            if (m.Root.empty() || m.Root.back() != '/')
                m.Root += '/';
            // A later line for the same mount point is mounted over the earlier one.
            mounts_[m.Root] = m;
        }
        roots_.clear();
        for (const auto& [root, mount] : mounts_)
            roots_.push_back(root);
    }

    int fd_ = -1;
    std::chrono::steady_clock::time_point checked_;
    std::map<std::string, TMount> mounts_;
    std::vector<std::string> roots_;
};

} // namespace

TDriveSource& SystemDriveSource()
{
    static TSystemDriveSource source;
    return source;
}
