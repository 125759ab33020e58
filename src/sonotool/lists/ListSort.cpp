// Sorting an audio list by the expansion of a style.
//
// The order of records with equal keys is the one the list's quicksort gives
// (middle element as pivot, both scans stopping at equal keys, recursion into
// the left part, a loop over the right), and so are its progress calls. The
// keys are costly to compare and that quicksort is slow on them, so the sort
// runs in two steps: the keys are ordered once by a fast sort, which gives
// every record a dense rank (equal keys, equal ranks), and the quicksort then
// runs over the ranks. Its comparisons see the same signs as on the keys, so
// it makes the same moves and calls.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// A record's key inside one buffer of all keys, with its first sixteen bytes
// as two big-endian numbers (zero-padded) that settle most comparisons.
struct TSortKey {
    uint64_t Prefix;
    uint64_t Prefix2;
    size_t Offset;
    uint32_t Length;
    uint32_t Record;
};

// Eight bytes as a big-endian number.
uint64_t LoadWord(const char* p)
{
    uint64_t value;
    std::memcpy(&value, p, 8);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

constexpr size_t PaddedSize(size_t length) { return (length + 7) & ~size_t{7}; }

// Every key in one buffer, each followed by zero bytes up to a multiple of
// eight, so that comparisons read whole eight-byte words. Comparing the
// zero-padded words and then the lengths gives byte order: where the shorter
// key ends, the longer one's further bytes meet zeros, so it is greater
// unless they are zeros too, and then the length decides.
class TKeyTable {
public:
    // Appends the expansion of style for the record as its key.
    void Add(TCompiledStyle& style, const TMPEGAudio& record, uint32_t index)
    {
        const size_t offset = text_.size();
        style.AppendText(text_, record);
        const size_t length = text_.size() - offset;
        text_.resize(offset + PaddedSize(length), '\0');
        const char* key = text_.data() + offset;
        keys_.push_back({length > 0 ? LoadWord(key) : 0, length > 8 ? LoadWord(key + 8) : 0, offset,
                         static_cast<uint32_t>(length), index});
    }
    void ReserveKeys(size_t records) { keys_.reserve(records); }
    // Room for records keys of about bytes each.
    void ReserveText(size_t records, size_t bytes) { text_.reserve(records * (PaddedSize(bytes) + 8)); }
    size_t TextSize() const { return text_.size(); }
    std::vector<TSortKey>& Keys() { return keys_; }

    // Orders the keys and marks, for each place in that order, whether its
    // key differs from the one before (starts[0] is left as it is).
    void Order(std::vector<uint8_t>& starts);

private:
    // The key's eight bytes from at as a big-endian number; zero past its end.
    uint64_t WordAt(const TSortKey& key, uint32_t at) const
    {
        return key.Length > at ? LoadWord(text_.data() + key.Offset + at) : 0;
    }

    std::vector<TSortKey> keys_;
    std::string text_;
};

// Sixteen bytes at a time: the keys are sorted by the two words that the
// records carry, and each run of keys equal so far that goes on past them is
// sorted again by its next two words. A key that ends within the sixteen bytes
// is smaller than the longer keys with the same words (its bytes past the end
// are zero padding or nothing), so the comparison puts lengths up to the end
// of the sixteen bytes first; longer keys count as one length there. Each
// step reads the text of a key once instead of at every comparison.
void TKeyTable::Order(std::vector<uint8_t>& starts)
{
    struct TRange {
        size_t Begin;
        size_t End;
        uint32_t Depth; // the keys of the range have their first Depth bytes in common
    };
    std::vector<TRange> pending{{0, keys_.size(), 0}};
    while (!pending.empty()) {
        const TRange range = pending.back();
        pending.pop_back();
        TSortKey* const first = keys_.data() + range.Begin;
        TSortKey* const last = keys_.data() + range.End;
        const uint32_t depth = range.Depth;
        if (depth > 0)
            for (TSortKey* key = first; key != last; ++key) {
                key->Prefix = WordAt(*key, depth);
                key->Prefix2 = WordAt(*key, depth + 8);
            }
        const uint32_t longer = depth + 17;
        auto tail = [longer](const TSortKey& key) { return std::min(key.Length, longer); };
        std::sort(first, last, [&tail](const TSortKey& a, const TSortKey& b) {
            if (a.Prefix != b.Prefix)
                return a.Prefix < b.Prefix;
            if (a.Prefix2 != b.Prefix2)
                return a.Prefix2 < b.Prefix2;
            return tail(a) < tail(b);
        });
        for (TSortKey* run = first; run != last;) {
            TSortKey* end = run + 1;
            while (end != last && end->Prefix == run->Prefix && end->Prefix2 == run->Prefix2 && tail(*end) == tail(*run))
                ++end;
            // The first key of the range is told apart by the step before.
            if (run != first)
                starts[static_cast<size_t>(run - keys_.data())] = 1;
            // A run of keys that end here holds equal keys.
            if (end - run > 1 && run->Length >= longer)
                pending.push_back({static_cast<size_t>(run - keys_.data()), static_cast<size_t>(end - keys_.data()),
                                   depth + 16});
            run = end;
        }
    }
}

// A record by its rank; the order of ranks is the order of the keys.
struct TRanked {
    uint32_t Rank;
    uint32_t Record;
};

// The list's quicksort over ranks in ascending order. The recursion runs on
// an explicit stack (same order of steps), so no input can exhaust the call
// stack. With Progress, onProgress is called with I after every step of the
// partition loop.
template <bool Progress>
void QuickSortRanks(std::vector<TRanked>& items, const TSortProgressCallback& onProgress)
{
    TRanked* const at = items.data();
    // Each entry is a call QuickSort(L, R) still to run; a pass that recurses
    // leaves its own continuation (I, R) below the left part.
    std::vector<std::pair<int, int>> pending{{0, static_cast<int>(items.size()) - 1}};
    while (!pending.empty()) {
        auto [left, right] = pending.back();
        pending.pop_back();
        for (;;) {
            int i = left;
            int j = right;
            // The pivot is the record, not its place: it keeps its rank when moved.
            const uint32_t pivot = at[(left + right) / 2].Rank;
            do {
                while (at[i].Rank < pivot)
                    ++i;
                while (at[j].Rank > pivot)
                    --j;
                if (i <= j) {
                    std::swap(at[i], at[j]);
                    ++i;
                    --j;
                }
                if constexpr (Progress)
                    onProgress(i);
            } while (i <= j);
            if (left < j) {
                if (i < right)
                    pending.emplace_back(i, right);
                right = j;
                continue;
            }
            left = i;
            if (i >= right)
                break;
        }
    }
}
} // namespace

