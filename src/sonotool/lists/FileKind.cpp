// What an input entry is: a data catalogue by its signature, an audio file by
// a confirmed frame pair, a playlist by its extension.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/BufferedFile.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/lists/Catalogue.h"
#include "text/TextHelpers.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

bool HasCatalogueSignature(TByteSource& bytes)
{
    std::uint8_t head[11];
    bytes.ReadAt(0, head, sizeof head);
    if (head[0] < 7)
        return false;
    return SameText(std::string_view(reinterpret_cast<const char*>(head + 1), 7), CatalogueFormat::SignatureName);
}

int KindByExtension(const std::string& fileName)
{
    const std::string base = std::filesystem::path(fileName).filename().string();
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos)
        return FileKindUnknown;
    const std::string_view extension = std::string_view(base).substr(dot);
    if (SameText(extension, ".m3u") || SameText(extension, ".m3u8"))
        return FileKindM3U;
    if (SameText(extension, ".pls"))
        return FileKindPLS;
    return FileKindUnknown;
}

// The kind the file's bytes show; FileKindUnknown when they show none.
int KindByContent(TByteSource& bytes)
{
    if (bytes.Size() > 11 && HasCatalogueSignature(bytes))
        return FileKindCatalogue;
    if (bytes.Size() > 4 && FindConfirmedFrame(bytes, KindSearchRules))
        return FileKindAudio;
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
        kind = KindByContent(file);
    } catch (const TByteReadError&) {
        return FileKindMissing;
    }
    return kind == FileKindUnknown ? KindByExtension(fileName) : kind;
}
