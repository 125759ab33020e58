/*
 * Finds out where a recorded file lies now and what the file system says about it. Drive questions
 * go through one replaceable source, either the installed one or the system's. Names are first
 * made absolute and normal as text; ResolvedFileName and ShortFileName then ask the disk whether
 * that name exists, and ResolvedFileName rebuilds a missing one on a drive with the recorded
 * label. Date and attribute facts come from stat results, and a failed stat yields zeros rather
 * than an exception.
 */
#include "sonotool/audio/FileFacts.h"

#include "text/TextHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Null stands for the system's source. An installed source is borrowed and not deleted here, so it
// must stay alive until it is replaced.
TDriveSource* g_driveSource = nullptr;

// The characters an 8+3 name may hold besides letters and digits.
bool IsShortNameChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("$%'-_@~`!(){}^#&").find(c) != std::string_view::npos;
}

// Upper case, other characters dropped; changed is set when one was dropped.
std::string ShortNamePart(std::string_view part, bool& changed)
{
    std::string out;
    for (char c : part) {
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (IsShortNameChar(u))
            out += u;
        else
            changed = true;
    }
    return out;
}

} // namespace

TDriveSource* SetDriveSource(TDriveSource* source)
{
    TDriveSource* previous = g_driveSource;
    g_driveSource = source;
    return previous;
}

TDriveSource& CurrentDriveSource() { return g_driveSource ? *g_driveSource : SystemDriveSource(); }

std::vector<std::string> LogicalDrives() { return CurrentDriveSource().Roots(); }

int DriveTypeOf(const std::string& root) { return CurrentDriveSource().DriveType(root); }

std::string VolumeLabelOf(std::string_view path)
{
    if (path.empty() || path[0] != '/')
        return {};
    TDriveSource& source = CurrentDriveSource();
    const std::string* best = nullptr;
    for (const std::string& root : source.RecentRoots()) {
        // A root ends in '/'; the mount point itself (without it) belongs to the drive too.
        const std::string_view bare = std::string_view(root).substr(0, root.size() > 1 ? root.size() - 1 : 1);
        // The '/' that ends a root keeps neighbours out: "/media/usb/" holds "/media/usb/a.mp3"
        // and "/media/usb", but not "/media/usb2/a.mp3".
        const bool holds = path.starts_with(root) || path == bare;
        // Roots of nested mounts can all match, "/" among them, so the longest one wins.
        if (holds && (!best || root.size() > best->size()))
            best = &root;
    }
    if (!best)
        return {};
    std::string label = source.Label(*best);
    return label.substr(0, label.find('\0'));
}

std::string FindDriveByLabel(std::string_view label, int mask)
{
    TDriveSource& source = CurrentDriveSource();
    const std::vector<std::string> roots = source.Roots();  // a copy: Label may refresh the source
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const int type = source.DriveType(*it);
        // With mask 30 a fixed drive passes, since its bit 1 << (3 - 2) = 2 is in the mask; a
        // removable drive has bit 1 and is skipped.
        if (type == DriveUnknown || type == DriveNoRootDir || (DriveTypeBit(type) & mask) == 0)
            continue;
        if (source.Label(*it) == label)
            return *it;
    }
    return {};
}

// An absolute name without "." or ".." components and without doubled '/'.
bool IsNormalAbsolute(std::string_view name)
{
    if (name.empty() || name[0] != '/')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '/')
            continue;
        // A single '/' at the end leaves rest empty and is accepted; "/a/../b" fails on "../b",
        // while a name such as "/a/..b" passes.
        const std::string_view rest = name.substr(i + 1);
        if (rest.starts_with('/') || rest == "." || rest == ".." || rest.starts_with("./") || rest.starts_with("../"))
            return false;
    }
    return true;
}

std::string AbsoluteFileName(std::string_view name)
{
    if (name.empty() || HasDrivePrefix(name) || IsNormalAbsolute(name))
        return std::string(name);
    std::string full;
    if (name[0] != '/') {
        std::error_code ec;
        // When the current directory cannot be found, the path comes back empty instead of
        // throwing, and the name is then resolved from the root.
        full = fs::current_path(ec).string();
        full += '/';
    }
    full += name;

    // Lexical normalisation: "." and empty components go, ".." takes the
    // component before it away (never above the root). A trailing '/' stays.
    std::vector<std::string_view> parts;
    // The parts are views into full, which must not change until out is built. For "/a/./b/../c"
    // the loop keeps a, skips ".", adds b and removes it again, then adds c, giving "/a/c".
    const std::string_view text = full;
    std::size_t start = 1;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    out.reserve(full.size());
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    const std::string_view last = text.substr(text.rfind('/') + 1);
    // A name ending in "." or ".." means a folder, so "/a/b/.." becomes "/a/"; with no parts left
    // the result is "/".
    if (out.empty() || ((last.empty() || last == "." || last == "..") && !parts.empty()))
        out += '/';
    return out;
}

