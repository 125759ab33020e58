// The table of file kinds as the kind test and the list loader and writers
// use it: every extension it names is recognised, every kind it writes is
// read back as that kind.
#include "sonotool/lists/FileKinds.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

// Test names show a kind by its number.
void PrintTo(const TFileKindInfo& kind, std::ostream* out) { *out << "kind " << kind.Kind; }

namespace {

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string KindName(const testing::TestParamInfo<TFileKindInfo>& info)
{
    return "Kind" + std::to_string(info.param.Kind);
}

std::vector<TFileKindInfo> Kinds(bool (*wanted)(const TFileKindInfo&))
{
    std::vector<TFileKindInfo> kinds;
    for (const TFileKindInfo& kind : FileKinds())
        if (wanted(kind))
            kinds.push_back(kind);
    return kinds;
}

std::vector<std::string> FileNames(const TMPEGAudioList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i).FileName());
    return names;
}

} // namespace

TEST(FileKinds, EachKindAppearsOnceAndAnUnknownKindHasNoEntry)
{
    for (const TFileKindInfo& kind : FileKinds()) {
        EXPECT_EQ(FileKindInfo(kind.Kind), &kind);
        EXPECT_FALSE(kind.Extensions.empty()) << kind.Kind;
        EXPECT_TRUE(kind.Load) << kind.Kind;
        EXPECT_EQ(kind.Recognition == TRecognition::Extension, kind.Recognise == nullptr) << kind.Kind;
    }
    EXPECT_EQ(FileKindInfo(FileKindUnknown), nullptr);
    EXPECT_EQ(FileKindInfo(FileKindMissing), nullptr);
}

// Kinds known by their extension are recognised by each of them, in any
// letter case, whatever the file holds.
class ExtensionKind : public testing::TestWithParam<TFileKindInfo> {};

TEST_P(ExtensionKind, IsRecognisedByEachExtensionInAnyLetterCase)
{
    TempDir dir;
    for (std::string_view extension : GetParam().Extensions) {
        for (const std::string& name : {"list" + std::string(extension), "LIST" + Upper(extension)}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(TMPEGAudioList::FileKind(dir.Write(name, "")), GetParam().Kind);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExtensionKind,
                         testing::ValuesIn(Kinds([](const TFileKindInfo& k) {
                             return k.Recognition == TRecognition::Extension;
                         })),
                         KindName);

// Every kind the program writes is read back as that kind, by the kind test
// and its loader, under any name: the records come back in order.
class WrittenKind : public testing::TestWithParam<TFileKindInfo> {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.mp3", "a.mp2"}) {
            MpegFileSpec spec;
            spec.Tag = Id3v1Spec{.Title = name};
            const std::string file = dir.File(name);
            WriteMpegFile(file, spec);
            const int index = list.AddFile(file);
            ASSERT_EQ(index, list.Count() - 1);
        }
    }

    TempDir dir;
    ScriptedMessages messages;
    TMPEGAudioList list;
};

TEST_P(WrittenKind, IsReadBackAsItsKindWithItsRecords)
{
    const TFileKindInfo& kind = GetParam();
    // The kind's own extension in capitals, and the extension of every other
    // kind: only a kind known by its extension alone needs its own.
    std::vector<std::string> names{"OUT" + Upper(kind.Extensions.front())};
    if (kind.Recognition != TRecognition::Extension)
        for (const TFileKindInfo& other : FileKinds())
            names.push_back("out" + std::string(other.Extensions.front()));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = dir.File(name);
        ASSERT_EQ(kind.Save(list, file, TListSaveOptions{}, "Title"), 0);
        EXPECT_EQ(TMPEGAudioList::FileKind(file), kind.Kind);
        TMPEGAudioList read;
        EXPECT_GE(read.LoadFromFile(file), 0);
        EXPECT_EQ(FileNames(read), FileNames(list));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenKind,
                         testing::ValuesIn(Kinds([](const TFileKindInfo& k) { return k.Save != nullptr; })),
                         KindName);

TEST(FileKinds, EveryWrittenKindIsExportedUnderItsOwnTypeAndAnUnknownTypeWritesACatalogue)
{
    const std::vector<std::string_view> choices = ExportChoices();
    for (const TFileKindInfo& kind : FileKinds()) {
        EXPECT_EQ(kind.Save != nullptr, kind.ExportType >= 0) << kind.Kind;
        if (kind.ExportType < 0)
            continue;
        EXPECT_EQ(&ExportKind(kind.ExportType), &kind);
        // The Export dialog stores the index of its type box as the type.
        ASSERT_LT(static_cast<std::size_t>(kind.ExportType), choices.size());
        EXPECT_EQ(choices[static_cast<std::size_t>(kind.ExportType)], kind.ExportChoice);
    }
    for (int type : {-1, 3, 1000})
        EXPECT_EQ(ExportKind(type).Kind, FileKindCatalogue) << type;
}
