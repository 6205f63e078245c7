/*
 * Tests the wave view against a prepared processor: the pure path builder, the curve drawing, the
 * timer and logo layout, and what the view shows with and without a held key. Helpers turn plain
 * parameter values into host changes and run blocks, so the engine refreshes its display settings
 * and display voice. The view is then snapshot into an image and sampled at grid points placed
 * with the same y mapping drawCurve uses. Every check that reads the view needs the parameters set
 * and a block processed first.
 */
#include <gtest/gtest.h>

#include "Fourier.h"
#include "ParameterLayout.h"
#include "PluginProcessor.h"
#include "SampleFunctions.h"
#include "SynthEngine.h"
#include "WaveShapes.h"
#include "WaveTableComponent.h"
#include "EditorTestSupport.h"

#include <cmath>

namespace
{
// Shared by PreparedProcessor and processBlock so the processor is prepared for exactly the block
// size it is later given.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// Compared exactly, so it must equal the colour the view paints behind the curves.
const juce::Colour background { 0xff141010 };

// The value is given in the parameter's own units (a choice index, seconds) and mapped into the
// 0..1 range the host setter expects.
void setParameterValue (MorvaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The audio output is thrown away; each call only advances the engine by one block, with any MIDI
// at sample 0.
void processBlock (MorvaneAudioProcessor& processor, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    processor.processBlock (buffer, midi);
}

juce::MidiBuffer noteOn (int key)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    return midi;
}

juce::MidiBuffer noteOff (int key)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    return midi;
}

// Scale 1.0 makes one image pixel per component unit, so the grid maths below maps directly to
// pixel positions.
juce::Image render (WaveTableComponent& view)
{
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

// Loose channel thresholds accept antialiased edges and gradient shades rather than one exact
// colour.
bool isWaveColour (juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 110; }
bool isPotentialColour (juce::Colour c) { return c.getRed() < 120 && (c.getGreen() > 120 || c.getBlue() > 120); }

// Where drawCurve puts value v in a view of the given height.
float curveY (float v, int height) { return (float) (height * 1.174 * 0.5 - v * height * 0.7 * 0.5); }

// Checks that the view shows the given wave values (through the view's sample type) at every
// grid point clear of the logo and of the potential's line at the baseline.
void expectWaveDrawn (const juce::Image& image, const std::vector<float>& values, juce::Rectangle<int> logoArea)
{
    // Exactly 128 values are needed because x is placed at i * w / 127, the view's own spacing.
    ASSERT_EQ (values.size(), 128u);
    const int w = image.getWidth(), h = image.getHeight();
    int checked = 0;
    // Every third point is checked; e.g. with w = 600, i = 126 gives x = round(595.3) = 595.
    // Points within 4 px of the logo, or within 8 px of the baseline where the potential is drawn,
    // are skipped.
    for (int i = 0; i < 128; i += 3)
    {
        const int x = juce::jmin (w - 1, juce::roundToInt (i * w / 127.0));
        const int y = juce::roundToInt (curveY (values[(size_t) i], h));
        if (y < 0 || y >= h || logoArea.expanded (4).contains (x, y) || std::abs (y - curveY (0.0f, h)) < 8.0f)
            continue;
        ++checked;
        EXPECT_TRUE (isWaveColour (image.getPixelAt (x, y))) << "point " << i << " at " << x << "," << y << ": "
                                                             << image.getPixelAt (x, y).toDisplayString (true);
    }
    // Stops a curve that hides under the logo or hugs the baseline from passing with almost
    // nothing checked.
    EXPECT_GT (checked, 5);
}

// Turns complex samples into the real values the view plots, using the same function the chosen
// sample type selects.
std::vector<float> throughSampleFunction (const std::vector<std::complex<float>>& wave, int sampleType)
{
    auto f = getSampleFunction (sampleType);
    std::vector<float> result;
    for (auto z : wave)
        result.push_back (f (z));
    return result;
}

struct PreparedProcessor
{
    PreparedProcessor()
    {
        // Zero inputs and two outputs, matching the two-channel buffers processBlock hands in.
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }
    ~PreparedProcessor() { processor.releaseResources(); }

    MorvaneAudioProcessor processor;
};
} // namespace

