#include "CustomControls.h"

#include <BinaryData.h>

#include "PluginProcessor.h"

CustomSlider::CustomSlider (MorvaneAudioProcessor& processor, juce::String parameterID, juce::String valueSuffix)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)
{
    if (auto* parameter = processor.apvts.getParameter (parameterID))
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, processor.apvts.undoManager);

    setTextValueSuffix (valueSuffix);
    setHelpText (parameterID);
}

CustomSlider::~CustomSlider()
{
    // The attachment listens to this slider, so it has to go before the slider does.
    attachment.reset();
}

void CustomSlider::resized()
{
    juce::Slider::resized();

    // Changing the style lays the slider out again and so calls resized once more; that nested call
    // finds the style unchanged and stops.
    setTextBoxStyle (juce::Slider::TextBoxRight, false, getWidth() / 4, getHeight());
}

CustomComboBox::CustomComboBox (MorvaneAudioProcessor& processor, juce::String parameterID, juce::StringArray choices)
    : juce::ComboBox (juce::String())
{
    auto* parameter = processor.apvts.getParameter (parameterID);

    // Made while the box is still empty, so the attachment's own first update selects nothing;
    // the explicit selection below is what the box shows at first.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *this, processor.apvts.undoManager);

    addItemList (choices, 1);

    if (parameter != nullptr)
    {
        const float index = processor.apvts.getRawParameterValue (parameterID)->load();
        setSelectedId ((int) (index + 1.0f), juce::sendNotificationAsync);
    }
}

CustomComboBox::~CustomComboBox()
{
    attachment.reset();
}

CustomLabel::CustomLabel (juce::String text, int kind)
    : juce::Label (text, text),
      fontKind (kind)
{
}

CustomLabel::~CustomLabel() = default;

void CustomLabel::resized()
{
    juce::Label::resized();

    auto typeface = makeLabelTypeface (fontKind);
    // The framework clamps the height to 0.1 .. 10000, so a label 5 px high or less gets 0.1.
#if JUCE_MAJOR_VERSION >= 8
    juce::Font labelFont { juce::FontOptions (typeface) };
#else
    juce::Font labelFont (typeface);
#endif
    labelFont.setHeight ((float) getHeight() - 5.0f);
    setFont (labelFont);
}

juce::Typeface::Ptr makeLabelTypeface (int fontKind)
{
    // Created anew at every call: a typeface kept in a static would outlive the framework's
    // shutdown and be reported as a leak.
    if (fontKind == 1)
        return juce::Typeface::createSystemTypefaceFor (BinaryData::InterMedium_ttf, (size_t) BinaryData::InterMedium_ttfSize);

    return juce::Typeface::createSystemTypefaceFor (BinaryData::InterLight_ttf, (size_t) BinaryData::InterLight_ttfSize);
}
