// The ID3v2 reader on bytes in memory: the tag header (versions 2.2, 2.3 and
// 2.4, unsynchronisation, extended header, footer), the frames and their text
// encodings, the track and genre texts, and the choice between its values and
// those of an ID3v1 tag at the end of the bytes.
#include "FuzzSupport.h"

#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/audio/TagChoice.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    // A memory source throws when asked for bytes past its end: the reader
    // must stay inside the bytes, so such a throw ends the run as a finding.
    TMemoryBytes bytes(input.Bytes());

    const std::int64_t tagsEnd = ID3v2TagsEnd(bytes);
    const std::optional<TID3v2Tag> tag = ReadID3v2(bytes);
    FuzzCheck(tag.has_value() == (tagsEnd > 0), "a tag is read where the tags end behind one");
    if (!tag)
        return 0;
    FuzzCheck(tag->Version >= 2 && tag->Version <= 4, "a tag's version is 2, 3 or 4");
    FuzzCheck(tag->End >= static_cast<std::int64_t>(ID3v2HeaderSize) && tag->End <= tagsEnd,
              "the first tag ends inside the tags");

    const TID3v2Values& values = tag->Values;
    const int track = ID3v2TrackNumber(values.Track);
    FuzzCheck(track >= 0 && track <= 255, "a track number fits a byte");
    const TID3v2Genre genre = ID3v2GenreOf(values.Genre);
    FuzzCheck(genre.Code >= 0 && genre.Code <= 255, "a genre code fits a byte");

    TMPEGAudioData v1;
    const bool hasV1 = size >= ID3v1TagSize && std::memcmp(data + size - ID3v1TagSize, "TAG", 3) == 0;
    if (hasV1)
        ReadTag(data + size - ID3v1TagSize, v1);
    for (const bool preferV2 : {true, false}) {
        TMPEGAudioData d;
        TWholeTexts whole;
        ChooseTags(hasV1 ? &v1 : nullptr, &values, preferV2, d, whole);
        FuzzCheck(d.TagId == "TAG", "a chosen record has a tag");
    }
    return 0;
}
