// TListWS: an ordered list that owns its items and sorts them with a
// caller-supplied comparison.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class TListWS {
public:
    // Negative, zero or positive, as a sorts before, with or after b.
    using TCompare = std::function<int(const T& a, const T& b)>;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    T& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const T& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }

    // Appends item and returns it.
    T& Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }
    // Position of the item at address item; -1 when the list does not hold it.
    int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }

    // Quicksort with the middle entry as pivot. Not stable: entries that
    // compare equal end in the order the partitioning leaves them, which
    // callers may rely on being the same every time.
    void Sort(const TCompare& compare)
    {
        if (items_.size() > 1)
            QuickSort(0, Count() - 1, compare);
    }

private:
    void QuickSort(int left, int right, const TCompare& compare)
    {
        int i = left;
        do {
            i = left;
            int j = right;
            // The pivot is the entry, not the position: swaps may move it.
            const T* pivot = items_[static_cast<std::size_t>((left + right) / 2)].get();
            do {
                while (compare(*items_[static_cast<std::size_t>(i)], *pivot) < 0)
                    ++i;
                while (compare(*items_[static_cast<std::size_t>(j)], *pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (left < j)
                QuickSort(left, j, compare);
            left = i;
        } while (i < right);
    }

    std::vector<std::unique_ptr<T>> items_;
};
