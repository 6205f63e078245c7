#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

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

TEST (EmbeddedFonts, LoadAsInterLightAndMedium)
{
    struct FontCase
    {
        const char* data;
        int size;
        const char* style;
    };

    for (const auto& f : { FontCase { BinaryData::InterLight_ttf, BinaryData::InterLight_ttfSize, "Light" },
                           FontCase { BinaryData::InterMedium_ttf, BinaryData::InterMedium_ttfSize, "Medium" } })
    {
        SCOPED_TRACE (f.style);
        auto typeface = juce::Typeface::createSystemTypefaceFor (f.data, (size_t) f.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Inter");
        EXPECT_EQ (typeface->getStyle(), f.style);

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
