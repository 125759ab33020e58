// Sorting an audio list by a style: byte order of the keys, the order that
// the quicksort gives to equal keys, descending order, progress calls.
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
// An item whose value is the record's file name as it stands (no alignment),
// so that tests set keys of up to 255 bytes directly.
const char* const KeyStyle = "%SortTestKey%";

// MacroDefinitions is shared by all tests of the program, and SetUp runs before each one. The
// lookup lets the first call add the item and the later calls find it, so the name is not added
// twice.
void RegisterKeyItem()
{
    if (MacroDefinitions.FindMacro("SortTestKey") < 0)
        MacroDefinitions.AddMacro({.ShortName = "SortTestKey", .LongName = "SortTestKey", .Align = 'N',
                                   .Evaluator = [](const TMPEGAudio& record, std::string& value) {
                                       value = record.Data.FileName.Str();
                                   }});
}

// One record per key; each record's title tells it apart: "r0", "r1", ...
void Fill(TMPEGAudioList& list, const std::vector<std::string>& keys)
{
    // Records are appended to whatever the list already holds. Titles are numbered by input
    // position, so after a sort they show where a record came from even when keys are equal: {"2",
    // "2"} become r0 and r1.
    for (size_t i = 0; i < keys.size(); ++i) {
        TMPEGAudioData data;
        data.FileName = keys[i];
        data.Title = "r" + std::to_string(i);
        list.AddRecord(data);
    }
}

// Titles shows the order of the records themselves, Keys the order of their values. Two equal keys
// that change places show up here but not in Keys.
std::vector<std::string> Titles(const TMPEGAudioList& list)
{
    std::vector<std::string> titles;
    for (int i = 0; i < list.Count(); ++i)
        titles.push_back(list.Items(i).Data.Title.Str());
    return titles;
}

std::vector<std::string> Keys(const TMPEGAudioList& list)
{
    std::vector<std::string> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys.push_back(list.Items(i).Data.FileName.Str());
    return keys;
}
} // namespace

class SortListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The item has to be known before a sort expands the style. SortMode must not be 0,
        // because with 0 Sort leaves the list as it is.
        RegisterKeyItem();
        list.SortMode = 1;
        list.SortStyle = KeyStyle;
        list.OnSortProgress = [this](int index) { progress.push_back(index); };
    }

    TMPEGAudioList list;
    std::vector<int> progress;
};

TEST_F(SortListTest, KeysCompareAsBytesWithCapitalsFirst)
{
    // The first bytes decide most of this: '1' is 0x31, '9' 0x39, 'A' 0x41, 'Z' 0x5A, 'a' 0x61 and
    // the last key starts with 0xE9. So "10" comes before "9", and "ab" before "abba" because it
    // begins it.
    Fill(list, {"abba", "Zed", "ABBA", "\xE9t\xE9", "10", "9", "ab"});
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"10", "9", "ABBA", "Zed", "ab", "abba", "\xE9t\xE9"}));
}

TEST_F(SortListTest, LongKeysCompareOverTheirWholeLength)
{
    const std::string head(16, 'h');  // longer keys share their first bytes
    const std::string middle(21, 'm');
    // Head and middle make 37 equal bytes, and r5 and r6 differ only in their 68th byte. A
    // comparison that stopped after a fixed number of bytes would take these for equal and leave
    // them in partition order.
    Fill(list, {head + middle + "b", head + middle + "a\xFF", head + middle, head + middle + "a",
                head + "z", head + middle + std::string(30, 'a') + "2", head + middle + std::string(30, 'a') + "1",
                head + "\x01x", head});
    list.Sort();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r8", "r7", "r2", "r3", "r6", "r5", "r1", "r0", "r4"}));
}

TEST_F(SortListTest, DescendingTurnsTheComparisonRoundInsteadOfReversing)
{
    // First pass with pivot "2": 1 and 3 change places, then the two 2s do, which gives r3, r2,
    // r1, r0.
    Fill(list, {"1", "2", "2", "3"});
    list.SortDescending = true;
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"3", "2", "2", "1"}));
    // The second record with key 2 ends first; reversing the ascending order would put r1 first.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r3", "r2", "r1", "r0"}));
    // The indexes are the left scan position after each partition pass: 1 and 2 from the whole
    // range, 1 from the left part 0..1, 3 from the right part 2..3.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 1, 3}));
}

