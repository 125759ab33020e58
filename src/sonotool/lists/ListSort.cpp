// Sorting an audio list by the expansion of a style.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/MacroDefinitions.h"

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
    uint32_t Offset;
    uint32_t Length;
    int Record;
};

class TKeyTable {
public:
    void Reserve(size_t records)
    {
        keys_.reserve(records);
        text_.reserve(records * 64);
    }
    // Appends the expansion of style for the record as its key.
    void Add(TCompiledStyle& style, const TMPEGAudio& record, int index)
    {
        const size_t offset = text_.size();
        style.AppendText(text_, record);
        const std::string_view key = std::string_view(text_).substr(offset);
        keys_.push_back({BigEndian(key, 0), BigEndian(key, 8), static_cast<uint32_t>(offset),
                         static_cast<uint32_t>(key.size()), index});
    }
    std::vector<TSortKey>& Keys() { return keys_; }

    // <0, 0, >0 as the keys compare byte by byte as unsigned bytes; a key that
    // begins another is the smaller.
    int Compare(const TSortKey& a, const TSortKey& b) const
    {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix ? -1 : 1;
        if (a.Prefix2 != b.Prefix2)
            return a.Prefix2 < b.Prefix2 ? -1 : 1;
        // The rest eight bytes at a time; the last, shorter piece zero-padded.
        const uint32_t common = std::min(a.Length, b.Length);
        for (uint32_t at = 16; at < common; at += 8) {
            const uint64_t x = Word(a, at, common);
            const uint64_t y = Word(b, at, common);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.Length < b.Length ? -1 : a.Length > b.Length ? 1 : 0;
    }

private:
    // Eight bytes of a key from at (up to end) as a big-endian number.
    uint64_t Word(const TSortKey& key, uint32_t at, uint32_t end) const
    {
        const char* p = text_.data() + key.Offset + at;
        uint64_t value = 0;
        if (end - at >= 8) {
            std::memcpy(&value, p, 8);
            if constexpr (std::endian::native == std::endian::little)
                value = __builtin_bswap64(value);
            return value;
        }
        for (uint32_t i = 0; i < 8; ++i)
            value = (value << 8) | (at + i < end ? static_cast<unsigned char>(p[i]) : 0u);
        return value;
    }

    // Eight key bytes from start as a big-endian number, zeros past the end.
    static uint64_t BigEndian(std::string_view key, size_t start)
    {
        uint64_t value = 0;
        for (size_t i = start; i < start + 8; ++i)
            value = (value << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        return value;
    }

    std::vector<TSortKey> keys_;
    std::string text_;
};

// The quicksort whose order decides where records with equal keys end: the
// middle element as pivot, both scans stopping at equal keys, recursion into
// the left part and a loop over the right. The recursion runs on an explicit
// stack (same order of steps), so no input can exhaust the call stack.
void QuickSortKeys(TKeyTable& table, int sign, const TSortProgressCallback& onProgress)
{
    std::vector<TSortKey>& keys = table.Keys();
    auto at = [&](int index) -> TSortKey& { return keys[static_cast<size_t>(index)]; };
    // Each entry is a call QuickSort(L, R) still to run; a pass that recurses
    // leaves its own continuation (I, R) below the left part.
    std::vector<std::pair<int, int>> pending{{0, static_cast<int>(keys.size()) - 1}};
    while (!pending.empty()) {
        auto [left, right] = pending.back();
        pending.pop_back();
        for (;;) {
            int i = left;
            int j = right;
            // The pivot is the record, not its place: it keeps its key when moved.
            const TSortKey pivot = at((left + right) / 2);
            do {
                while (sign * table.Compare(at(i), pivot) < 0)
                    ++i;
                while (sign * table.Compare(at(j), pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(at(i), at(j));
                    ++i;
                    --j;
                }
                if (onProgress)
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
    // Each record's key once: the expansion of a record gives the same text
    // at every comparison. The style is resolved once for all records.
    TCompiledStyle style = TCompiledStyle::ForRecord(SortStyle);
    TKeyTable table;
    table.Reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        table.Add(style, *items_[i], static_cast<int>(i));

    QuickSortKeys(table, SortDescending ? -1 : 1, OnSortProgress);

    std::vector<std::unique_ptr<TMPEGAudio>> sorted;
    sorted.reserve(items_.size());
    for (const TSortKey& key : table.Keys())
        sorted.push_back(std::move(items_[static_cast<size_t>(key.Record)]));
    items_ = std::move(sorted);
}
