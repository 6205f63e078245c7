#include "WaveTableComponent.h"

#include <BinaryData.h>

#include "PluginProcessor.h"
#include "SampleFunctions.h"
#include "SynthEngine.h"
#include "VectorToolkit.h"
#include "WaveShapes.h"

namespace
{
constexpr int repaintPeriodMs = 33;

const juce::Colour backgroundColour { 0xff141010 };
const juce::Colour potentialHighColour { 0xff43f7b9 };
const juce::Colour potentialLowColour { 0xff4618d8 };
const juce::Colour potentialMidColour { 0xff00d1bb };
const juce::Colour waveHighColour { 0xfff7bd2a };
const juce::Colour waveLowColour { 0xffff3747 };
const juce::Colour waveMidColour { 0xffff7738 };

// Both gradients run from a little right of the middle, a quarter down, to a little left of the
// middle on the bottom edge, so a curve's colour follows mainly its height.
juce::ColourGradient makeCurveGradient (float width, float height, juce::Colour high, juce::Colour low,
                                        double midProportion, juce::Colour mid)
{
    juce::ColourGradient gradient (high, 0.55f * width, 0.25f * height, low, 0.45f * width, height, false);
    gradient.addColour (midProportion, mid);
    return gradient;
}
} // namespace

WaveTableComponent::WaveTableComponent (MorvaneAudioProcessor& p)
    : processor (p),
      logo (juce::String())
{
    startTimer (repaintPeriodMs);

    // Decoded per view rather than through the image cache: the logo is large and shown only here.
    logo.setImage (juce::ImageFileFormat::loadFrom (BinaryData::logo_png, (size_t) BinaryData::logo_pngSize),
                   juce::RectanglePlacement::xLeft);
    addAndMakeVisible (logo);
}

WaveTableComponent::~WaveTableComponent() = default;

void WaveTableComponent::timerCallback()
{
    repaint();
}

void WaveTableComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The box reaches past the right edge on purpose: the logo is fitted to its height and drawn
    // from its left edge, so it ends up near the top left corner.
    logo.setBounds (w / 70, h / 25, w, h / 7);
}

void WaveTableComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (backgroundColour);

    auto& engine = *processor.engine;
    const auto display = engine.getDisplaySettings();

    drawCurve (g, getLocalBounds(), display.potential,
               makeCurveGradient (w, h, potentialHighColour, potentialLowColour, 0.4, potentialMidColour));

    const auto waveGradient = makeCurveGradient (w, h, waveHighColour, waveLowColour, 0.5, waveMidColour);

    // The display voice may vanish between these two calls; an empty wave then simply draws nothing.
    const auto wave = engine.hasDisplayVoice()
                          ? engine.getDisplayedWave()
                          : generateShape ((std::size_t) display.waveType, display.waveShift, display.waveScale);

    const std::function<float (std::complex<float>)> toSample = getSampleFunction (display.sampleType);
    drawCurve (g, getLocalBounds(), mapVector (wave, toSample), waveGradient);
}

juce::Path makeCurvePath (juce::Rectangle<int> bounds, const std::vector<float>& values)
{
    juce::Path path;
    const auto n = values.size();
    if (n == 0)
        return path;

    // A single value has no width to spread over; a step of 0 puts it at x = 0 instead of the NaN
    // that 0 * (W / 0) would give.
    const double step = n > 1 ? (double) bounds.getWidth() / (double) (n - 1) : 0.0;
    const double baseline = (double) bounds.getHeight() * 1.174 * 0.5;
    const double amplitude = (double) bounds.getHeight() * 0.7 * 0.5;

    const auto pointAt = [&] (std::size_t i)
    {
        return juce::Point<float> ((float) ((double) i * step), (float) (baseline - (double) values[i] * amplitude));
    };

    path.startNewSubPath (pointAt (0));
    for (std::size_t i = 1; i < n; ++i)
        path.lineTo (pointAt (i));

    return path;
}

void WaveTableComponent::drawCurve (juce::Graphics& g, juce::Rectangle<int> bounds, std::vector<float> values,
                                    juce::ColourGradient gradient)
{
    if (values.empty())
        return;

    g.setGradientFill (gradient);
    g.strokePath (makeCurvePath (bounds, values),
                  juce::PathStrokeType (5.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded));
}
