// What an input entry is, by the table of kinds: first by a signature (an
// audio container's at the start or behind ID3v2 tags), then by a frame scan,
// last by the name's extension.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/BufferedFile.h"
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
    } catch (const TByteReadError&) {
        return FileKindMissing;
    }
    return kind == FileKindUnknown ? KindByExtension(fileName) : kind;
}
