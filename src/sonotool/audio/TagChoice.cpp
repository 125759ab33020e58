/*
 * Fills a record's tag fields by deciding, for each field separately, which of two tags supplies
 * it. ChooseTags clears the whole texts and runs a short-lived chooser over the fields; each step
 * works out whether either tag gives a usable value, lets FromV2 decide, and copies from the
 * winner. One record can therefore mix a title from one tag with a year from the other.
 */
#include "sonotool/audio/TagChoice.h"

#include "sonotool/audio/ID3v1.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t FieldSize = 30;
constexpr std::size_t YearSize = 4;

// Puts an ID3v2 text into a 30-byte field, keeping the whole text beside it when it is longer.
void PutText(ShortString<FieldSize>& field, std::string& whole, const std::string& text)
{
    // A text of exactly 30 bytes fits and leaves whole untouched; one of 31 bytes is cut in the
    // field and kept entire in whole.
    field = Utf8Prefix(text, FieldSize);
    if (text.size() > FieldSize)
        whole = text;
}

bool YearGiven(std::string_view year)
{
    // A year of blanks or zero bytes is only padding and counts as not given.
    return std::any_of(year.begin(), year.end(), [](char c) { return c != ' ' && c != '\0'; });
}

class TChooser {
public:
    TChooser(const TMPEGAudioData* v1, const TID3v2Values* v2, bool preferV2, TMPEGAudioData& d, TWholeTexts& whole)
        : v1_(v1), v2_(v2), preferV2_(preferV2), d_(d), whole_(whole)
    {
    }

    void Run()
    {
        d_.TagId = "TAG";
        Text(d_.Title, whole_.Title, &TMPEGAudioData::Title, &TID3v2Values::Title);
        Text(d_.Artist, whole_.Artist, &TMPEGAudioData::Artist, &TID3v2Values::Artist);
        Text(d_.Album, whole_.Album, &TMPEGAudioData::Album, &TID3v2Values::Album);
        Text(d_.Comment, whole_.Comment, &TMPEGAudioData::Comment, &TID3v2Values::Comment);
        Year();
        Track();
        Genre();
    }

private:
    // True when the field comes from the ID3v2 tag: given by the preferred
    // tag, else by the other, else by whichever tag the file has (ID3v1 first).
    bool FromV2(bool v1Gives, bool v2Gives) const
    {
        // The missing-tag cases come first because callers dereference the tag chosen here without
        // another check; at least one tag must be present.
        if (!v1_)
            return true;
        if (!v2_)
            return false;
        // When both tags exist but neither gives the field, the preferred one is still taken here,
        // and ID3v1 below.
        if (preferV2_)
            return v2Gives || !v1Gives;
        return !v1Gives && v2Gives;
    }

    void Text(ShortString<FieldSize>& field, std::string& whole, ShortString<FieldSize> TMPEGAudioData::*v1Field,
              std::string TID3v2Values::*v2Field)
    {
        const bool v1Gives = v1_ && !(v1_->*v1Field).Empty();
        const bool v2Gives = v2_ && !(v2_->*v2Field).empty();
        if (FromV2(v1Gives, v2Gives))
            PutText(field, whole, v2_->*v2Field);
        else
            field = v1_->*v1Field;
    }

    void Year()
    {
        const std::string_view v2Year = v2_ ? Utf8Prefix(v2_->Year, YearSize) : std::string_view();
        if (FromV2(v1_ && YearGiven(v1_->Year.View()), YearGiven(v2Year)))
            d_.Year = v2Year;
        else
            d_.Year = v1_->Year;
    }

    void Track()
    {
        const int v2Track = v2_ ? ID3v2TrackNumber(v2_->Track) : 0;
        if (FromV2(v1_ && v1_->Track > 0, v2Track > 0))
            d_.Track = static_cast<std::uint8_t>(v2Track);
        else
            d_.Track = v1_->Track;
    }

    void Genre()
    {
        const TID3v2Genre v2Genre = v2_ ? ID3v2GenreOf(v2_->Genre) : TID3v2Genre{};
        // A genre known only by name has no code but still counts as given.
        if (FromV2(v1_ && v1_->Genre != 255, v2Genre.Code != 255 || !v2Genre.Name.empty())) {
            d_.Genre = static_cast<std::uint8_t>(v2Genre.Code);
            whole_.Genre = v2Genre.Name;
        } else {
            d_.Genre = v1_->Genre;
        }
    }

    const TMPEGAudioData* v1_;
    const TID3v2Values* v2_;
    bool preferV2_;
    TMPEGAudioData& d_;
    TWholeTexts& whole_;
};

} // namespace

void ChooseTags(const TMPEGAudioData* id3v1, const TID3v2Values* id3v2, bool preferID3v2, TMPEGAudioData& d,
                TWholeTexts& whole)
{
    // Fields taken from ID3v1 or short enough never write here, so values left from an earlier
    // read would otherwise survive.
    whole = {};
    TChooser(id3v1, id3v2, preferID3v2, d, whole).Run();
}
