// Exchange files that carry the user macros of their templates, and the
// messages of the template import and export.
#include "app/core/TemplateTransfer.h"

#include "sonotool/macros/BuiltInMacros.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TUserMacro Macro(const std::string& shortName, const std::string& longName, const std::string& contents)
{
    TUserMacro m;
    m.ShortName = shortName;
    m.LongName = longName;
    m.Contents = contents;
    return m;
}

std::vector<std::string> ShortNames(const std::vector<TUserMacro>& macros)
{
    std::vector<std::string> names;
    for (const TUserMacro& m : macros)
        names.push_back(m.ShortName);
    return names;
}

// "AT" is found by its long name in another case, "Yr" only through the contents of "AT", "Srt" in
// the sort style and "Pg" in the program style. "Un" is named nowhere and stays out. The expected
// order is that of the macro list.
TEST(UserMacrosUsedBy, FindsMacrosByEitherNameInEveryStyleAndThroughOtherMacros)
{
    const std::vector<TUserMacro> macros = {Macro("AT", "ArtistTitle", "%A% - %Yr%"), Macro("Yr", "", "(%Y%)"),
                                            Macro("Un", "Unused", "x"), Macro("Srt", "SortKey", "%A%"),
                                            Macro("Pg", "", "%OD%")};
    TemplateRecord t;
    // The doubled sign at the end is a literal one and must not be taken for the start of an item.
    t.BodyStyle = "<td>%artisttitle,T%</td> 100%%";
    t.SortDataStyle = "%SRT%";
    t.ProgramStyle = "%Pg%";
    EXPECT_THAT(ShortNames(UserMacrosUsedBy({&t}, macros)), ElementsAre("AT", "Yr", "Srt", "Pg"));
    TemplateRecord plain;
    // %A% names no macro in the list, so there is nothing to carry along.
    plain.BodyStyle = "%A%";
    EXPECT_TRUE(UserMacrosUsedBy({&plain}, macros).empty());
}

TEST(UserMacrosUsedBy, AMacroThatNamesItselfEndsTheSearch)
{
    // "Me" names itself and "You", which names "Me" again. Each must be listed once, and a macro
    // already found must not be searched again, or the search would never end.
    const std::vector<TUserMacro> macros = {Macro("Me", "", "%Me%%You%"), Macro("You", "", "%Me%")};
    TemplateRecord t;
    t.BodyStyle = "%Me%";
    EXPECT_THAT(ShortNames(UserMacrosUsedBy({&t}, macros)), ElementsAre("Me", "You"));
}

class TemplateTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }
    TemplateTransfer() : settings(dir.File("Tracklor.ini")), model(settings)
    {
        // This table belongs to the test alone, so macros added by an import do not stay in the
        // program-wide one for later tests.
        RegisterBuiltInMacros(definitions);
    }

    void AddTemplate(const std::string& name, const std::string& body)
    {
        auto t = std::make_unique<TemplateRecord>();
        t->Name = name;
        t->BodyStyle = body;
        // The store takes over the record. It is filled directly here, so the sorting and the
        // refresh follow before a test looks for rows.
        model.Store().Add(std::move(t));
        model.SortTemplates();
        model.RefreshTemplateList();
    }
    // Adds to the selection without clearing it; a name that is not in the list selects nothing
    // and raises no error.
    void Select(const std::string& name)
    {
        for (int row = 0; row < model.Count(); ++row)
            if (model.Template(row).Name == name)
                model.SetSelected(row, true);
    }

    // Members are constructed in the order of these declarations: settings needs the path from
    // dir, and model needs settings. Changing the order would use a member before it exists.
    TempDir dir;
    ScriptedMessages messages;
    TBINIFile settings;
    TTemplateListModel model;
    TMacroDefinitions definitions;
};

