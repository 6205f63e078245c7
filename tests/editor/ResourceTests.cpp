#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
const juce::Colour orange { 0xffff7738 };
const juce::Colour teal { 0xff00d1bb };
const juce::Colour green { 0xff00cc48 };

struct ImageResource
{
    const char* name;
    const char* data;
    int size;
    int width;  // nominal pixel size; the artwork may differ slightly, its proportions may not
    int height;
    juce::Colour colour;
};

const ImageResource images[] = {
    { "waveShape", BinaryData::waveShape_png, BinaryData::waveShape_pngSize, 1024, 1025, orange },
    { "waveShift", BinaryData::waveShift_png, BinaryData::waveShift_pngSize, 1025, 1025, orange },
    { "waveScale", BinaryData::waveScale_png, BinaryData::waveScale_pngSize, 1025, 1025, orange },
    { "simSpeed", BinaryData::simSpeed_png, BinaryData::simSpeed_pngSize, 1025, 1025, orange },
    { "simOffset", BinaryData::simOffset_png, BinaryData::simOffset_pngSize, 1025, 1025, orange },
    { "simAccuracy", BinaryData::simAccuracy_png, BinaryData::simAccuracy_pngSize, 1025, 1025, orange },
    { "filter", BinaryData::filter_png, BinaryData::filter_pngSize, 1025, 1025, orange },
    { "potentialShape", BinaryData::potentialShape_png, BinaryData::potentialShape_pngSize, 1024, 1024, teal },
    { "potentialShift", BinaryData::potentialShift_png, BinaryData::potentialShift_pngSize, 1025, 1024, teal },
    { "potentialScale", BinaryData::potentialScale_png, BinaryData::potentialScale_pngSize, 1025, 1024, teal },
    { "potentialHeight", BinaryData::potentialHeight_png, BinaryData::potentialHeight_pngSize, 1025, 1024, teal },
    { "attack", BinaryData::attack_png, BinaryData::attack_pngSize, 1024, 1025, green },
    { "decay", BinaryData::decay_png, BinaryData::decay_pngSize, 1025, 1025, green },
    { "sustain", BinaryData::sustain_png, BinaryData::sustain_pngSize, 1025, 1025, green },
    { "release", BinaryData::release_png, BinaryData::release_pngSize, 1025, 1025, green },
    { "filterFreq", BinaryData::filterFreq_png, BinaryData::filterFreq_pngSize, 1024, 1025, green },
    { "filterRes", BinaryData::filterRes_png, BinaryData::filterRes_pngSize, 1025, 1025, green },
    { "filterEnv", BinaryData::filterEnv_png, BinaryData::filterEnv_pngSize, 1025, 1025, green },
    { "voiceCount", BinaryData::voiceCount_png, BinaryData::voiceCount_pngSize, 1025, 1025, green },
    { "portamento", BinaryData::portamento_png, BinaryData::portamento_pngSize, 1025, 1025, green },
    { "stereo", BinaryData::stereo_png, BinaryData::stereo_pngSize, 1025, 1040, green },
    { "reverb", BinaryData::reverb_png, BinaryData::reverb_pngSize, 1025, 1040, green },
    { "gian", BinaryData::gian_png, BinaryData::gian_pngSize, 1025, 1040, green },
    { "buttonVersion", BinaryData::buttonVersion_png, BinaryData::buttonVersion_pngSize, 512, 512, green },
    { "buttonHelp", BinaryData::buttonHelp_png, BinaryData::buttonHelp_pngSize, 512, 512, teal },
    { "buttonDonate", BinaryData::buttonDonate_png, BinaryData::buttonDonate_pngSize, 512, 512, orange },
    { "logo", BinaryData::logo_png, BinaryData::logo_pngSize, 3067, 778, juce::Colour() },
};

void PrintTo (const ImageResource& r, std::ostream* os)
{
    *os << r.name;
}

bool endsWithIendChunk (const char* data, int size)
{
    static const unsigned char iend[] = { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };
    return size > 12 && std::memcmp (data + size - 12, iend, sizeof (iend)) == 0;
}

