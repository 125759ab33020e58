// The chief header stands on its own and gives the library's main types.
#include "sonotool/Sonotool.h"

#include <gtest/gtest.h>

TEST(SonotoolHeader, GivesTheLibrary)
{
    TMacroDefinitions definitions;
    RegisterBuiltInMacros(definitions);
    TMPEGAudio record;
    TMPEGAudioList list;
    EXPECT_GE(definitions.FindMacro("Artist"), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(record.IsValid());
}