TEST (WaveTableComponent, CurvePathPointsSitOnTheGridAndTheBaseline)
{
    // 127 wide with 128 values: one pixel per step, every point on a whole x.
    std::vector<float> values (128);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin ((float) i * 0.1f) * 1.5f;

    // Height 200 makes y = 234.8 * 0.5 - v * 70 = 117.4 - 70 v, and width 127 over 127 steps puts
    // point i at x = i.
    const auto path = makeCurvePath ({ 0, 0, 127, 200 }, values);
    juce::Path::Iterator it (path);
    int index = 0;
    while (it.next())
    {
        EXPECT_EQ (it.elementType, index == 0 ? juce::Path::Iterator::startNewSubPath : juce::Path::Iterator::lineTo);
        EXPECT_EQ (it.x1, (float) index);
        EXPECT_NEAR (it.y1, 117.4f - values[(size_t) index] * 70.0f, 1.0e-4f);
        ++index;
    }
    EXPECT_EQ (index, 128);

    // Values 1 and -1 land at 0.237 H and 0.937 H; the last point lies on the right edge.
    const auto ends = makeCurvePath ({ 0, 0, 300, 1000 }, { 1.0f, 0.0f, -1.0f });
    // Step is width / (count - 1), so the middle of three points sits at 300 / 2 = 150, and 0 maps
    // to 0.587 * 1000 = 587.
    juce::Path::Iterator e (ends);
    ASSERT_TRUE (e.next());
    EXPECT_FLOAT_EQ (e.y1, 237.0f);
    ASSERT_TRUE (e.next());
    EXPECT_FLOAT_EQ (e.x1, 150.0f);
    EXPECT_FLOAT_EQ (e.y1, 587.0f);
    ASSERT_TRUE (e.next());
    EXPECT_FLOAT_EQ (e.x1, 300.0f);
    EXPECT_FLOAT_EQ (e.y1, 937.0f);
    EXPECT_FALSE (e.next());

    // One value: a start point at x = 0 (not NaN), nothing else.
    const auto single = makeCurvePath ({ 0, 0, 100, 100 }, { 0.5f });
    juce::Path::Iterator s (single);
    ASSERT_TRUE (s.next());
    EXPECT_EQ (s.x1, 0.0f);
    // 0.587 * 100 - 0.5 * 35 = 58.7 - 17.5 = 41.2.
    EXPECT_FLOAT_EQ (s.y1, 41.2f);
    EXPECT_FALSE (s.next());

    EXPECT_TRUE (makeCurvePath ({ 0, 0, 100, 100 }, {}).isEmpty());
}

TEST (WaveTableComponent, DrawCurveStrokesAZeroLineAtTheBaselineAndNothingForTooFewValues)
{
    PreparedProcessor p;
    WaveTableComponent view (p.processor);
    const juce::ColourGradient red (juce::Colours::red, 0.0f, 0.0f, juce::Colours::red, 0.0f, 100.0f, false);

    struct Case
    {
        size_t count;
        bool drawsSomething;
    };
    // Two values are the fewest that make a line; one or none must leave the image untouched.
    for (auto c : { Case { 128, true }, Case { 2, true }, Case { 1, false }, Case { 0, false } })
    {
        SCOPED_TRACE (c.count);
        // Cleared to transparent, so any pixel with alpha above zero was painted by drawCurve.
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        {
            juce::Graphics g (image);
            view.drawCurve (g, image.getBounds(), std::vector<float> (c.count, 0.0f), red);
        }

        int painted = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_EQ (painted > 0, c.drawsSomething);

        if (! c.drawsSomething)
            continue;

        // A 5 px stroke centred on y = 58.7 across the whole width.
        for (int x : { 0, 37, 100, 199 })
        {
            // A 5 px stroke around 58.7 spans 56.2 to 61.2, so rows 57 to 60 are fully covered
            // while rows 54 and 63 stay empty.
            for (int y = 57; y <= 60; ++y)
                EXPECT_GE (image.getPixelAt (x, y).getAlpha(), 250) << x << "," << y;
            EXPECT_EQ (image.getPixelAt (x, 54).getAlpha(), 0) << x;
            EXPECT_EQ (image.getPixelAt (x, 63).getAlpha(), 0) << x;
        }
    }
}