// What a TrueType file says about itself, read from its own tables (big-endian sfnt layout), so the
// tests see the embedded bytes as they are and not what a font engine makes of them.
struct FontFacts
{
    bool trueTypeOutlines = false; // sfnt version 1.0 with a 'glyf' table
    std::size_t tablesEnd = 0;     // end of the last table, padded to 4 bytes as the format asks
    int numGlyphs = -1;            // maxp
    int unitsPerEm = -1;           // head
    double fontRevision = 0.0;     // head, 16.16 fixed point
    int weightClass = -1;          // OS/2
    // Windows Unicode English names: the typographic family and style (IDs 16 and 17, or 1 and 2
    // in a font that has no separate typographic names) and the version string (ID 5).
    std::string family, style, version;
};

class SfntReader
{
public:
    SfntReader (const char* d, std::size_t n) : data (reinterpret_cast<const unsigned char*> (d)), size (n) {}

    // Throws std::out_of_range when a table or field lies outside the data.
    FontFacts read() const
    {
        FontFacts facts;
        const auto numTables = u16 (4);

        for (std::size_t i = 0; i < numTables; ++i)
        {
            const auto record = 12 + 16 * i;
            const auto end = (std::size_t) u32 (record + 8) + u32 (record + 12);
            check (end, 0);
            facts.tablesEnd = std::max (facts.tablesEnd, (end + 3) & ~(std::size_t) 3);
        }

        facts.trueTypeOutlines = u32 (0) == 0x00010000u && find ("glyf") != 0;
        facts.numGlyphs = (int) u16 (table ("maxp") + 4);

        const auto head = table ("head");
        if (u32 (head + 12) != 0x5f0f3cf5u)
            throw std::out_of_range ("head table without its magic number");
        facts.fontRevision = (std::int32_t) u32 (head + 4) / 65536.0;
        facts.unitsPerEm = (int) u16 (head + 18);

        facts.weightClass = (int) u16 (table ("OS/2") + 4);

        std::map<std::uint32_t, std::string> names;
        const auto name = table ("name");
        const auto count = u16 (name + 2);
        const auto strings = name + u16 (name + 4);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto record = name + 6 + 12 * i;
            if (u16 (record) != 3 || u16 (record + 2) != 1 || u16 (record + 4) != 0x409)
                continue;

            const auto id = u16 (record + 6);
            const auto length = u16 (record + 8);
            const auto start = strings + u16 (record + 10);
            check (start, length);

            // UTF-16BE; the names read here are plain ASCII, so no surrogate pairs.
            juce::String text;
            for (std::size_t k = 0; k + 1 < length; k += 2)
                text += (juce::juce_wchar) u16 (start + k);
            names[id] = text.toStdString();
        }

        facts.family = names.count (16) != 0 ? names[16] : names[1];
        facts.style = names.count (17) != 0 ? names[17] : names[2];
        facts.version = names[5];
        return facts;
    }

private:
    void check (std::size_t offset, std::size_t length) const
    {
        if (offset > size || length > size - offset)
            throw std::out_of_range ("past the end of the font data");
    }

    std::uint32_t u16 (std::size_t at) const
    {
        check (at, 2);
        return (std::uint32_t) (data[at] << 8 | data[at + 1]);
    }

    std::uint32_t u32 (std::size_t at) const
    {
        return u16 (at) << 16 | u16 (at + 2);
    }

    // Offset of a table, or 0 when the font has none of that tag.
    std::size_t find (const char* tag) const
    {
        for (std::size_t i = 0; i < u16 (4); ++i)
        {
            const auto record = 12 + 16 * i;
            check (record, 16);
            if (std::memcmp (data + record, tag, 4) == 0)
                return u32 (record + 8);
        }
        return 0;
    }

    std::size_t table (const char* tag) const
    {
        const auto offset = find (tag);
        if (offset == 0)
            throw std::out_of_range (std::string ("no table ") + tag);
        return offset;
    }

    const unsigned char* data;
    std::size_t size;
};

