// The drives of a Linux system: every mounted file system of
// /proc/self/mountinfo, typed by its file-system type and /sys, labelled from
// /dev/disk/by-label or the automounter's mount point.
#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// How long a look at the mount table counts as recent (give or take the
// coarse clock's step). A look is a system call; made for every file read, it
// took about 5% of reading a collection.
constexpr std::chrono::milliseconds RecentEnough{5};

struct TMount {
    TMountEntry Entry;
    std::optional<int> Type;  // found when first asked
    std::optional<std::string> Label;
};

bool ReadsOne(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    const int c = std::fgetc(f);
    std::fclose(f);
    return c == '1';
}

bool IsRemovableDevice(const std::string& devBlock, unsigned major, unsigned minor)
{
    if (major == 0)
        return false;
    std::error_code ec;
    const fs::path device = fs::canonical(devBlock + "/" + std::to_string(major) + ":" + std::to_string(minor), ec);
    if (ec)
        return false;
    // A partition has no flag of its own; its disk (the parent folder) has.
    return ReadsOne((device / "removable").string()) || ReadsOne((device.parent_path() / "removable").string());
}

int TypeOfMount(const TSystemDrivePaths& paths, const TMountEntry& m)
{
    const int type = DriveTypeOfFileSystem(m.FsType);
    return type == DriveFixed && IsRemovableDevice(paths.DevBlock, m.Major, m.Minor) ? DriveRemovable : type;
}

std::string LabelOfMount(const TSystemDrivePaths& paths, const TMountEntry& m)
{
    if (m.Major != 0) {
        std::error_code ec;
        for (fs::directory_iterator it(paths.ByLabel, ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            if (::stat(it->path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) && ::major(st.st_rdev) == m.Major &&
                ::minor(st.st_rdev) == m.Minor)
                return DecodeLabelEscapes(it->path().filename().string());
        }
    }
    return LabelFromMountPoint(m.Root);
}

class TSystemDriveSource : public TDriveSource {
public:
    explicit TSystemDriveSource(TSystemDrivePaths paths) : paths_(std::move(paths)) {}
    TSystemDriveSource(const TSystemDriveSource&) = delete;
    TSystemDriveSource& operator=(const TSystemDriveSource&) = delete;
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

    const std::vector<std::string>& RecentRoots() override
    {
        if (recentPace_.Due())
            Refresh();
        return roots_;
    }

    int DriveType(const std::string& root) override
    {
        TMount* m = Find(root);
        if (!m)
            return DriveNoRootDir;
        if (!m->Type)
            m->Type = TypeOfMount(paths_, m->Entry);
        return *m->Type;
    }

    std::string Label(const std::string& root) override
    {
        TMount* m = Find(root);
        if (!m)
            return {};
        if (!m->Label)
            m->Label = LabelOfMount(paths_, m->Entry);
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
    // changes, so the table (and the types and labels found for it) is read
    // again only then.
    void Refresh()
    {
        if (fd_ < 0) {
            fd_ = ::open(paths_.MountInfo.c_str(), O_RDONLY | O_CLOEXEC);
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
        mounts_.clear();
        roots_.clear();
        for (TMountEntry& entry : ParseMountInfo(text)) {
            roots_.push_back(entry.Root);
            const std::string root = entry.Root;  // the key, taken before the entry is moved
            mounts_.insert_or_assign(root, TMount{std::move(entry), {}, {}});
        }
    }

    TSystemDrivePaths paths_;
    int fd_ = -1;
    TMessagePace recentPace_{RecentEnough};
    std::map<std::string, TMount> mounts_;
    std::vector<std::string> roots_;
};

} // namespace

TDriveSource& SystemDriveSource()
{
    static TSystemDriveSource source{TSystemDrivePaths{}};
    return source;
}

std::unique_ptr<TDriveSource> MakeSystemDriveSource(TSystemDrivePaths paths)
{
    return std::make_unique<TSystemDriveSource>(std::move(paths));
}