TEST (WaveTableComponent, TimerLogoAndLayout)
{
    PreparedProcessor p;
    WaveTableComponent view (p.processor);

    EXPECT_TRUE (view.isTimerRunning());
    // 33 ms gives about 30 repaints per second.
    EXPECT_EQ (view.getTimerInterval(), 33);
    EXPECT_EQ (view.logo.getParentComponent(), &view);
    EXPECT_TRUE (view.logo.isVisible());
    EXPECT_EQ (view.logo.getImage().getWidth(), 3067);
    EXPECT_EQ (view.logo.getImage().getHeight(), 778);
    EXPECT_EQ (view.logo.getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::xLeft));

    struct Case
    {
        int w, h;
        juce::Rectangle<int> logo;
    };
    // The logo box always spans the full width while its offset and height scale with the view (16
    // of 400 and 28 of 700 are both 4 % of the height); the tiny 69 x 24 case rounds the offsets
    // down to zero.
    for (auto c : { Case { 850, 400, { 12, 16, 850, 57 } }, Case { 69, 24, { 0, 0, 69, 3 } },
                    Case { 1400, 700, { 20, 28, 1400, 100 } } })
    {
        view.setSize (c.w, c.h);
        EXPECT_EQ (view.logo.getBounds(), c.logo);
    }
}

TEST (WaveTableComponent, PreviewWithoutAKeyThenLiveWaveWhileAKeyIsHeldThenPreviewAgain)
{
    PreparedProcessor p;
    auto& processor = p.processor;
    setParameterValue (processor, paramid::waveType, 0.0f);   // Gaussian: spreads and turns as it runs
    setParameterValue (processor, paramid::sampleType, 0.0f); // Real Value
    setParameterValue (processor, paramid::preStartSimulatedSec, 20.0f);
    setParameterValue (processor, paramid::release, 0.001f);
    // The engine only takes up the new settings during a block, so one block runs before the view
    // is built.
    processBlock (processor);

    WaveTableComponent view (processor);
    view.setSize (600, 300);
    // Narrowed to the width the 3067 x 778 image fills at the box height, since the image sits at
    // the left and the rest of the box is bare background.
    const auto logoArea = view.logo.getBounds().withWidth (juce::roundToInt (view.logo.getHeight() * 3067.0 / 778.0));

    // No key: background at free spots, a flat zero potential at 0.587 H, the preview of the shape.
    ASSERT_FALSE (processor.engine->hasDisplayVoice());
    auto preview = render (view);
    saveSnapshot (preview, "waveview-preview.png");

    // Spots away from the curve, the potential and the logo, so only the background can be there.
    for (auto [x, y] : { std::pair { 599, 0 }, { 599, 299 }, { 300, 2 }, { 5, 299 } })
        EXPECT_EQ (preview.getPixelAt (x, y), background) << x << "," << y;

    const auto previewValues = throughSampleFunction (generateShape (0, 0.0f, 0.0f), 0);
    expectWaveDrawn (preview, previewValues, logoArea);

    // round(300 * 0.587) = round(176.1) = 176.
    const int baselineRow = juce::roundToInt (curveY (0.0f, 300));
    int potentialColumns = 0;
    for (int i = 0; i < 128; i += 2)
    {
        if (std::abs (previewValues[(size_t) i]) < 0.2f)
            continue; // the wave crosses the baseline here and is drawn over the potential
        const int x = juce::jmin (599, juce::roundToInt (i * 600 / 127.0));
        ++potentialColumns;
        EXPECT_TRUE (isPotentialColour (preview.getPixelAt (x, baselineRow))) << x;
        // Six rows above and below must be background, so the potential shows as a thin flat line,
        // not a band.
        EXPECT_EQ (preview.getPixelAt (x, baselineRow - 6), background) << x;
        EXPECT_EQ (preview.getPixelAt (x, baselineRow + 6), background) << x;
    }
    EXPECT_GT (potentialColumns, 8);

    // A held key: the engine's copy of the display voice's evolved table, not the preview.
    processBlock (processor, noteOn (60));
    // The extra block after the note-on lets the voice run so the engine holds a display voice.
    processBlock (processor);
    ASSERT_TRUE (processor.engine->hasDisplayVoice());
    auto live = render (view);
    saveSnapshot (live, "waveview-live.png");

    const auto liveValues = throughSampleFunction (processor.engine->getDisplayedWave(), 0);
    ASSERT_EQ (liveValues.size(), 128u);
    float largestDifference = 0.0f;
    for (size_t i = 0; i < 128; ++i)
        largestDifference = std::max (largestDifference, std::abs (liveValues[i] - previewValues[i]));
    // Without a clear difference somewhere, the live check below could not tell the live wave from
    // the preview.
    EXPECT_GT (largestDifference, 0.1f);
    expectWaveDrawn (live, liveValues, logoArea);

    // Key up: once the short release has run out the view goes back to the preview.
    processBlock (processor, noteOff (60));
    // Four more blocks (2048 samples, about 46 ms at 44100 Hz) for the very short release to
    // finish and the display voice to go.
    for (int i = 0; i < 4; ++i)
        processBlock (processor);
    ASSERT_FALSE (processor.engine->hasDisplayVoice());
    expectWaveDrawn (render (view), previewValues, logoArea);
}