struct FontResource
{
    const char* data;
    int size;
    const char* style;
    int weightClass;
};

const FontResource fonts[] = {
    { BinaryData::InterLight_ttf, BinaryData::InterLight_ttfSize, "Light", 300 },
    { BinaryData::InterMedium_ttf, BinaryData::InterMedium_ttfSize, "Medium", 500 },
};
} // namespace

class EmbeddedImage : public ::testing::TestWithParam<ImageResource>
{
};

TEST_P (EmbeddedImage, DecodesWithItsProportionsAndTransparentBackground)
{
    const auto& r = GetParam();

    // The byte count must cover the whole file, or the decoder would lose its tail.
    EXPECT_TRUE (endsWithIendChunk (r.data, r.size));

    auto image = juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (image.hasAlphaChannel());

    const auto expectedRatio = (double) r.width / r.height;
    EXPECT_NEAR ((double) image.getWidth() / image.getHeight(), expectedRatio, 0.02 * expectedRatio);
    EXPECT_GE (juce::jmin (image.getWidth(), image.getHeight()), 256);

    // Transparent background: every corner pixel is see-through.
    for (auto [x, y] : { std::pair { 0, 0 }, { image.getWidth() - 1, 0 }, { 0, image.getHeight() - 1 },
                         { image.getWidth() - 1, image.getHeight() - 1 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "corner " << x << "," << y;

    // A flat pictogram in its group's colour: a fair share of the pixels is opaque, and every
    // opaque pixel is that colour.
    int opaque = 0, offColour = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() < 250)
                continue;
            ++opaque;
            if (! r.colour.isTransparent()
                && (std::abs (c.getRed() - r.colour.getRed()) > 8 || std::abs (c.getGreen() - r.colour.getGreen()) > 8
                    || std::abs (c.getBlue() - r.colour.getBlue()) > 8))
                ++offColour;
        }

    const int sampled = ((image.getWidth() + 3) / 4) * ((image.getHeight() + 3) / 4);
    EXPECT_GT (opaque, sampled / 50);
    EXPECT_EQ (offColour, 0);
}

INSTANTIATE_TEST_SUITE_P (AllImages, EmbeddedImage, ::testing::ValuesIn (images),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (EmbeddedFonts, AreInter3019DesktopTrueTypeLightAndMedium)
{
    for (const auto& f : fonts)
    {
        SCOPED_TRACE (f.style);
        const auto facts = SfntReader (f.data, (std::size_t) f.size).read();

        EXPECT_TRUE (facts.trueTypeOutlines);
        // The byte count passed along is the whole file, through the padding of its last table.
        EXPECT_EQ (facts.tablesEnd, (std::size_t) f.size);
        EXPECT_EQ (facts.family, "Inter");
        EXPECT_EQ (facts.style, f.style);
        EXPECT_EQ (facts.weightClass, f.weightClass);
        EXPECT_NEAR (facts.fontRevision, 3.019, 0.5 / 65536.0);
        EXPECT_EQ (facts.version.rfind ("Version 3.019;", 0), 0u) << facts.version;
        EXPECT_EQ (facts.unitsPerEm, 2816);
        // The desktop build; the web build of the same version has one glyph more.
        EXPECT_EQ (facts.numGlyphs, 2547);
    }
}

TEST (EmbeddedFonts, LoadAsInterLightAndMedium)
{
    for (const auto& f : fonts)
    {
        SCOPED_TRACE (f.style);
        auto typeface = juce::Typeface::createSystemTypefaceFor (f.data, (size_t) f.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName().toStdString(), "Inter");
        EXPECT_EQ (typeface->getStyle().toStdString(), f.style);

        // Real outlines, not an empty fallback face.
#if JUCE_MAJOR_VERSION >= 8
        juce::Font font { juce::FontOptions (typeface) };
#else
        juce::Font font (typeface);
#endif
        font.setHeight (20.0f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Morvane", 0.0f, 0.0f);
        ASSERT_EQ (glyphs.getNumGlyphs(), 7);
        EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 40.0f);
    }
}
