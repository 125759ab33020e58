#include "app/core/Dirscan.h"

#include "sonotool/audio/FileFacts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Greedy wildcard match: on a mismatch, the last '*' takes one more byte.
bool MatchWildcards(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct FolderId {
    dev_t Device;
    ino_t Inode;
    bool operator==(const FolderId&) const = default;
};

struct Listed {
    std::string Name;
    struct stat Stat;
};

// One folder's files that match and its subfolders, each sorted by name.
struct Listing {
    std::vector<Listed> Files;
    std::vector<Listed> Folders;
};

class Scanner {
public:
    Scanner(std::string folder, std::string_view pattern, bool withSubfolders, const TScanCallback& callback)
        : folder_(std::move(folder)), pattern_(pattern), withSubfolders_(withSubfolders), callback_(callback)
    {
    }

    // Returns false when the callback stopped the scan.
    bool Walk(int fd)
    {
        struct stat self {};
        if (::fstat(fd, &self) != 0) {
            ::close(fd);
            return true;
        }
        const FolderId id{self.st_dev, self.st_ino};
        if (std::find(walking_.begin(), walking_.end(), id) != walking_.end()) {
            ::close(fd);
            return true;
        }
        Listing listing = List(fd);  // closes fd
        for (const Listed& file : listing.Files) {
            if (!callback_(folder_, TDirEntry{file.Name, FileFactsOf(file.Name, file.Stat).FileAttr}))
                return false;
        }
        if (!withSubfolders_)
            return true;
        walking_.push_back(id);
        const std::size_t length = folder_.size();
        for (const Listed& sub : listing.Folders) {
            folder_ += sub.Name;
            // O_NOFOLLOW keeps out a folder swapped for a link since the
            // listing; it needs the name without its trailing '/'.
            const int subFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            folder_ += '/';
            const bool goOn = subFd < 0 || Walk(subFd);
            folder_.resize(length);
            if (!goOn)
                return false;
        }
        walking_.pop_back();
        return true;
    }

private:
    Listing List(int fd)
    {
        Listing listing;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return listing;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const bool matches = MatchesPattern(name, pattern_);
            // Regular files that do not match need no look at their inode.
            if (entry->d_type == DT_REG && !matches)
                continue;
            if (entry->d_type == DT_DIR && !withSubfolders_)
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                if (withSubfolders_)
                    listing.Folders.push_back({std::string(name), st});
                continue;
            }
            if (!matches)
                continue;
            if (S_ISLNK(st.st_mode)) {
                struct stat target {};
                if (::fstatat(::dirfd(dir), entry->d_name, &target, 0) == 0) {
                    // Links to folders are never followed: a link loop would never end.
                    if (S_ISDIR(target.st_mode))
                        continue;
                    st = target;
                }
            }
            listing.Files.push_back({std::string(name), st});
        }
        ::closedir(dir);
        const auto byName = [](const Listed& a, const Listed& b) { return a.Name < b.Name; };
        std::sort(listing.Files.begin(), listing.Files.end(), byName);
        std::sort(listing.Folders.begin(), listing.Folders.end(), byName);
        return listing;
    }

    std::string folder_;  // the current folder, ending with '/'
    std::string_view pattern_;
    bool withSubfolders_;
    const TScanCallback& callback_;
    std::vector<FolderId> walking_;  // the folders from the start down to the current one
};

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    if (MatchWildcards(name, pattern))
        return true;
    // "*.*" and "name.*" also match names without an extension.
    return pattern.ends_with(".*") && MatchWildcards(name, pattern.substr(0, pattern.size() - 2));
}

void ScanFolder(const std::string& folder, std::string_view pattern, bool withSubfolders,
                const TScanCallback& callback)
{
    if (!callback)
        return;
    std::string start = folder;
    if (start.empty()) {
        std::error_code ec;
        start = std::filesystem::current_path(ec).string();
        if (ec)
            return;
    }
    if (!start.ends_with('/'))
        start += '/';
    if (pattern.empty())
        pattern = AllFilesPattern;
    // The folder named by the caller may itself be a link.
    const int fd = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Scanner(std::move(start), pattern, withSubfolders, callback).Walk(fd);
}
