#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class MorvaneAudioProcessor;

// A horizontal slider with its value box on the right, bound to one parameter of the processor's
// tree for as long as the slider lives. An ID the tree does not hold leaves it unbound.
class CustomSlider : public juce::Slider
{
public:
    CustomSlider (MorvaneAudioProcessor& processor, juce::String parameterID, juce::String valueSuffix);
    ~CustomSlider() override;

    void resized() override;

    std::unique_ptr<juce::SliderParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};

// A drop-down list of a choice parameter's names (item ID = choice index + 1), bound to that
// parameter. An ID the tree does not hold leaves it unbound and without a selection.
class CustomComboBox : public juce::ComboBox
{
public:
    CustomComboBox (MorvaneAudioProcessor& processor, juce::String parameterID, juce::StringArray choices);
    ~CustomComboBox() override;

    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomComboBox)
};

// A label drawn in one of the embedded Inter fonts (kind 1: Medium, anything else: Light), at a
// height that follows the label's own height.
class CustomLabel : public juce::Label
{
public:
    CustomLabel (juce::String text, int fontKind);
    ~CustomLabel() override;

    void resized() override;

    int fontKind = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLabel)
};

// A fresh typeface over the embedded bytes of Inter Medium (kind 1) or Inter Light (any other kind).
juce::Typeface::Ptr makeLabelTypeface (int fontKind);
