#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class MorvaneAudioProcessor;

// The live picture of the potential and the wave at the top left of the editor, repainted about
// thirty times a second. It sees the engine only through copies the engine hands out under its
// display lock (display settings, whether a display voice exists, the display wave).
class WaveTableComponent : public juce::Component,
                           public juce::Timer
{
public:
    explicit WaveTableComponent (MorvaneAudioProcessor& processor);
    ~WaveTableComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Strokes values across the bounds' width: value 0 at 58.7 % of the height from the top, one
    // unit of value 35 % of the height upwards.
    void drawCurve (juce::Graphics& g, juce::Rectangle<int> bounds, std::vector<float> values, juce::ColourGradient gradient);

    MorvaneAudioProcessor& processor;
    juce::ImageComponent logo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveTableComponent)
};

// The polyline drawCurve strokes, one point per value; empty for no values.
juce::Path makeCurvePath (juce::Rectangle<int> bounds, const std::vector<float>& values);
