/*
 * Tests what happens to paths on their way into the program: sorting them into found and missing,
 * then packing them into a byte message and unpacking it. Decoding must tell a message that is
 * still arriving from one that can never become valid, so the byte cases probe both sides of that
 * border.
 */
#include "app/core/AddRequest.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

TEST(AddPaths, FilesFoldersAndPlaylistsAreFoundAndMadeAbsolute)
{
    TempDir dir;
    dir.Write("music/Abba/01.mp3", "");
    dir.Write("music/party.m3u", "");
    // Relative names are resolved against the second argument. The order is kept, and a file stays
    // in the list although its folder is there too.
    const TAddPaths result =
        CheckAddPaths({"music/Abba", "./music/party.m3u", dir.File("music/Abba/01.mp3")}, dir.Path().string());
    EXPECT_EQ(result.Found, (std::vector<std::string>{dir.File("music/Abba"), dir.File("music/party.m3u"),
                                                      dir.File("music/Abba/01.mp3")}));
    EXPECT_TRUE(result.Missing.empty());
}

TEST(AddPaths, AMissingPathIsSetApartAndNamed)
{
    TempDir dir;
    dir.Write("here.mp3", "");
    // A link whose target does not exist must count as missing, though the link itself is there.
    fs::create_symlink(dir.File("gone.mp3"), dir.File("broken.mp3"));
    const TAddPaths result = CheckAddPaths({"gone.mp3", "here.mp3", "", "broken.mp3"}, dir.Path().string());
    EXPECT_EQ(result.Found, std::vector<std::string>{dir.File("here.mp3")});
    // Missing paths keep the spelling they were given, so a message can quote them.
    EXPECT_EQ(result.Missing, (std::vector<std::string>{"gone.mp3", "", "broken.mp3"}));
    EXPECT_EQ(MissingPathMessage("gone.mp3"),
              "tracklore: cannot add \"gone.mp3\": no such file or folder; it was not added.");
}

TEST(InstanceRequests, RoundTrip)
{
    EXPECT_EQ(DecodeInstanceRequest(EncodeShowRequest()).Kind, TRequestKind::Show);
    // Names are bytes: blanks, line breaks and non-UTF-8 survive.
    const std::vector<std::string> paths{"/music/a b.mp3", "/music/line\nbreak", "/music/\xe9t\xe9.m3u"};
    const TInstanceRequest request = DecodeInstanceRequest(EncodeAddRequest(paths));
    EXPECT_EQ(request.Kind, TRequestKind::Add);
    EXPECT_EQ(request.Paths, paths);
}

// One row: the bytes received so far and the kind they must decode to. The bytes are a std::string
// because some rows contain zero characters.
struct DecodeCase {
    const char* name;
    std::string bytes;
    TRequestKind kind;
};

class InstanceRequestBytes : public testing::TestWithParam<DecodeCase> {};

TEST_P(InstanceRequestBytes, Decode)
{
    const TInstanceRequest request = DecodeInstanceRequest(GetParam().bytes);
    EXPECT_EQ(request.Kind, GetParam().kind);
    if (request.Kind != TRequestKind::Add) {
        EXPECT_TRUE(request.Paths.empty());
    }
}

// A zero ends each path and one more zero ends the list, so "/music/a" with a single zero is still
// incomplete. The s suffix keeps the zeros; a plain literal would stop at the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceRequestBytes,
    testing::Values(DecodeCase{"Nothing", "", TRequestKind::Incomplete},
                    DecodeCase{"HalfShow", "sho", TRequestKind::Incomplete},
                    DecodeCase{"HalfAdd", "ad", TRequestKind::Incomplete},
                    DecodeCase{"AddWithoutPaths", "add\n", TRequestKind::Incomplete},
                    DecodeCase{"PathArriving", "add\n/music/a", TRequestKind::Incomplete},
                    DecodeCase{"EndNotYetThere", "add\n/music/a\0"s, TRequestKind::Incomplete},
                    DecodeCase{"EmptyAdd", "add\n\0"s, TRequestKind::Add},
                    DecodeCase{"BytesAfterTheEnd", "add\n/a\0\0junk"s, TRequestKind::Invalid},
                    DecodeCase{"ShowWithMore", "show\nshow\n", TRequestKind::Invalid},
                    DecodeCase{"Unknown", "hello", TRequestKind::Invalid},
                    DecodeCase{"UnknownShort", "x", TRequestKind::Invalid}),
    [](const testing::TestParamInfo<DecodeCase>& row) { return row.param.name; });

} // namespace
