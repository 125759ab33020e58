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
// A record's key inside one buffer of all keys, with two eight-byte words of
// it (the first sixteen bytes, later the sixteen the ordering has reached)
// as big-endian numbers, zero past the key's end.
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

// Every key, one after the other in one buffer that ends in eight spare
// bytes, so that a word can be read whole wherever a key ends; the bytes past
// the key's end are masked to zero. Comparing such words and then the lengths
// gives byte order: where the shorter key ends, the longer one's further bytes
// meet zeros, so it is greater unless they are zeros too, and then the length
// decides.
class TKeyTable {
public:
    explicit TKeyTable(size_t records) { keys_.reserve(records); }

    // Appends the expansion of style for the record as its key.
    void Add(TCompiledStyle& style, const TMPEGAudio& record, uint32_t index)
    {
        const size_t offset = text_.size();
        style.AppendText(text_, record);
        keys_.push_back({0, 0, offset, static_cast<uint32_t>(text_.size() - offset), index});
    }
    // Room for records keys of about bytes each.
    void ReserveText(size_t records, size_t bytes) { text_.reserve(records * (bytes + 8) + 8); }
    size_t TextSize() const { return text_.size(); }
    // After the last Add: the spare bytes, and each key's first two words.
    void Finish()
    {
        text_.append(8, '\0');
        for (TSortKey& key : keys_) {
            key.Prefix = WordAt(key, 0);
            key.Prefix2 = WordAt(key, 8);
        }
    }
    const std::vector<TSortKey>& Keys() const { return keys_; }

    // Orders the keys and marks, for each place in that order, whether its
    // key differs from the one before (starts[0] is left as it is).
    void Order(std::vector<uint8_t>& starts);

private:
    // The key's eight bytes from at as a big-endian number; zero past its end.
    uint64_t WordAt(const TSortKey& key, uint32_t at) const
    {
        if (key.Length <= at)
            return 0;
        const uint64_t word = LoadWord(text_.data() + key.Offset + at);
        const uint32_t left = key.Length - at;
        return left >= 8 ? word : word & (~uint64_t{0} << (8 * (8 - left)));
    }

    std::vector<TSortKey> keys_;
    std::string text_;
};

// The byte of a key at at (within the window its words hold: shift and
// second tell where) plus one; 0 when the key ends there.
uint32_t Digit(const TSortKey& key, uint32_t at, unsigned shift, bool second)
{
    return key.Length > at ? 1 + static_cast<uint32_t>(((second ? key.Prefix2 : key.Prefix) >> shift) & 0xFF) : 0;
}

