// The TagLib side of the tag-conformance check, in two modes:
//   taglib_tool read FILE...
//       one JSON object per line: TagLib's tag() values (ID3v2, else ID3v1,
//       as TagLib's MPEG file merges them) and the ID3v2 tag's properties().
//   taglib_tool write FILE VERSION ENCODING KEY=VALUE...
//       writes an ID3v2 tag (VERSION 3 or 4; ENCODING latin1, utf16 or utf8)
//       from property names such as TITLE or REPLAYGAIN_TRACK_GAIN.
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::string Json(const TagLib::String& s)
{
    const std::string u = s.to8Bit(true);
    std::string out = "\"";
    // Must be unsigned: where char is signed, bytes from 0x80 up would be negative and be taken
    // for control characters.
    for (unsigned char c : u) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Starts at 2, behind the program name and the mode. A file that TagLib can't open still gets its
// object, with an empty properties list, so the output has one line for each file.
int Read(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        TagLib::MPEG::File file(argv[i]);
        std::cout << "{\"file\":" << Json(TagLib::String(argv[i], TagLib::String::UTF8));
        if (TagLib::Tag* tag = file.isValid() ? file.tag() : nullptr) {
            std::cout << ",\"title\":" << Json(tag->title()) << ",\"artist\":" << Json(tag->artist())
                      << ",\"album\":" << Json(tag->album()) << ",\"year\":" << tag->year()
                      << ",\"track\":" << tag->track() << ",\"genre\":" << Json(tag->genre())
                      << ",\"comment\":" << Json(tag->comment());
        }
        std::cout << ",\"properties\":{";
        // Asks for a tag in the file first, so the properties come only from an ID3v2 tag that is
        // really there.
        if (file.isValid() && file.hasID3v2Tag()) {
            bool first = true;
            for (const auto& [key, values] : file.ID3v2Tag()->properties()) {
                std::cout << (first ? "" : ",") << Json(key) << ":[";
                for (auto v = values.begin(); v != values.end(); ++v)
                    std::cout << (v == values.begin() ? "" : ",") << Json(*v);
                std::cout << "]";
                first = false;
            }
        }
        std::cout << "}}\n";
    }
    return 0;
}

// Returns 2 for bad arguments, 1 when the file can't be opened or saved, and 0 on success.
int Write(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const int version = std::atoi(argv[3]);
    const std::string encoding = argv[4];
    // Set before the properties, because the frames take this encoding when they are created. A
    // word other than utf8 or utf16 means Latin-1.
    TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(
        encoding == "utf8"    ? TagLib::String::UTF8
        : encoding == "utf16" ? TagLib::String::UTF16
                              : TagLib::String::Latin1);
    TagLib::MPEG::File file(argv[2]);
    if (!file.isValid())
        return 1;
    TagLib::PropertyMap map;
    for (int i = 5; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq)
            return 2;
        // Splits at the first equals sign only: COMMENT=a=b gives the value a=b. A repeated key
        // adds another value.
        map[TagLib::String(std::string(argv[i], static_cast<std::size_t>(eq - argv[i])), TagLib::String::UTF8)].append(
            TagLib::String(eq + 1, TagLib::String::UTF8));
    }
    file.ID3v2Tag(true)->setProperties(map);
    // Tags of other kinds are removed from the file, and a version other than 3 is written as
    // ID3v2.4.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                     version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4)
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "read") == 0)
        return Read(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "write") == 0)
        return Write(argc, argv);
    std::cerr << "usage: taglib_tool read FILE... | write FILE 3|4 latin1|utf16|utf8 KEY=VALUE...\n";
    return 2;
}
