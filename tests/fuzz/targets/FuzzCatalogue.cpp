// The data catalogue reader: head, record versions, damaged and short files;
// and every record read, written as version 2.0 and read back unchanged.
#include "FuzzSupport.h"

#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/Catalogue.h"

#include <sstream>

namespace {
// The record of an entry as the list makes it.
TMPEGAudio AudioOf(TListEntry& entry)
{
    TMPEGAudio audio;
    audio.Data = entry.Record;
    audio.Whole = entry.Whole;
    // The name goes in after Data, so that assigning the record can't overwrite what SetFileName
    // sets; an empty long name leaves the record's own name in place.
    if (!entry.LongFileName.empty())
        audio.SetFileName(entry.LongFileName);
    audio.Fields = entry.Fields;
    return audio;
}

// Null and empty differ here: two null pointers match, but null against a list of zero fields
// doesn't. Fields are compared pairwise by index, so the same fields in another order count as a
// change.
bool SameFields(const TTagFields* a, const TTagFields* b)
{
    if (!a || !b)
        return !a && !b;
    if (a->Fields.size() != b->Fields.size())
        return false;
    for (std::size_t i = 0; i < a->Fields.size(); ++i)
        if (a->Fields[i].Name != b->Fields[i].Name || a->Fields[i].Value != b->Fields[i].Value)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    TCatalogueInfo info;
    const std::int64_t head = ParseCatalogueHead(input.Text(), info);
    // A negative head means no catalogue and passes here. The cast keeps the comparison signed;
    // against an unsigned size, -1 would turn into a huge value and fail.
    FuzzCheck(head <= static_cast<std::int64_t>(size), "the head lies inside the bytes");
    const int appendable = AppendableCatalogueVersion(input.Text());

    std::istringstream in{std::string(input.Text())};
    TCatalogueReader reader(in);
    FuzzCheck((reader.State() == TCatalogueReader::TState::NoCatalogue) == (head < 0),
              "the reader and the head parser agree on a catalogue");
    // This holds one way only: 0 means not appendable, and the reader may still find such input
    // whole.
    if (appendable != 0)
        FuzzCheck(reader.State() == TCatalogueReader::TState::Whole, "an appendable catalogue reads whole");

    TCatalogueInfo written20;
    written20.Version = CatalogueFormat::Version20;
    TCatalogueWriter writer(written20);
    std::string out;
    writer.Begin(nullptr, false, out);
    std::vector<TMPEGAudio> records;
    TListEntry entry;
    int read = 0;
    while (reader.Next(entry)) {
        // Position counts from 1: the first record must carry 1, which ++read gives, and the check
        // against the total below relies on that increment.
        FuzzCheck(entry.IsRecord && entry.Position == ++read, "records come in order");
        FuzzCheck(read <= reader.Total(), "no more records than the total");
        records.push_back(AudioOf(entry));
        writer.Add(records.back(), records.back().FileNameView(), read, out);
    }
    // Damaged, short or foreign input ends here with the checks above already made; only a whole
    // catalogue has to survive the round trip.
    if (reader.State() != TCatalogueReader::TState::Whole)
        return 0;
    FuzzCheck(read == reader.Total() && !reader.Failed(), "a whole catalogue reads to its end");

    // What was read, written as version 2.0, reads back as it was.
    FuzzCheck(AppendableCatalogueVersion(out) == CatalogueFormat::Version20, "the catalogue written is whole");
    std::istringstream again(out);
    TCatalogueReader reread(again);
    FuzzCheck(reread.State() == TCatalogueReader::TState::Whole && reread.Total() == read,
              "the catalogue written reads whole");
    for (const TMPEGAudio& before : records) {
        FuzzCheck(reread.Next(entry), "every record written reads back");
        const TMPEGAudio after = AudioOf(entry);
        // Add was given the name apart from the record, so the expected fixed record takes its
        // name field from that same view before the bytes are compared.
        TMPEGAudioData fixed = before.Data;
        fixed.FileName.Assign(before.FileNameView());
        FuzzCheck(ToBytes(after.Data) == ToBytes(fixed), "the fixed record reads back");
        FuzzCheck(after.FileNameView() == before.FileNameView(), "the whole name reads back");
        FuzzCheck(after.Whole.Title == before.Whole.Title && after.Whole.Artist == before.Whole.Artist &&
                      after.Whole.Album == before.Whole.Album && after.Whole.Comment == before.Whole.Comment &&
                      after.Whole.Genre == before.Whole.Genre,
                  "the whole texts read back");
        FuzzCheck(SameFields(after.Fields.get(), before.Fields.get()), "the tag fields read back");
    }
    return 0;
}