// Sixteen bytes at a time (a window): the records carry the two words of the
// window, and a range of keys equal before it is ordered by them, then each
// run of keys equal over the window that goes on past it is ordered by the
// next window. Within a window a large range is split by its first byte that
// is not the same in all keys (a counting sort on that byte); a small one is
// sorted by comparing the words. A key that ends at a byte is smaller than
// every longer key equal up to there (a zero byte included), so such keys go
// first. The text of a key is read once per window instead of at every
// comparison.
void TKeyTable::Order(std::vector<uint8_t>& starts)
{
    // Up to this size a comparison sort beats another counting pass.
    constexpr size_t SmallRange = 32;
    struct TRange {
        size_t Begin;
        size_t End;
        uint32_t Depth; // where the window starts: a multiple of 16
        uint32_t At;    // the keys of the range have their first At bytes in common
    };
    std::vector<TSortKey> scratch;
    std::vector<TRange> pending{{0, keys_.size(), 0, 0}};
    auto mark = [&](const TSortKey* key) { starts[static_cast<size_t>(key - keys_.data())] = 1; };
    while (!pending.empty()) {
        TRange range = pending.back();
        pending.pop_back();
        if (range.End - range.Begin < 2)
            continue;
        TSortKey* const first = keys_.data() + range.Begin;
        TSortKey* const last = keys_.data() + range.End;
        if (range.At == range.Depth + 16) {
            range.Depth += 16;
            for (TSortKey* key = first; key != last; ++key) {
                key->Prefix = WordAt(*key, range.Depth);
                key->Prefix2 = WordAt(*key, range.Depth + 8);
            }
        }
        const uint32_t depth = range.Depth;
        const uint32_t longer = depth + 17; // a length past the window
        auto unsettled = [&](uint32_t at) {
            // The first byte from at where two keys differ or one ends.
            uint64_t differ = 0;
            uint64_t differ2 = 0;
            uint32_t shortest = first->Length;
            for (const TSortKey* key = first; key != last; ++key) {
                differ |= key->Prefix ^ first->Prefix;
                differ2 |= key->Prefix2 ^ first->Prefix2;
                shortest = std::min(shortest, key->Length);
            }
            const uint32_t same = differ != 0    ? static_cast<uint32_t>(std::countl_zero(differ)) / 8
                                  : differ2 != 0 ? 8 + static_cast<uint32_t>(std::countl_zero(differ2)) / 8
                                                 : 16;
            return std::max(at, std::min(depth + same, shortest));
        };

        if (range.End - range.Begin <= SmallRange) {
            // Keys that go on past the window with the same words in it need no sort here.
            if (unsettled(range.At) == depth + 16 && std::all_of(first, last, [longer](const TSortKey& key) {
                    return key.Length >= longer;
                })) {
                pending.push_back({range.Begin, range.End, depth, depth + 16});
                continue;
            }
            // Lengths that end within the window order first; longer keys count as one length.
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
                while (end != last && end->Prefix == run->Prefix && end->Prefix2 == run->Prefix2 &&
                       tail(*end) == tail(*run))
                    ++end;
                // The first key of the range is told apart by the step before.
                if (run != first)
                    mark(run);
                // A run of keys that end within the window holds equal keys.
                if (end - run > 1 && run->Length >= longer)
                    pending.push_back({static_cast<size_t>(run - keys_.data()), static_cast<size_t>(end - keys_.data()),
                                       depth, depth + 16});
                run = end;
            }
            continue;
        }

        // Count the keys by their byte at At: 0 for a key that ends there,
        // else the byte plus one. When all share it, skip to the first byte
        // where they do not.
        uint32_t at = range.At;
        size_t counts[257];
        bool equal = false;
        for (;;) {
            if (at == depth + 16)
                break;
            const unsigned shift = 56 - 8 * ((at - depth) & 7);
            const bool second = at - depth >= 8;
            std::fill(std::begin(counts), std::end(counts), 0);
            for (const TSortKey* key = first; key != last; ++key)
                ++counts[Digit(*key, at, shift, second)];
            const size_t all = range.End - range.Begin;
            if (counts[0] == all) {
                equal = true;
                break;
            }
            if (counts[Digit(*first, at, shift, second)] != all)
                break;
            at = unsettled(at + 1);
        }
        if (equal)
            continue;
        if (at == depth + 16) {
            pending.push_back({range.Begin, range.End, depth, at});
            continue;
        }
        const unsigned shift = 56 - 8 * ((at - depth) & 7);
        const bool second = at - depth >= 8;
        size_t places[257];
        size_t place = 0;
        for (size_t d = 0; d < 257; ++d) {
            places[d] = place;
            place += counts[d];
        }
        if (scratch.size() < place)
            scratch.resize(place);
        for (const TSortKey* key = first; key != last; ++key)
            scratch[places[Digit(*key, at, shift, second)]++] = *key;
        std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(place), first);

        size_t begin = range.Begin;
        for (size_t d = 0; d < 257; ++d) {
            if (counts[d] == 0)
                continue;
            if (begin != range.Begin)
                mark(keys_.data() + begin);
            // Keys that end here are equal.
            if (counts[d] > 1 && d > 0)
                pending.push_back({begin, begin + counts[d], depth, at + 1});
            begin += counts[d];
        }
    }
}

