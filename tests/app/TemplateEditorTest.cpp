// The template editor's enabling rules and closing checks.

#include "app/core/TemplateEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TemplateEnablingRules, EachBoxEnablesItsFieldsAndGroupingNeedsSorting)
{
    struct Case {
        TTemplateOptions options;
        TTemplateEnabling expected;
    };
    // The options are header and footer, sort, group and run program, in that order. In the
    // results the first flag follows the header box, the second the sort box and the last the
    // program box; the third and fourth need sort and group together.
    const Case cases[] = {
        {{false, false, false, false}, {false, false, false, false, false}},
        {{true, false, false, false}, {true, false, false, false, false}},
        {{false, true, false, false}, {false, true, false, false, false}},
        {{false, true, true, false}, {false, true, true, true, false}},
        // A group tick without sorting is cleared: a stored group-without-sort template.
        {{false, false, true, false}, {false, false, false, false, false}},
        {{false, false, false, true}, {false, false, false, false, true}},
        {{true, true, true, true}, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateEnabling(c.options), c.expected)
            << c.options.HeaderAndFooter << c.options.SortData << c.options.GroupData << c.options.RunProgram;
}

class TemplateCloseCheck : public ::testing::Test {
protected:
    // Both names are in the store before each test, so "Rock" can be the template being edited
    // while "pop" collides with a different one.
    TemplateCloseCheck()
    {
        for (const char* name : {"Pop", "Rock"}) {
            auto record = std::make_unique<TemplateRecord>();
            record->Name = name;
            store.Add(std::move(record));
        }
    }
    // Returns the text that tells the user why the editor stays open; an empty one lets it close.
    // A false confirmed stands for Cancel.
    std::string_view Refusal(bool confirmed, std::string_view name, std::string_view starting, TTemplateEditMode mode)
    {
        return TemplateCloseRefusal(store, confirmed, name, starting, mode);
    }
    TTemplateStore store;
};

TEST_F(TemplateCloseCheck, CancelAlwaysCloses)
{
    EXPECT_EQ(Refusal(false, "", "", TTemplateEditMode::New), "");
    // "Rock" is taken and would be refused on confirming, so this shows that Cancel skips the name
    // checks altogether.
    EXPECT_EQ(Refusal(false, "Rock", "", TTemplateEditMode::New), "");
}

TEST_F(TemplateCloseCheck, ConfirmingNeedsAName)
{
    EXPECT_EQ(Refusal(true, "", "", TTemplateEditMode::New), "You must enter template name.");
    // Emptying the name of an existing template is refused too, in place of falling back to the
    // name it started with.
    EXPECT_EQ(Refusal(true, "", "Rock", TTemplateEditMode::Edit), "You must enter template name.");
}

TEST_F(TemplateCloseCheck, EditMayKeepItsOwnNameInAnyCase)
{
    EXPECT_EQ(Refusal(true, "Rock", "Rock", TTemplateEditMode::Edit), "");
    // Names are compared without regard to case, so "ROCK" matches the stored "Rock"; it passes
    // because that is the name the editing started with.
    EXPECT_EQ(Refusal(true, "ROCK", "Rock", TTemplateEditMode::Edit), "");
    EXPECT_EQ(Refusal(true, "Jazz", "Rock", TTemplateEditMode::Edit), "");
    // "pop" differs from the starting name and matches the stored "Pop", so it counts as a
    // duplicate.
    EXPECT_EQ(Refusal(true, "pop", "Rock", TTemplateEditMode::Edit),
              "Duplicate template name.\r\nYou must enter different template name.");
}

TEST_F(TemplateCloseCheck, NewAndCopyRefuseEveryExistingName)
{
    // In New mode the starting name earns no exception: "Rock" starting from "Rock" passes in Edit
    // mode and is refused here.
    EXPECT_EQ(Refusal(true, "ROCK", "", TTemplateEditMode::New),
              "Duplicate template name.\r\nYou must enter different template name.");
    // A copy starts with its source's name and must be renamed.
    EXPECT_EQ(Refusal(true, "Rock", "Rock", TTemplateEditMode::New),
              "Duplicate template name.\r\nYou must enter different template name.");
    EXPECT_EQ(Refusal(true, "Rock 2", "Rock", TTemplateEditMode::New), "");
}

} // namespace
