#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "CustomControls.h"
#include "PluginProcessor.h"
#include "WaveTableComponent.h"

// Colours of the window that are not part of a look-and-feel's scheme.
namespace editorcolours
{
inline constexpr juce::uint32 widgetColour = 0xff4c3f50;
inline constexpr juce::uint32 helpTextColour = 0xffd6d0df;
inline constexpr juce::uint32 waveHighlightColour = 0xffff7738;
inline constexpr juce::uint32 potentialHighlightColour = 0xff00d1bb;
inline constexpr juce::uint32 generalHighlightColour = 0xff00cc48;
} // namespace editorcolours

inline constexpr int numEditorControls = 27;

// The plug-in window: the wave view on top, three columns of parameter rows (icon + control) with
// their captions, and a bottom bar with the help line and the three link buttons.
//
// Members are declared in the order they must be built; the groups at the end point into the
// members above them and are declared last so that they are filled after everything they name.
class MorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MorvaneAudioProcessorEditor (MorvaneAudioProcessor& processor);
    ~MorvaneAudioProcessorEditor() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Tests inspect the members through this (defined only in the test code).
    friend struct EditorInspector;

    void showHelpText (const juce::String& text);
    void clearHelpText();

    MorvaneAudioProcessor& audioProcessor;

    std::unique_ptr<juce::LookAndFeel_V4> waveLookAndFeel;
    std::unique_ptr<juce::LookAndFeel_V4> potentialLookAndFeel;
    std::unique_ptr<juce::LookAndFeel_V4> generalLookAndFeel;

    WaveTableComponent waveView;

    CustomComboBox waveTypeBox;
    CustomSlider waveShiftSlider;
    CustomSlider waveScaleSlider;
    CustomSlider simulationSpeedSlider;
    CustomSlider preStartSlider;
    CustomSlider timestepsSlider;
    CustomComboBox sampleTypeBox;
    CustomComboBox potentialType1Box;
    CustomSlider potentialShift1Slider;
    CustomSlider potentialScale1Slider;
    CustomSlider potentialAmount1Slider;
    CustomComboBox potentialType2Box;
    CustomSlider potentialShift2Slider;
    CustomSlider potentialScale2Slider;
    CustomSlider potentialAmount2Slider;
    CustomSlider attackSlider;
    CustomSlider decaySlider;
    CustomSlider sustainSlider;
    CustomSlider releaseSlider;
    CustomSlider filterFrequencySlider;
    CustomSlider filterResonanceSlider;
    CustomSlider filterEnvelopeAmountSlider;
    CustomSlider voiceCountSlider;
    CustomSlider portamentoSlider;
    CustomSlider stereoizeSlider;
    CustomSlider reverbMixSlider;
    CustomSlider gainSlider;

    std::array<juce::ImageComponent, numEditorControls> icons;

    CustomLabel waveSettingsLabel;
    CustomLabel simulationSettingsLabel;
    CustomLabel potentialSettingsLabel;
    CustomLabel envelopeSettingsLabel;
    CustomLabel filterSettingsLabel;
    CustomLabel generalSettingsLabel;

    CustomLabel helpLabel;

    juce::ImageButton versionButton;
    juce::ImageButton websiteButton;
    juce::ImageButton donateButton;

    std::vector<juce::Component*> waveControls;
    std::vector<juce::Component*> potentialControls;
    std::vector<juce::Component*> generalControls;
    std::vector<juce::Component*> waveIcons;
    std::vector<juce::Component*> potentialIcons;
    std::vector<juce::Component*> generalIcons;
    std::vector<juce::Component*> sectionLabels;
    std::vector<juce::Component*> linkButtons;
    std::vector<juce::Component*> allComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessorEditor)
};