// A record by its rank; the order of ranks is the order of the keys.
struct TRanked {
    uint32_t Rank;
    uint32_t Record; // with Shared set when another record has the same rank
};
constexpr uint32_t Shared = 0x80000000u;

// One partition pass of the list's quicksort over ranks in ascending order
// on [left, right]: I and J as they end. The pivot is the record, not its
// place: it keeps its rank when moved.
template <typename OnStep>
std::pair<int, int> Partition(TRanked* at, int left, int right, OnStep&& onStep)
{
    int i = left;
    int j = right;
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
        onStep(i);
    } while (i <= j);
    return {i, j};
}

// The list's quicksort with onProgress called with I after every step of the
// partition loop. The recursion runs on an explicit stack (same order of
// steps), so no input can exhaust the call stack.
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
            const auto [i, j] = Partition(at, left, right, onProgress);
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

// The same quicksort where nothing watches its steps, run only as far as it
// decides where records of equal rank end: a range without such records
// ends in rank order whatever the steps, so it is left as it is. Each range
// is sorted on its own, so they may run in any order. Records with a rank of
// their own may be left out of place.
void QuickSortSharedRanks(std::vector<TRanked>& items)
{
    TRanked* const at = items.data();
    auto shared = [at](int from, int to) {
        size_t count = 0;
        for (int k = from; k <= to; ++k)
            count += at[k].Record >> 31;
        return count;
    };
    struct TRange {
        int Left;
        int Right;
        size_t Shared; // records with Shared in the range
    };
    std::vector<TRange> pending{{0, static_cast<int>(items.size()) - 1, shared(0, static_cast<int>(items.size()) - 1)}};
    while (!pending.empty()) {
        const TRange range = pending.back();
        pending.pop_back();
        if (range.Shared == 0)
            continue;
        const auto [i, j] = Partition(at, range.Left, range.Right, [](int) {});
        // Count the smaller side; between J and I lies at most the pivot.
        const size_t middle = shared(j + 1, i - 1);
        size_t left;
        size_t right;
        if (j - range.Left < range.Right - i) {
            left = shared(range.Left, j);
            right = range.Shared - left - middle;
        } else {
            right = shared(i, range.Right);
            left = range.Shared - right - middle;
        }
        if (range.Left < j)
            pending.push_back({range.Left, j, left});
        if (i < range.Right)
            pending.push_back({i, range.Right, right});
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
    TKeyTable table(count);
    table.Add(style, *items_[0], 0);
    table.ReserveText(count, table.TextSize());
    for (size_t i = 1; i < count; ++i)
        table.Add(style, *items_[i], static_cast<uint32_t>(i));
    table.Finish();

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
        const bool shared = (i > 0 && !starts[i]) || (i + 1 < count && !starts[i + 1]);
        ranked[keys[i].Record] = {rank, keys[i].Record | (shared ? Shared : 0u)};
    }
    if (SortDescending)
        for (TRanked& entry : ranked)
            entry.Rank = rank - entry.Rank;

    std::vector<std::unique_ptr<TMPEGAudio>> sorted;
    sorted.reserve(count);
    if (OnSortProgress) {
        QuickSortRanks(ranked, OnSortProgress);
        for (const TRanked& entry : ranked)
            sorted.push_back(std::move(items_[entry.Record & ~Shared]));
    } else {
        // Records of equal keys where the quicksort puts them; every other
        // place holds the record of its place in key order.
        QuickSortSharedRanks(ranked);
        for (size_t i = 0; i < count; ++i) {
            const TRanked& entry = ranked[i];
            const uint32_t record = (entry.Record & Shared) != 0 ? entry.Record & ~Shared
                                    : SortDescending           ? keys[count - 1 - i].Record
                                                               : keys[i].Record;
            sorted.push_back(std::move(items_[record]));
        }
    }
    items_ = std::move(sorted);
}
