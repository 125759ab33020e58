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

void RegisterKeyItem()
{
    if (MacroDefinitions.FindMacro("SortTestKey") < 0)
        MacroDefinitions.AddMacro("SortTestKey", "SortTestKey", 0, 'N', 'N', "", "", mkFile,
                                  [](const TMPEGAudio& record, std::string& value) { value = record.Data.FileName.Str(); },
                                  "");
}

// One record per key; each record's title tells it apart: "r0", "r1", ...
void Fill(TMPEGAudioList& list, const std::vector<std::string>& keys)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        TMPEGAudioData data;
        data.FileName = keys[i];
        data.Title = "r" + std::to_string(i);
        list.AddRecord(data);
    }
}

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
    Fill(list, {"abba", "Zed", "ABBA", "\xE9t\xE9", "10", "9", "ab"});
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"10", "9", "ABBA", "Zed", "ab", "abba", "\xE9t\xE9"}));
}

TEST_F(SortListTest, LongKeysCompareOverTheirWholeLength)
{
    const std::string head(16, 'h');  // longer keys share their first bytes
    const std::string middle(21, 'm');
    Fill(list, {head + middle + "b", head + middle + "a\xFF", head + middle, head + middle + "a",
                head + "z", head + middle + std::string(30, 'a') + "2", head + middle + std::string(30, 'a') + "1",
                head + "\x01x", head});
    list.Sort();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r8", "r7", "r2", "r3", "r6", "r5", "r1", "r0", "r4"}));
}

TEST_F(SortListTest, DescendingTurnsTheComparisonRoundInsteadOfReversing)
{
    Fill(list, {"1", "2", "2", "3"});
    list.SortDescending = true;
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"3", "2", "2", "1"}));
    // The second record with key 2 ends first; reversing the ascending order would put r1 first.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r3", "r2", "r1", "r0"}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 1, 3}));
}

TEST_F(SortListTest, AscendingOrderOfEqualKeysFollowsThePartitioning)
{
    Fill(list, {"1", "2", "2", "3"});
    list.Sort();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"r0", "r2", "r1", "r3"}));

    TMPEGAudioList same;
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
    Fill(list, {"only"});
    list.Sort();
    EXPECT_EQ(Titles(list), std::vector<std::string>{"r0"});
    EXPECT_FALSE(progress.empty());
}

TEST_F(SortListTest, TheStyleAroundTheItemsCountsInTheKey)
{
    Fill(list, {"b", "a", "c"});
    list.SortStyle = "x" + std::string(KeyStyle) + "%%";
    list.Sort();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortListTest, ManyRecordsEndInOrderWithEveryRecordKept)
{
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i)
        keys.push_back(std::to_string(random() % 300));
    Fill(list, keys);
    list.OnSortProgress = nullptr;
    for (const bool descending : {false, true}) {
        list.SortDescending = descending;
        list.Sort();
        std::vector<std::string> sorted = Keys(list);
        EXPECT_TRUE(descending ? std::is_sorted(sorted.rbegin(), sorted.rend()) : std::is_sorted(sorted.begin(), sorted.end()));
        std::vector<std::string> titles = Titles(list);
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end());
        EXPECT_EQ(titles.size(), keys.size());
    }
}

TEST_F(SortListTest, SortedAndReversedInputsOfManyRecords)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%06d", i);
        keys.push_back(key);
    }
    std::vector<std::string> reversed(keys.rbegin(), keys.rend());
    Fill(list, reversed);
    list.OnSortProgress = nullptr;
    list.Sort();
    EXPECT_EQ(Keys(list), keys);
    list.Sort();
    EXPECT_EQ(Keys(list), keys);
}
