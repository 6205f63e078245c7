#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Every rectangle of the editor window for a given size. The window's layout depends on nothing
// but its width and height, so it is computed here as a plain function that resized() applies and
// the tests can check without building a window.
struct EditorLayoutBounds
{
    static constexpr int numRows = 27;

    juce::Rectangle<int> versionButton, websiteButton, donateButton, helpLabel, waveView;
    juce::Rectangle<int> waveSettingsLabel, simulationSettingsLabel, potentialSettingsLabel,
        envelopeSettingsLabel, filterSettingsLabel, generalSettingsLabel;

    // Indexed by control row: 0-6 wave and simulation, 7-14 potential, 15-26 envelope, filter and
    // general, the order of the editor's icons.
    std::array<juce::Rectangle<int>, numRows> icons, controls;
};

EditorLayoutBounds computeEditorLayout (int width, int height);
