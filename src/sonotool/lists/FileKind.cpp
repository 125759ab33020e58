// What an input entry is, by the table of kinds: first by a signature, then
// by a frame scan, then by an audio signature behind ID3v2 tags, last by the
// name's extension.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/BufferedFile.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/lists/FileKinds.h"
#include "text/TextHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// The kind the file's bytes show by the given way of recognising them;
// FileKindUnknown when they show none.
int KindByContent(TByteSource& bytes, TRecognition recognition)
{
    for (const TFileKindInfo& kind : FileKinds())
        if (kind.Recognition == recognition && kind.Recognise(bytes))
            return kind.Kind;
    return FileKindUnknown;
}

// The bytes of a source from an offset on.
class TBytesFrom final : public TByteSource {
public:
    TBytesFrom(TByteSource& bytes, std::int64_t offset) : bytes_(bytes), offset_(offset) {}

    std::int64_t Size() const override { return std::max<std::int64_t>(bytes_.Size() - offset_, 0); }
    void ReadAt(std::int64_t pos, void* out, std::size_t n) override { bytes_.ReadAt(offset_ + pos, out, n); }
    std::int64_t FindSync(std::int64_t from, std::int64_t last) override
    {
        const std::int64_t found = bytes_.FindSync(offset_ + from, offset_ + last);
        return found < 0 ? found : found - offset_;
    }

private:
    TByteSource& bytes_;
    std::int64_t offset_;
};

// The audio kind whose signature lies behind the ID3v2 tags at the start.
// Tried after the frame scan, which has read through the tags by then.
int AudioKindBehindTags(TByteSource& bytes)
{
    const std::int64_t tagsEnd = ID3v2TagsEnd(bytes);
    if (tagsEnd == 0 || tagsEnd >= bytes.Size())
        return FileKindUnknown;
    TBytesFrom behind(bytes, tagsEnd);
    for (const TFileKindInfo& kind : FileKinds())
        if (kind.Group == TKindGroup::Audio && kind.Recognition == TRecognition::Signature && kind.Recognise(behind))
            return kind.Kind;
    return FileKindUnknown;
}

int KindByExtension(const std::string& fileName)
{
    const std::string base = std::filesystem::path(fileName).filename().string();
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos)
        return FileKindUnknown;
    const std::string_view extension = std::string_view(base).substr(dot);
    for (const TFileKindInfo& kind : FileKinds())
        if (kind.Recognition == TRecognition::Extension)
            for (std::string_view known : kind.Extensions)
                if (SameText(extension, known))
                    return kind.Kind;
    return FileKindUnknown;
}

} // namespace

int TMPEGAudioList::FileKind(const std::string& fileName)
{
    TBufferedFile file;
    struct stat info {};
    if (file.Open(fileName, info) != TBufferedFile::TOpenResult::Opened)
        return FileKindMissing;
    int kind = FileKindUnknown;
    try {
        kind = KindByContent(file, TRecognition::Signature);
        if (kind == FileKindUnknown)
            kind = KindByContent(file, TRecognition::FrameScan);
        if (kind == FileKindUnknown)
            kind = AudioKindBehindTags(file);
    } catch (const TByteReadError&) {
        return FileKindMissing;
    }
    return kind == FileKindUnknown ? KindByExtension(fileName) : kind;
}
