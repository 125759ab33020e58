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

// True when a label filters by every pattern of the kind.
bool FiltersByAll(std::string_view label, const TFileKindInfo& kind)
{
    for (std::string_view pattern : KindPatterns(kind))
        if (!FiltersBy(label, pattern))
            return false;
    return true;
}

TEST(FileKindPlaces, EachKindsPatternsTakeItsOwnFiles)
{
    for (const TFileKindInfo& kind : FileKinds()) {
        // Every audio extension; a list's own one (the scan leaves .m3u8 out).
        for (std::string_view extension : kind.Extensions) {
            if (kind.Group != TKindGroup::Audio && extension != kind.Extensions.front())
                continue;
            const std::string file = "Song Name" + std::string(extension);
            bool taken = false;
            for (std::string_view pattern : KindPatterns(kind))
                taken = taken || MatchesPattern(file, pattern);
            EXPECT_TRUE(taken) << file;
        }
    }
}

TEST(FileKindPlaces, AddFileOffersEachKindUnderItsFilterNumber)
{
    const std::vector<std::string> filters = AddFileFilters();
    ASSERT_GE(filters.size(), static_cast<std::size_t>(AllFilesFilter));
    // Stored filter numbers keep their meaning: every file is the sixth.
    EXPECT_EQ(filters[AllFilesFilter - 1], "All files (*)");
    for (const TFileKindInfo& kind : FileKinds()) {
        SCOPED_TRACE(kind.Kind);
        // The number is stored as LastFileType: a kind keeps it.
        if (kind.AddFile.Position > 0) {
            ASSERT_LE(static_cast<std::size_t>(kind.AddFile.Position), filters.size());
            EXPECT_NE(kind.AddFile.Position, AllFilesFilter);
            EXPECT_EQ(filters[static_cast<std::size_t>(kind.AddFile.Position) - 1], kind.AddFile.Label);
            EXPECT_TRUE(FiltersByAll(kind.AddFile.Label, kind)) << kind.AddFile.Label;
        }
        EXPECT_EQ(FiltersByAll(filters.front(), kind), kind.SupportedTypes > 0) << filters.front();
        EXPECT_GT(kind.SupportedTypes, 0) << "every kind the input list reads is a supported type";
    }
}

TEST(FileKindPlaces, EveryTypeBoxOfTheFolderDialogScansItsKindsPattern)
{
    const std::vector<const TFileKindInfo*> boxes = FolderChoices();
    EXPECT_EQ(boxes.size(), FileKinds().size()) << "every kind the input list reads has its box";
    TFolderSelection selection{TAppSettings{}};
    for (const TFileKindInfo* kind : boxes) {
        SCOPED_TRACE(kind->Kind);
        EXPECT_TRUE(FiltersByAll(kind->Folder.Label, *kind)) << kind->Folder.Label;
        // A box the selection does not hold would never be scanned.
        EXPECT_NE(selection.Chosen(kind->Kind), nullptr);
    }
}
