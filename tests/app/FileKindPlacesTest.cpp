// The places that offer the kinds of the table: Add File's filters and the
// folder dialog's type boxes filter by the same pattern the folder scan
// matches names with, and that pattern takes the kind's own files.
#include "app/core/AppSettings.h"
#include "app/core/Dirscan.h"
#include "app/core/FolderSelect.h"
#include "sonotool/lists/FileKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// True when label ends with the pattern list that a file dialog filters by,
// and that list holds pattern.
bool FiltersBy(std::string_view label, std::string_view pattern)
{
    const auto open = label.rfind('(');
    if (open == std::string_view::npos || !label.ends_with(')'))
        return false;
    const std::string_view patterns = label.substr(open + 1, label.size() - open - 2);
    for (std::size_t at = 0; at <= patterns.size();) {
        std::size_t end = patterns.find_first_of(" ;", at);
        if (end == std::string_view::npos)
            end = patterns.size();
        if (patterns.substr(at, end - at) == pattern)
            return true;
        at = end + 1;
    }
    return false;
}

} // namespace

TEST(FileKindPlaces, EachKindsPatternTakesItsOwnFiles)
{
    for (const TFileKindInfo& kind : FileKinds()) {
        const std::string file = "Song Name" + std::string(kind.Extensions.front());
        EXPECT_TRUE(MatchesPattern(file, kind.Pattern)) << file;
    }
}

TEST(FileKindPlaces, AddFileOffersEachKindUnderItsFilterNumber)
{
    const std::vector<std::string> filters = AddFileFilters();
    ASSERT_GE(filters.size(), 2u);
    EXPECT_EQ(filters.back(), "All files (*)");
    for (const TFileKindInfo& kind : FileKinds()) {
        SCOPED_TRACE(kind.Kind);
        // The number is stored as LastFileType: a kind keeps it.
        if (kind.AddFile.Position > 0) {
            ASSERT_LT(static_cast<std::size_t>(kind.AddFile.Position), filters.size());
            EXPECT_EQ(filters[static_cast<std::size_t>(kind.AddFile.Position) - 1], kind.AddFile.Label);
            EXPECT_TRUE(FiltersBy(kind.AddFile.Label, kind.Pattern)) << kind.AddFile.Label;
        }
        EXPECT_EQ(FiltersBy(filters.front(), kind.Pattern), kind.SupportedTypes > 0) << filters.front();
    }
}

TEST(FileKindPlaces, EveryTypeBoxOfTheFolderDialogScansItsKindsPattern)
{
    const std::vector<const TFileKindInfo*> boxes = FolderChoices();
    ASSERT_FALSE(boxes.empty());
    TFolderSelection selection{TAppSettings{}};
    for (const TFileKindInfo* kind : boxes) {
        SCOPED_TRACE(kind->Kind);
        EXPECT_TRUE(FiltersBy(kind->Folder.Label, kind->Pattern)) << kind->Folder.Label;
        // A box the selection does not hold would never be scanned.
        EXPECT_NE(selection.Chosen(kind->Kind), nullptr);
    }
}
