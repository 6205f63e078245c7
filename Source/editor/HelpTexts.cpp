#include "PluginEditor.h"

namespace
{
const char* const linkButtonHelpTexts[] = {
    "Check for updates",
    "Open website for info and examples",
    "Donate to support us!",
};

// One text per row, in control order; a row's icon and its control share it.
const char* const rowHelpTexts[numEditorControls] = {
    "Wave Shape",
    "Wave x-Position",
    "Wave Stretch",
    "Simulation speed",
    "Skip into simulation on start (requires more CPU)",
    "Simulation accuracy (requires more CPU)",
    "How to sonify the complex valued simulation",
    "Potential 1 Shape",
    "Potential 1 x-Position",
    "Potential 1 Stretch",
    "Potential 1 Height",
    "Potential 2 Shape",
    "Potential 2 x-Position",
    "Potential 2 Stretch",
    "Potential 2 Height",
    "Attack time",
    "Decay time",
    "Sustain level",
    "Release time",
    "Low-pass Filter Frequency",
    "Low-pass Filter Resonance",
    "Filter Envelope amount",
    "Number of Voices",
    "Portamento time (must set Number of Voices to 1)",
    "Stereo amount",
    "Reverb amount",
    "Volume",
};

// Stored as UTF-8 bytes: the caption's text has an o with diaeresis (U+00F6).
const char* const sectionHelpTexts[] = {
    "Initial wave of the simulation",
    "Simulation governed by Schr\xc3\xb6" "dinger's Equation",
    "Potential influences how the simulation behaves",
    "ADSR Envelope for Volume and Filter",
    "Low-Pass Filter (24db/Oct Ladder style)",
    "Audio Output settings",
};

juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

void MorvaneAudioProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    const auto* source = event.eventComponent;

    for (size_t i = 0; i < linkButtons.size(); ++i)
        if (source == linkButtons[i])
            return showHelpText (fromUtf8 (linkButtonHelpTexts[i]));

    // The 27 controls are the three control groups one after another, in row order.
    for (size_t row = 0; row < icons.size(); ++row)
    {
        const auto* control = row < 7    ? waveControls[row]
                              : row < 15 ? potentialControls[row - 7]
                                         : generalControls[row - 15];

        if (source == &icons[row] || source == control)
            return showHelpText (fromUtf8 (rowHelpTexts[row]));
    }

    for (size_t i = 0; i < sectionLabels.size(); ++i)
        if (source == sectionLabels[i])
            return showHelpText (fromUtf8 (sectionHelpTexts[i]));

    // Anything else (the wave view, the window itself) leaves the line as the last exit left it.
}

void MorvaneAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    clearHelpText();
}

void MorvaneAudioProcessorEditor::showHelpText (const juce::String& text)
{
    helpLabel.setText (text, juce::dontSendNotification);
}

void MorvaneAudioProcessorEditor::clearHelpText()
{
    helpLabel.setText ({}, juce::dontSendNotification);
}