void TMPEGAudioList::Sort()
{
    if (SortMode == 0 || SortStyle.find(TMacroDefinitions::ItemDelimiter) == std::string::npos || items_.empty())
        return;
    const size_t count = items_.size();
    // Each record's key once: the expansion of a record gives the same text
    // at every comparison. The style is resolved once for all records.
    TCompiledStyle style = TCompiledStyle::ForRecord(SortStyle);
    TKeyTable table;
    table.ReserveKeys(count);
    table.Add(style, *items_[0], 0);
    table.ReserveText(count, table.TextSize());
    for (size_t i = 1; i < count; ++i)
        table.Add(style, *items_[i], static_cast<uint32_t>(i));

    std::vector<uint8_t> starts(count, 0);
    table.Order(starts);
    const std::vector<TSortKey>& keys = table.Keys();

    // Dense ranks in key order; descending counts them down, so that the
    // ascending quicksort over them compares as the turned-round comparison
    // does over the keys.
    std::vector<TRanked> ranked(count);
    uint32_t rank = 0;
    for (size_t i = 0; i < count; ++i) {
        rank += starts[i];
        ranked[keys[i].Record] = {rank, keys[i].Record};
    }
    const bool distinct = rank == count - 1;
    if (SortDescending)
        for (TRanked& entry : ranked)
            entry.Rank = rank - entry.Rank;

    std::vector<std::unique_ptr<TMPEGAudio>> sorted;
    sorted.reserve(count);
    if (distinct && !OnSortProgress) {
        // Distinct keys have one order only, which the fast sort has found.
        if (SortDescending)
            for (size_t i = count; i-- > 0;)
                sorted.push_back(std::move(items_[keys[i].Record]));
        else
            for (const TSortKey& key : keys)
                sorted.push_back(std::move(items_[key.Record]));
    } else {
        if (OnSortProgress)
            QuickSortRanks<true>(ranked, OnSortProgress);
        else
            QuickSortRanks<false>(ranked, OnSortProgress);
        for (const TRanked& entry : ranked)
            sorted.push_back(std::move(items_[entry.Record]));
    }
    items_ = std::move(sorted);
}
