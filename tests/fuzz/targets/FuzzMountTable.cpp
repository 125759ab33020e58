// The mount table parser and the label helpers of the system drive source.
#include "FuzzSupport.h"

#include "sonotool/audio/MountTable.h"

// Parses the input as a mount table and checks the order and form of the roots, then runs the type
// and label helpers with their results unused, so those calls can only fail by crashing or
// throwing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    const std::vector<TMountEntry> entries = ParseMountInfo(input.Text());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FuzzCheck(!entries[i].Root.empty() && entries[i].Root.back() == '/', "a root ends with '/'");
        // Strict '<' between neighbours rejects duplicates as well as disorder.
        FuzzCheck(i == 0 || entries[i - 1].Root < entries[i].Root, "roots are sorted and unique");
        DriveTypeOfFileSystem(entries[i].FsType);
        LabelFromMountPoint(entries[i].Root);
    }
    DecodeLabelEscapes(input.Text());
    LabelFromMountPoint(input.Text());
    return 0;
}