// A template exported with its user macros reaches a user who lacks them:
// the import offers them, and Yes makes the template work there.
TEST_F(TemplateTransfer, UserMacrosTravelWithTheirTemplates)
{
    // "Un" is used only by the template "Other", which is not selected, so the exported file must
    // hold "AT" alone.
    WriteUserMacros(settings, {Macro("AT", "ArtistTitle", "%A% - %T%"), Macro("Un", "", "x")});
    AddTemplate("Cards", "<p>%AT%</p>");
    AddTemplate("Other", "%Un%");
    Select("Cards");
    const std::string file = dir.File("cards.tlt");
    ASSERT_TRUE(ExportTemplatesWithMacros(settings, file, model));
    const TBINIFile written(file);
    EXPECT_THAT(ShortNames(ReadUserMacros(written)), ElementsAre("AT"));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Information);
    EXPECT_EQ(messages.Shown()[0].text, "Exported 1 template to\r\n\"" + file +
                                            "\":\r\n    Cards\r\n\r\nwith the user macros they use:\r\n"
                                            "    %AT%  (%ArtistTitle%)");

    // Plays the part of the second user, with a settings file, a template list and one macro of
    // their own.
    TBINIFile otherSettings(dir.File("other.ini"));
    WriteUserMacros(otherSettings, {Macro("Mine", "", "m")});
    TTemplateListModel otherList(otherSettings);
    const int before = definitions.Count();
    // The answer has to be in place before the import, because the question is asked inside that
    // call.
    messages.Answer(TMsgAnswer::Yes);
    const TTemplateImport import = ImportTemplatesWithMacros(otherSettings, file, otherList, definitions);
    EXPECT_THAT(import.Added, ElementsAre("Cards"));
    // The log still holds the message of the export at index 0, so the question of the import is
    // at index 1.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].buttons, TMsgButtons::YesNo);
    EXPECT_THAT(messages.Shown()[1].text, HasSubstr("Imported 1 template from"));
    EXPECT_THAT(messages.Shown()[1].text,
                HasSubstr("The templates use user macros that you do not have:\r\n    %AT%  (%ArtistTitle%)\r\n\r\n"
                          "Do you want to add them to your user macros?"));
    // Opens the settings file anew, so the check sees what is on disk and not what otherSettings
    // holds in memory.
    EXPECT_THAT(ShortNames(ReadUserMacros(TBINIFile(dir.File("other.ini")))), ElementsAre("Mine", "AT"))
        << "added after the user's own, and written";
    // One more than before: the imported macro works at once in this table, where it can be found
    // by its long name too.
    EXPECT_EQ(definitions.Count(), before + 1);
    EXPECT_GE(definitions.FindMacro("ArtistTitle"), 0);
}

TEST_F(TemplateTransfer, NoKeepsTheUsersMacrosAndASameNamedMacroIsNotReplaced)
{
    // The file brings a macro "AT" whose contents differ from the user's "at", and a macro "New"
    // that the user lacks. The first is only reported, as names match in any case; the second
    // leads to the question.
    const std::string file = dir.Write("in.tlt", "[Template0]\nName=T\nBodyStyle1=\"%AT%%New%\"\n"
                                                 "[UserMacro0]\nShortName=AT\nContents1=\"theirs\"\n"
                                                 "[UserMacro1]\nShortName=New\nContents1=\"n\"\n");
    WriteUserMacros(settings, {Macro("at", "", "mine")});
    messages.Answer(TMsgAnswer::No);
    ImportTemplatesWithMacros(settings, file, model, definitions);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_THAT(messages.Shown()[0].text,
                HasSubstr("The file's user macros of these names differ from yours; yours are kept:\r\n    %AT%"));
    EXPECT_THAT(messages.Shown()[0].text, HasSubstr("you do not have:\r\n    %New%\r\n"));
    // After No, even "New" is left out, and the user's own spelling "at" remains.
    EXPECT_THAT(ShortNames(ReadUserMacros(settings)), ElementsAre("at"));
}

TEST_F(TemplateTransfer, AFileWithoutTemplatesIsAWarningAndAPlainImportConfirms)
{
    // The literal is split because the E of "ELF" would otherwise be read as another hex digit of
    // the escape. The length of 10 is given because the text would end at the first of its three
    // zero bytes.
    const std::string noise = dir.Write("noise.tlt", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    ImportTemplatesWithMacros(settings, noise, model, definitions);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(messages.Shown()[0].text, "No template was found in file\r\n\"" + noise + "\".");

    const std::string plain = dir.Write("plain.tlt", "[Template0]\nName=Plain\n");
    ImportTemplatesWithMacros(settings, plain, model, definitions);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].kind, TMsgKind::Information);
    // The file has no user macros, so there is nothing to ask and the message has just an OK
    // button.
    EXPECT_EQ(messages.Shown()[1].buttons, TMsgButtons::OK);
}

} // namespace