TEST_F(SortListTest, AscendingOrderOfEqualKeysFollowsThePartitioning)
{
    // The scans stop at indexes 1 and 2, both equal to the pivot, and swap them, so r2 ends before
    // r1. The sort is not stable, and this order is part of what is checked.
    Fill(list, {"1", "2", "2", "3"});
    list.Sort();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r0", "r2", "r1", "r3"}));

    TMPEGAudioList same;
    // With five equal keys every scan stops at once. The pass over 0..4 swaps the ends inwards to
    // r4, r3, r2, r1, r0; then the parts 0..1 and 3..4 are each swapped once more, giving r3, r4,
    // r2, r0, r1.
    Fill(same, {"k", "k", "k", "k", "k"});
    same.SortMode = 1;
    same.SortStyle = KeyStyle;
    same.Sort();
    EXPECT_EQ(Titles(same), (std::vector<std::string>{"r3", "r4", "r2", "r0", "r1"}));
}

TEST_F(SortListTest, NothingHappensWithoutSortModeItemsOrRecords)
{
    Fill(list, {"b", "a"});
    list.SortMode = 0;
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"b", "a"}));
    list.SortMode = 1;
    // A style without an item gives both records the same key. Sorting two equal keys would swap
    // them, as the partitioning does, so the unchanged order b, a shows that no sort ran at all.
    list.SortStyle = "plain text";
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(progress.empty());

    TMPEGAudioList empty;
    empty.SortMode = 1;
    empty.SortStyle = KeyStyle;
    empty.Sort();
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(SortListTest, OneRecordStaysAndProgressIsCalled)
{
    // A range of one record still makes one pass, in which the record is swapped with itself, so
    // the callback is reached without any change of order.
    Fill(list, {"only"});
    list.Sort();
    EXPECT_EQ(Titles(list), std::vector<std::string>{"r0"});
    EXPECT_FALSE(progress.empty());
}

TEST_F(SortListTest, TheStyleAroundTheItemsCountsInTheKey)
{
    Fill(list, {"b", "a", "c"});
    // The text around the item is the same for all three records, so the one-byte values still
    // decide and the order is a, b, c.
    list.SortStyle = "x" + std::string(KeyStyle) + "%%";
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortListTest, ManyRecordsEndInOrderWithEveryRecordKept)
{
    std::mt19937 random(7);
    std::vector<std::string> keys;
    // 5000 records share at most 300 values, so there are many equal keys. The numbers are not
    // padded, so their order is that of text: "10" comes before "9".
    for (int i = 0; i < 5000; ++i)
        keys.push_back(std::to_string(random() % 300));
    Fill(list, keys);
    // An empty callback has to be accepted by Sort as well.
    list.OnSortProgress = nullptr;
    // The second round sorts descending what the first left ascending, since the list is not
    // filled again.
    for (const bool descending : {false, true}) {
        list.SortDescending = descending;
        list.Sort();
        std::vector<std::string> sorted = Keys(list);
        // std::string compares its characters as unsigned bytes, the same order as the list's
        // keys, so is_sorted can judge the result. Descending order is checked by reading the keys
        // backwards.
        EXPECT_TRUE(descending ? std::is_sorted(sorted.rbegin(), sorted.rend()) : std::is_sorted(sorted.begin(), sorted.end()));
        std::vector<std::string> titles = Titles(list);
        std::sort(titles.begin(), titles.end());
        // No title twice and as many titles as keys: together these show that no record was lost
        // or doubled by the swaps.
        EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end());
        EXPECT_EQ(titles.size(), keys.size());
    }
}

TEST_F(SortListTest, SortedAndReversedInputsOfManyRecords)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) {
        char key[16];
        // Six digits with leading zeros make byte order equal to number order: 9 becomes "000009"
        // and sorts before "000010". All keys differ, so just one result is right.
        std::snprintf(key, sizeof key, "%06d", i);
        keys.push_back(key);
    }
    std::vector<std::string> reversed(keys.rbegin(), keys.rend());
    Fill(list, reversed);
    list.OnSortProgress = nullptr;
    list.Sort();
    EXPECT_EQ(Keys(list), keys);
    // The second call gets input that is already in order, the first one got it fully reversed.
    list.Sort();
    EXPECT_EQ(Keys(list), keys);
}

