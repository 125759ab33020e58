// Sorting an audio list by the expansion of a style.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/macros/MacroDefinitions.h"

#include <utility>
#include <vector>

namespace {
// The quicksort whose order decides where records with equal keys end: the
// middle element as pivot, both scans stopping at equal keys, recursion into
// the left part and a loop over the right. The recursion runs on an explicit
// stack (same order of steps), so no input can exhaust the call stack.
void QuickSortKeys(std::vector<int>& order, const std::vector<std::string>& keys, int sign,
                   const TSortProgressCallback& onProgress)
{
    auto compare = [&](int a, int b) {
        const int c = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        return sign * (c > 0 ? 1 : c < 0 ? -1 : 0);
    };
    // Each entry is a call QuickSort(L, R) still to run; a pass that recurses
    // leaves its own continuation (I, R) below the left part.
    std::vector<std::pair<int, int>> pending{{0, static_cast<int>(order.size()) - 1}};
    while (!pending.empty()) {
        auto [left, right] = pending.back();
        pending.pop_back();
        for (;;) {
            int i = left;
            int j = right;
            const int pivot = order[static_cast<size_t>((left + right) / 2)];
            do {
                while (compare(order[static_cast<size_t>(i)], pivot) < 0)
                    ++i;
                while (compare(order[static_cast<size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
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
    // at every comparison.
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& record : items_)
        keys.push_back(MacroDefinitions.ExpandText(SortStyle, *record));
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);

    QuickSortKeys(order, keys, SortDescending ? -1 : 1, OnSortProgress);

    std::vector<std::unique_ptr<TMPEGAudio>> sorted;
    sorted.reserve(items_.size());
    for (const int index : order)
        sorted.push_back(std::move(items_[static_cast<size_t>(index)]));
    items_ = std::move(sorted);
}
