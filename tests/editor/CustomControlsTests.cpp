#include <gtest/gtest.h>

#include "CustomControls.h"
#include "ParameterLayout.h"
#include "PluginProcessor.h"

#include <map>

#if ! JUCE_MODAL_LOOPS_PERMITTED
// The framework's internal one-message step; JUCE 8 moved it into its detail namespace.
namespace juce
{
#if JUCE_MAJOR_VERSION >= 8
namespace detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
using detail::dispatchNextMessageOnSystemQueue;
#else
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#endif
} // namespace juce
#endif

namespace
{
// Every parameter's normalised value by ID, to show that a control touched none of them.
std::map<juce::String, float> parameterSnapshot (MorvaneAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            values[withId->paramID] = p->getValue();
    return values;
}

void setParameterValue (MorvaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Delivers the messages posted so far (asynchronous notifications, attachment updates).
void pumpMessages()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
#else
    // Without modal loops the framework offers no public way to run the queue for a while; its
    // own one-message step does the same, and the bound keeps a self-reposting message finite.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
#endif
}

struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

// Counts the calls of resized, to see whether a resize lays the slider out a second time.
struct CountingSlider : CustomSlider
{
    using CustomSlider::CustomSlider;
    void resized() override
    {
        ++calls;
        CustomSlider::resized();
    }
    int calls = 0;
};
} // namespace

TEST (CustomSlider, BindsToItsParameterWithSuffixAndHelpText)
{
    MorvaneAudioProcessor processor;
    CustomSlider slider (processor, paramid::filterFrequency, " Hz");

    ASSERT_NE (slider.attachment, nullptr);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (slider.getHelpText(), "Filter Frequency");
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 30.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 20000.0);
    EXPECT_DOUBLE_EQ (slider.getValue(), 20000.0);
    EXPECT_TRUE (slider.getTextFromValue (440.0).endsWith (" Hz"));

    // User to parameter (a drag notifies synchronously).
    slider.setValue (1000.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::filterFrequency), 1000.0f);

    // Host to slider (on the message thread the attachment updates at once or on the next loop).
    setParameterValue (processor, paramid::filterFrequency, 250.0f);
    pumpMessages();
    EXPECT_DOUBLE_EQ (slider.getValue(), 250.0);
}

TEST (CustomSlider, ValueBoxIsAQuarterOfTheWidthAndTheFullHeight)
{
    MorvaneAudioProcessor processor;

    struct Case
    {
        int width, height, boxWidth, boxHeight;
    };
    for (auto c : { Case { 203, 30, 50, 30 }, Case { 400, 12, 100, 12 }, Case { 7, 20, 1, 20 }, Case { 3, 30, 0, 30 },
                    Case { 1, 2, 0, 2 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        CustomSlider slider (processor, paramid::gain, " dB");
        slider.setSize (c.width, c.height);
        EXPECT_EQ (slider.getTextBoxWidth(), c.boxWidth);
        EXPECT_EQ (slider.getTextBoxHeight(), c.boxHeight);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_TRUE (slider.isTextBoxEditable());
    }
}

TEST (CustomSlider, ResizeToTheSameSizeChangesNothing)
{
    MorvaneAudioProcessor processor;
    CountingSlider slider (processor, paramid::attack, " s");

    slider.setSize (203, 30);
    // The first size changes the text-box style, which lays the slider out once more.
    EXPECT_EQ (slider.calls, 2);

    slider.calls = 0;
    slider.resized();
    EXPECT_EQ (slider.calls, 1);
    EXPECT_EQ (slider.getTextBoxWidth(), 50);

    slider.setSize (203, 30);
    EXPECT_EQ (slider.calls, 1);

    slider.setSize (403, 30);
    EXPECT_EQ (slider.getTextBoxWidth(), 100);
}

TEST (CustomSlider, UnknownIdLeavesItUnboundAndTouchesNoParameter)
{
    MorvaneAudioProcessor processor;
    const auto before = parameterSnapshot (processor);

    CustomSlider slider (processor, "No Such Parameter", " x");
    EXPECT_EQ (slider.attachment, nullptr);
    EXPECT_EQ (slider.getHelpText(), "No Such Parameter");
    // The framework's default range.
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 10.0);

    slider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 7.0);
    pumpMessages();
    EXPECT_EQ (parameterSnapshot (processor), before);
}

TEST (CustomComboBox, ShowsTheCurrentChoiceAtOnceAndTellsListenersLater)
{
    MorvaneAudioProcessor processor;
    setParameterValue (processor, paramid::waveType, 3.0f);

    CustomComboBox box (processor, paramid::waveType, shapeNames);
    ChangeCounter counter;
    box.addListener (&counter);

    ASSERT_NE (box.attachment, nullptr);
    EXPECT_EQ (box.getNumItems(), 7);
    for (int i = 0; i < shapeNames.size(); ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), shapeNames[i]);
    }
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (box.getText(), "Parabola");
    EXPECT_EQ (counter.changes, 0);

    pumpMessages();
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::waveType), 3.0f);

    // User to parameter, and host to box.
    box.setSelectedId (7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::waveType), 6.0f);

    setParameterValue (processor, paramid::waveType, 1.0f);
    pumpMessages();
    EXPECT_EQ (box.getSelectedId(), 2);

    box.removeListener (&counter);
}

TEST (CustomComboBox, UnknownIdLeavesItUnboundAndTouchesNoParameter)
{
    MorvaneAudioProcessor processor;
    const auto before = parameterSnapshot (processor);

    CustomComboBox box (processor, "No Such Parameter", sampleTypeNames);
    EXPECT_EQ (box.attachment, nullptr);
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getSelectedId(), 0);

    box.setSelectedId (3, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (parameterSnapshot (processor), before);
}

TEST (CustomLabel, FontHeightFollowsTheLabelHeightWithinTheFrameworkLimits)
{
    struct Case
    {
        int height;
        float fontHeight;
    };
    for (auto c : { Case { 25, 20.0f }, Case { 40, 35.0f }, Case { 6, 1.0f }, Case { 5, 0.1f }, Case { 1, 0.1f },
                    Case { 0, 0.1f } })
    {
        SCOPED_TRACE (c.height);
        CustomLabel label ("Wave", 0);
        label.setSize (100, c.height);
        label.resized(); // a zero size is no change for the framework, so call it directly too
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight);
    }
}

TEST (CustomLabel, TextIsNameAndTextAndFontKindPicksTheTypeface)
{
    struct Case
    {
        int kind;
        const char* style;
    };
    for (auto c : { Case { 0, "Light" }, Case { 1, "Medium" }, Case { 2, "Light" }, Case { -1, "Light" } })
    {
        SCOPED_TRACE (c.kind);
        CustomLabel label ("Envelope", c.kind);
        EXPECT_EQ (label.getName(), "Envelope");
        EXPECT_EQ (label.getText(), "Envelope");
        EXPECT_EQ (label.fontKind, c.kind);

        label.setSize (120, 25);
        auto typeface = label.getFont().getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Inter");
        EXPECT_EQ (typeface->getStyle(), c.style);

        auto made = makeLabelTypeface (c.kind);
        EXPECT_EQ (made->getStyle(), c.style);
    }
}