namespace {
// The list's quicksort written out plainly over the keys themselves, as the
// reference for the order of equal keys and the progress calls.
class TReferenceSort {
public:
    // The sort runs inside the constructor, after all members are initialised, so a finished
    // object already holds the sorted titles and the progress indexes.
    TReferenceSort(std::vector<std::string> keys, bool descending)
        : keys_(std::move(keys)), sign_(descending ? -1 : 1)
    {
        for (size_t i = 0; i < keys_.size(); ++i)
            titles_.push_back("r" + std::to_string(i));
        // Without this check an empty list would be sorted over 0..-1, and the pivot would be read
        // from keys_[0], which does not exist.
        if (!keys_.empty())
            QuickSort(0, static_cast<int>(keys_.size()) - 1);
    }
    const std::vector<std::string>& Titles() const { return titles_; }
    const std::vector<int>& Progress() const { return progress_; }

private:
    // Returns -1, 0 or 1. The first differing byte decides; if one key begins the other, the
    // shorter is smaller. A zero byte is a byte like others here and does not end the key.
    static int Compare(const std::string& a, const std::string& b)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            // Where char is signed, 0xFF would count as -1 and sort before 0x01; the cast makes it
            // 255.
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

    // Partitions left..right around its middle key, calls itself for the left part and loops on
    // for the right part. That order matters for progress_, which records the passes in the order
    // they run.
    void QuickSort(int left, int right)
    {
        int i = 0;
        do {
            i = left;
            // Indexes are signed because j can fall to -1: when 0..1 is already in order, the scan
            // brings j to 0 and the step after the swap takes it below the start.
            int j = right;
            // The pivot is a copy. The swaps below may move another key into its place, and a
            // reference would then change the comparison in the middle of a pass.
            const std::string pivot = keys_[static_cast<size_t>((left + right) / 2)];
            do {
                // The comparison is strict, so both scans stop at keys equal to the pivot and swap
                // them. This fixes the order of equal keys, and the pivot itself keeps the first
                // scans inside the range.
                while (sign_ * Compare(keys_[static_cast<size_t>(i)], pivot) < 0)
                    ++i;
                while (sign_ * Compare(keys_[static_cast<size_t>(j)], pivot) > 0)
                    --j;
                // Equality is included: with i == j the key is swapped with itself and both
                // indexes step past it. Leaving that case out would let the loop run forever.
                if (i <= j) {
                    std::swap(keys_[static_cast<size_t>(i)], keys_[static_cast<size_t>(j)]);
                    std::swap(titles_[static_cast<size_t>(i)], titles_[static_cast<size_t>(j)]);
                    ++i;
                    --j;
                }
                // Recorded once per pass of the inner loop, after the steps, and also when the
                // scans have crossed and nothing was swapped.
                progress_.push_back(i);
            } while (i <= j);
            if (left < j)
                QuickSort(left, j);
            left = i;
        } while (i < right);
    }

