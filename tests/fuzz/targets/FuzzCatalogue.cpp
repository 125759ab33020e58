// The data catalogue reader: head, record versions, damaged and short files.
#include "FuzzSupport.h"

#include "sonotool/lists/Catalogue.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    TCatalogueInfo info;
    const std::int64_t head = ParseCatalogueHead(input.Text(), info);
    FuzzCheck(head <= static_cast<std::int64_t>(size), "the head lies inside the bytes");
    IsAppendableCatalogue(input.Text());

    std::istringstream in{std::string(input.Text())};
    TCatalogueReader reader(in);
    FuzzCheck((reader.State() == TCatalogueReader::TState::NoCatalogue) == (head < 0),
              "the reader and the head parser agree on a catalogue");
    TListEntry entry;
    int read = 0;
    while (reader.Next(entry)) {
        FuzzCheck(entry.IsRecord && entry.Position == ++read, "records come in order");
        FuzzCheck(read <= reader.Total(), "no more records than the total");
    }
    if (reader.State() == TCatalogueReader::TState::Whole)
        FuzzCheck(read == reader.Total() && !reader.Failed(), "a whole catalogue reads to its end");
    return 0;
}