TEST (WaveTableComponent, PreviewFollowsTheWaveParametersAfterTheNextBlock)
{
    PreparedProcessor p;
    auto& processor = p.processor;
    WaveTableComponent view (processor);
    view.setSize (500, 250);
    const auto logoArea = view.logo.getBounds().withWidth (juce::roundToInt (view.logo.getHeight() * 3067.0 / 778.0));

    struct Case
    {
        int shape;
        float shift, scale;
        int sampleType;
    };
    for (auto c : { Case { 0, 0.3f, -0.2f, 2 }, Case { 2, 0.0f, 0.5f, 0 }, Case { 5, -0.4f, 0.0f, 0 },
                    Case { 1, 0.25f, 0.0f, 2 } })
    {
        SCOPED_TRACE (c.shape);
        setParameterValue (processor, paramid::waveType, (float) c.shape);
        setParameterValue (processor, paramid::waveShift, c.shift);
        setParameterValue (processor, paramid::waveScale, c.scale);
        setParameterValue (processor, paramid::sampleType, (float) c.sampleType);
        processBlock (processor);

        // Expected values come from the settings the engine actually took up, after each value
        // went through its parameter's range conversion.
        const auto display = processor.engine->getDisplaySettings();
        const auto expected = throughSampleFunction (generateShape ((size_t) display.waveType, display.waveShift, display.waveScale),
                                                     c.sampleType);
        expectWaveDrawn (render (view), expected, logoArea);
    }
}

TEST (WaveTableComponent, HeldWaveStaysStillWithoutTheSimulationAndShowsTheTransformInFftMode)
{
    PreparedProcessor p;
    auto& processor = p.processor;
    // With the simulation off the held wave should not evolve, so any change between frames would
    // come from elsewhere.
    setParameterValue (processor, paramid::schroedinger, 0.0f);
    setParameterValue (processor, paramid::fft, 1.0f);
    setParameterValue (processor, paramid::waveType, 6.0f);   // Square: a broad spectrum that stays in view
    setParameterValue (processor, paramid::sampleType, 0.0f); // Real Value
    processBlock (processor);

    WaveTableComponent view (processor);
    view.setSize (500, 250);
    const auto logoArea = view.logo.getBounds().withWidth (juce::roundToInt (view.logo.getHeight() * 3067.0 / 778.0));

    // The preview is always the untransformed shape.
    expectWaveDrawn (render (view), throughSampleFunction (generateShape (6, 0.0f, 0.0f), 0), logoArea);

    processBlock (processor, noteOn (64));
    processBlock (processor);
    ASSERT_TRUE (processor.engine->hasDisplayVoice());
    const auto first = render (view);
    // In FFT mode the held view shows the transform of the shape, while the preview above stays
    // untransformed.
    expectWaveDrawn (first, throughSampleFunction (fft (generateShape (6, 0.0f, 0.0f), true), 0), logoArea);

    // Eight more blocks, then every third pixel must match the first frame exactly.
    for (int i = 0; i < 8; ++i)
        processBlock (processor);
    const auto later = render (view);
    for (int y = 0; y < later.getHeight(); y += 3)
        for (int x = 0; x < later.getWidth(); x += 3)
            ASSERT_EQ (later.getPixelAt (x, y), first.getPixelAt (x, y)) << x << "," << y;
}