    std::vector<std::string> keys_;
    // Moved in step with keys_, so titles_[k] belongs to keys_[k] after every swap.
    std::vector<std::string> titles_;
    std::vector<int> progress_;
    // Multiplied into each comparison: -1 turns "smaller" into "larger" for descending order while
    // equal keys stay 0.
    int sign_;
};

// Records with the key item's values and the style that makes their keys.
// Item values are cut at a zero byte, so zero bytes come from the style's text.
struct TKeySet {
    std::string Name;
    std::vector<std::string> Values;
    std::string Style = KeyStyle;
};

// The key item twice with a zero byte between: zero bytes anywhere in a key,
// and keys up to twice 255 bytes.
std::string TwiceWithZero()
{
    // The zero is appended as a char. Written inside a C string it would end the text there. The
    // value "b" gives the three bytes b, zero, b.
    return std::string(KeyStyle) + '\0' + KeyStyle;
}

std::vector<std::string> Repeated(const std::vector<std::string>& keys, int times)
{
    std::vector<std::string> out;
    for (int t = 0; t < times; ++t)
        out.insert(out.end(), keys.begin(), keys.end());
    return out;
}

std::vector<std::string> Shuffled(std::vector<std::string> keys, unsigned seed)
{
    // The order std::shuffle makes from a seed may differ between standard libraries, so results
    // of shuffled sets can't be written down as fixed lists; they are compared with
    // TReferenceSort.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

// Keys whose comparison turns on zero bytes, the ends of eight-byte words,
// prefixes and lengths around the word sizes.
std::vector<TKeySet> EdgeKeySets()
{
    using namespace std::string_literals;
    std::vector<TKeySet> sets;
    sets.push_back({"one record", {"x"}});
    sets.push_back({"one empty key", {""}});
    sets.push_back({"two records", {"b", "a"}});
    sets.push_back({"two equal records", {"a", "a"}});
    sets.push_back({"two in order", {"a", "b"}});
    sets.push_back({"all equal short", std::vector<std::string>(40, "k")});
    sets.push_back({"all equal long", std::vector<std::string>(100, "a key that runs over three words")});
    sets.push_back({"all empty", std::vector<std::string>(50, "")});

    std::vector<std::string> lengths;
    // Fourteen lengths with two letters give 28 values. The two of length 0 are both empty, so
    // even the set that is not repeated has a pair of equal keys.
    for (const size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33})
        for (const char c : {'a', 'b'})
            lengths.push_back(std::string(length, c));
    sets.push_back({"lengths around words", Shuffled(lengths, 1)});
    sets.push_back({"lengths around words, many", Shuffled(Repeated(lengths, 4), 2)});

    // Values that begin others put a zero byte against a value byte.
    std::vector<std::string> zeros;
    // With the doubled style, "abcdefg" becomes "abcdefg", zero, "abcdefg", while "abcdefga" has
    // an 'a' at index 7, where the other has the zero.
    for (const std::string& head : {""s, "abcdefg"s, "abcdefgh"s, std::string(15, 'h'), std::string(16, 'h'),
                                    std::string(23, 'h'), std::string(24, 'h')})
        for (const std::string& end : {""s, "a"s, "aa"s, "\x01"s, "\x01\x01"s, "\xFF"s, std::string(9, 'a')})
            zeros.push_back(head + end);
    sets.push_back({"zero bytes inside keys", Shuffled(zeros, 3), TwiceWithZero()});
    sets.push_back({"zero bytes inside keys, many", Shuffled(Repeated(zeros, 3), 4), TwiceWithZero()});
    sets.push_back({"zero byte first", Shuffled(Repeated(zeros, 2), 8), '\0' + std::string(KeyStyle)});
    sets.push_back({"zero bytes at the end", Shuffled(Repeated(zeros, 2), 9), std::string(KeyStyle) + "\0\0"});

    std::vector<std::string> boundaries;
    // The differing byte stands at index common: 7 is the last byte of the first eight-byte word,
    // 8 the first of the next. 0x7F and 0x80 change order if bytes are taken as signed.
    for (const size_t common : {0, 6, 7, 8, 9, 14, 15, 16, 17, 23, 24, 31, 32})
        for (const char c : {'0', '1', '\x7F', '\x80', '\xFF'})
            boundaries.push_back(std::string(common, 'c') + c + "tail");
    sets.push_back({"differ at word boundaries", Shuffled(Repeated(boundaries, 2), 5)});

    std::vector<std::string> prefixes;
    for (size_t length = 0; length <= 40; ++length)
        prefixes.push_back(std::string(length, 'p'));
    sets.push_back({"each key begins the next", prefixes});
    sets.push_back({"prefixes shuffled", Shuffled(Repeated(prefixes, 2), 6)});
    std::vector<std::string> reversed(prefixes.rbegin(), prefixes.rend());
    sets.push_back({"prefixes reversed", reversed});

    sets.push_back({"unsigned bytes", {"\xFF", "\x7F", "\x80", "\x01", "A", "a", "\xFF\xFF", "\x80\x01"}});
    return sets;
}

// Many equal keys and long shared beginnings, from short alphabets.
std::vector<TKeySet> RandomKeySets()
{
    using namespace std::string_literals;
    // The second alphabet is written in two pieces because "\x01a" would be read as the single
    // byte 0x1A. It has three bytes: 0x01, 'a' and 0xFF.
    const std::vector<std::string> alphabets = {"ab", "\x01" "a\xFF", "xyz", "\x7F\x80"};
    std::vector<TKeySet> sets;
    std::mt19937 random(2024);
    for (int n = 0; n < 160; ++n) {
        const std::string& alphabet = alphabets[static_cast<size_t>(n) % alphabets.size()];
        // Every twentieth set, from n = 19 on, has 3000 records; the others have 1 to 400.
        const size_t size = n % 20 == 19 ? 3000 : 1 + random() % 400;
        const size_t maxLength = 1 + random() % (n % 3 == 0 ? 6 : 40);
        const std::string common(random() % 30, alphabet[0]);
        std::vector<std::string> keys;
        for (size_t k = 0; k < size; ++k) {
            // About half of the keys start with the shared run of up to 29 equal letters. With at
            // most 40 more, a value has 69 bytes at most, well under the 255 a file name can hold.
            std::string key = random() % 2 ? common : "";
            const size_t length = random() % (maxLength + 1);
            for (size_t c = 0; c < length; ++c)
                key += alphabet[random() % alphabet.size()];
            keys.push_back(key);
        }
        sets.push_back({"random " + std::to_string(n), keys, n % 5 == 2 ? TwiceWithZero() : KeyStyle});
    }
    return sets;
}

// Sorts keySet four ways (ascending, descending; with and without a progress
// callback) and compares each with the reference over the records' keys.
void ExpectSortedAsTheReference(const TKeySet& keySet)
{
    std::vector<std::string> keys;
    {
        TMPEGAudioList list;
        Fill(list, keySet.Values);
        // The reference gets the keys as the style expands them, not the bare values, because a
        // style may double a value or add zero bytes.
        for (int i = 0; i < list.Count(); ++i)
            keys.push_back(MacroDefinitions.ExpandText(keySet.Style, list.Items(i)));
    }
    for (const bool descending : {false, true}) {
        const TReferenceSort reference(keys, descending);
        for (const bool watched : {true, false}) {
            SCOPED_TRACE(keySet.Name + (descending ? ", descending" : ", ascending") +
                         (watched ? ", with progress" : ", without progress"));
            // Every run starts from a freshly filled list. The order of equal keys depends on the
            // order at the start, so a list sorted before would not match the reference.
            TMPEGAudioList list;
            Fill(list, keySet.Values);
            list.SortMode = 1;
            list.SortStyle = keySet.Style;
            list.SortDescending = descending;
            std::vector<int> progress;
            if (watched)
                list.OnSortProgress = [&progress](int index) { progress.push_back(index); };
            list.Sort();
            // Titles are compared, so equal keys have to end in exactly the reference's order too.
            // A failed ASSERT leaves just this function, and the caller goes on with the next set.
            ASSERT_EQ(Titles(list), reference.Titles());
            if (watched) {
                ASSERT_EQ(progress, reference.Progress());
            }
        }
    }
}
} // namespace

// The fixture's own list is not used, but its SetUp registers the key item that the styles of all
// sets need.
TEST_F(SortListTest, EdgeKeySetsEndAsTheQuicksortLeavesThem)
{
    for (const TKeySet& keySet : EdgeKeySets())
        ExpectSortedAsTheReference(keySet);
}

TEST_F(SortListTest, RandomKeySetsEndAsTheQuicksortLeavesThem)
{
    for (const TKeySet& keySet : RandomKeySets())
        ExpectSortedAsTheReference(keySet);
}

TEST_F(SortListTest, ZeroBytesOfTheStyleCompareAsBytes)
{
    // The keys "b\0b", "\0", "ab\0ab", "a\0a": a zero byte is smaller than any
    // other, and the key that begins another is the smaller.
    Fill(list, {"b", "", "ab", "a"});
    list.SortStyle = TwiceWithZero();
    // The length 3 is given because a plain literal would end at the zero byte. The check shows
    // that ExpandText keeps the zero, without which the order below would prove nothing about it.
    ASSERT_EQ(MacroDefinitions.ExpandText(list.SortStyle, list.Items(0)), std::string("b\0b", 3));
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"", "a", "ab", "b"}));
}