std::string ResolvedFileName(const TMPEGAudio& audio)
{
    const std::string name = AbsoluteFileName(audio.FileNameView());
    std::error_code ec;
    if (fs::exists(name, ec))
        return name;
    // Most Linux mounts (the root file system, tmpfs, proc) carry no label, so
    // an empty label would pick an arbitrary one: it relocates nothing.
    const std::string label = audio.Data.VolumeLabel.Str();
    if (label.empty())
        return name;
    const std::string root = FindDriveByLabel(label, RelocationDriveMask);
    if (root.empty())
        return name;

    // The part of the name behind its original root: behind a drive prefix, or
    // behind the first folder that is named like the volume (an automounter's
    // mount point such as /media/me/LABEL).
    std::string rest;
    // AbsoluteFileName leaves such names untouched, so backslashes can still be here. With the new
    // root "/mnt/disk/", "D:\Music\a.mp3" gives the rest "Music\a.mp3" and finally
    // "/mnt/disk/Music/a.mp3".
    if (HasDrivePrefix(name) && name.size() >= 3 && (name[2] == '\\' || name[2] == '/')) {
        rest = name.substr(3);
    } else {
        std::size_t start = 0;
        while (start <= name.size()) {
            std::size_t end = name.find_first_of("/\\", start);
            if (end == std::string::npos)
                end = name.size();
            // The whole component must equal the label, case included, and a separator must follow
            // it: a last component that matches is the file itself, not a mount point.
            if (name.compare(start, end - start, label) == 0 && end < name.size()) {
                rest = name.substr(end + 1);
                break;
            }
            start = end + 1;
        }
        if (rest.empty())
            return name;
    }
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return root + rest;
}

std::string ShortNameAlias(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const bool hasExt = dot != std::string_view::npos && dot > 0;
    bool changed = false;
    std::string base = ShortNamePart(hasExt ? name.substr(0, dot) : name, changed);
    std::string ext = hasExt ? ShortNamePart(name.substr(dot + 1), changed) : std::string();
    if (ext.size() > 3) {
        ext.resize(3);
        changed = true;
    }
    // Changing case alone does not count as a change: "song.mp3" gives "SONG.MP3". "My Song.mpeg"
    // loses its space and the fourth letter of its extension, so it becomes "MYSONG~1.MPE".
    if (base.size() > 8 || changed)
        base = base.substr(0, 6) + "~1";
    return ext.empty() ? base : base + "." + ext;
}

std::string ShortFileName(const TMPEGAudio& audio)
{
    const std::string name = AbsoluteFileName(audio.FileNameView());
    std::error_code ec;
    if (name.empty() || !fs::exists(name, ec))
        return "Error converting long filename to short.";
    // Only the last component is shortened; the folder in front of it keeps its long names.
    const std::string_view last = NamePartAnySeparator(name);
    const std::string folder = name.substr(0, name.size() - last.size());
    return folder + ShortNameAlias(last);
}

TDateTime FileDateTime(const TMPEGAudio& audio)
{
    return DosDateTimeToDateTime(audio.Data.FileDate);
}

void SetVolumeLabel(TMPEGAudio& audio, std::string_view label) { audio.Data.VolumeLabel = label; }

TFileFacts FileFactsOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FileFactsOf(path, st);
}

TFileFacts FileFactsOf(std::string_view path, const struct stat& st)
{
    TFileFacts facts;
    facts.FileDate = UnixTimeToDosDateTime(st.st_mtime);
    // The bits add up independently: a regular file named ".x.mp3" without write permission for
    // its owner gets 1 + 2 + 32 = 35. The permission bit is read as stored, whoever runs the
    // program.
    if ((st.st_mode & S_IWUSR) == 0)
        facts.FileAttr |= 1;
    if (NamePartAnySeparator(path).starts_with('.'))
        facts.FileAttr |= 2;
    if (S_ISREG(st.st_mode))
        facts.FileAttr |= 32;
    return facts;
}

std::string FileReadFailureReason(const std::string& path)
{
    // The tests run from the general to the particular, and the last sentence is only what
    // remains, so this is meant for a file whose reading has already failed. errno is read
    // straight after the failing call, before another call can change it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "It is a folder.";
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    if (S_ISREG(info.st_mode) && info.st_size == 0)
        return "The file is empty.";
    return "No MPEG audio was found in it: the file is damaged, or of a kind the program does not read.";
}
