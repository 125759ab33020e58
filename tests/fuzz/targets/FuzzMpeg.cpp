// The MPEG reader on bytes in memory (frame search, Xing header, tags) with
// each tag choice, and the file kind test and the whole read on the same
// bytes as a file.
#include "FuzzSupport.h"

#include "sonotool/audio/AudioSignature.h"
#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGRead.h"
#include "sonotool/lists/MPEGAudioList.h"

#include <array>

namespace {

constexpr std::array TagChoices = {TTagSource::ID3v1Only, TTagSource::ID3v2First, TTagSource::ID3v1First};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    TMemoryBytes bytes(input.Bytes());

    // Files of other containers go to TagLib, a library of its own that this
    // target does not fuzz: it is not built with the fuzzer's coverage, and
    // its loops over hostile counts take seconds under the sanitizers (an ASF
    // header of 1.3 KB: 0.4 s in a release build, over 6 s here). Such an
    // input ends where the reader would hand it over.
    if (AudioSignatureAt(bytes, ID3v2TagsEnd(bytes)).Readable())
        return 0;

    // Every input is read with each choice, so that one input reaches the
    // ID3v1 reader, the ID3v2 reader and the choice between their fields.
    for (const TTagSource choice : TagChoices) {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.ReadOptions.TagSource = choice;
        audio.Clear();
        audio.SetFileName("/music/fuzz.mp3");
        audio.Data.FileDate = 1;
        audio.Data.FileSize = static_cast<std::int32_t>(size);
        const int result = ReadAudioBytes(bytes, audio);
        FuzzCheck(result == ReadDone || result == ReadFailed, "the reader gives done or failed");
    }
    FindConfirmedFrame(bytes, KindSearchRules);

    const std::string path = WriteFuzzFile("input.mp3", input.Bytes());
    const int kind = TMPEGAudioList::FileKind(path);
    FuzzCheck(kind == FileKindUnknown || FileKindInfo(kind) != nullptr, "a written file has a kind");
    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.AddFile(path);
    return 0;
}
