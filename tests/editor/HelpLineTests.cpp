/*
 * Tests the help line. Hovering any registered component through a FakeHostWindow must put that
 * component's text into the help label, and leaving it must empty the label again. Each test moves
 * the mouse source between chosen points in the window and reads the label back. Expected texts
 * come from two tables: row texts shared by each control and its icon, and hover texts for the six
 * section captions.
 */
#include "EditorTestSupport.h"

namespace
{
// Row texts in control order (the icon and the control of a row share one).
const char* const expectedRowTexts[27] = {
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

// There is one entry per section label, in sectionLabels() order. These are the texts shown on
// hover, not the captions the labels display.
const char* const expectedCaptionTexts[6] = {
    "Initial wave of the simulation",
    "Simulation governed by Schr\xc3\xb6" "dinger's Equation",
    "Potential influences how the simulation behaves",
    "ADSR Envelope for Volume and Filter",
    "Low-Pass Filter (24db/Oct Ladder style)",
    "Audio Output settings",
};

// One hover check: the component to point at, the text it must produce (empty for the wave view),
// and a name for the failure trace.
struct HoverCase
{
    juce::Component* component;
    juce::String expected;
    juce::String what;
};

class HelpLineTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        window = std::make_unique<FakeHostWindow> (*editor);
    }

    void TearDown() override
    {
        window.reset();
        EditorFixture::TearDown();
    }

    // Every registered component with the text its hover must show, in allComponents order.
    std::vector<HoverCase> everyRegisteredComponent() const
    {
        std::vector<HoverCase> cases;
        // The wave view comes first with an empty expectation, because hovering it adds no text.
        cases.push_back ({ &inspector->waveView(), {}, "waveView" });

        const auto controls = inspector->controls();
        for (size_t i = 0; i < controls.size(); ++i)
            cases.push_back ({ controls[i], juce::String (juce::CharPointer_UTF8 (expectedRowTexts[i])),
                               "control " + juce::String ((int) i) });
        for (size_t i = 0; i < controls.size(); ++i)
            cases.push_back ({ &inspector->icon (i), juce::String (juce::CharPointer_UTF8 (expectedRowTexts[i])),
                               "icon " + juce::String ((int) i) });

        const auto labels = inspector->sectionLabels();
        // Caption cases are traced under the label's visible caption.
        for (size_t i = 0; i < labels.size(); ++i)
            cases.push_back ({ labels[i], juce::String (juce::CharPointer_UTF8 (expectedCaptionTexts[i])),
                               labels[i]->getText() });

        cases.push_back ({ &inspector->versionButton(), "Check for updates", "versionButton" });
        cases.push_back ({ &inspector->websiteButton(), "Open website for info and examples", "websiteButton" });
        cases.push_back ({ &inspector->donateButton(), "Donate to support us!", "donateButton" });
        return cases;
    }

    // A point over the component itself and none of its inner children.
    static juce::Point<int> bareSpotOf (juce::Component& c)
    {
        // Scans row by row from the top-left and returns the first pixel where hit testing lands
        // on the component itself rather than on a child. Adding getPosition converts to the
        // parent's coordinates, which for direct children of the editor are also the window's.
        for (int y = 0; y < c.getHeight(); ++y)
            for (int x = 0; x < c.getWidth(); ++x)
                if (c.getComponentAt (x, y) == &c)
                    return c.getPosition() + juce::Point<int> (x, y);
        // This fails the test without stopping it and falls back to the centre, so the following
        // ASSERT reports what the pointer actually hit.
        ADD_FAILURE() << "no bare spot on " << c.getName();
        return centreOf (c);
    }

    juce::String helpText() const { return inspector->helpLabel().getText(); }

    // A spot of the window background: the empty strip right of the version button.
    juce::Point<int> backgroundSpot() const { return { 840, 626 }; }

    std::unique_ptr<FakeHostWindow> window;
};
} // namespace

TEST_F (HelpLineTest, EveryRegisteredComponentShowsItsTextOnHoverAndClearsOnExit)
{
    // Every exit check relies on this: the background spot hits the editor itself, so moving there
    // leaves every registered component.
    ASSERT_EQ (editor->getComponentAt (backgroundSpot()), editor.get());

    const auto cases = everyRegisteredComponent();
    // 1 wave view + 27 controls + 27 icons + 6 captions + 3 link buttons = 64, the same count as
    // the editor's allComponents.
    ASSERT_EQ (cases.size(), 64u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what.toStdString());

        window->peer().moveMouseTo (bareSpotOf (*c.component));
        // This confirms the spot really hits the component, so a covered component fails here
        // rather than as a confusing text mismatch. Being an ASSERT, it ends the whole loop at the
        // first such case.
        ASSERT_EQ (editor->getComponentAt (bareSpotOf (*c.component)), c.component);
        EXPECT_EQ (helpText(), c.expected);

        // Returning to the background between cases makes each case start from an empty line, so a
        // stale text cannot pass the next check.
        window->peer().moveMouseTo (backgroundSpot());
        EXPECT_TRUE (helpText().isEmpty());
    }
}

TEST_F (HelpLineTest, MovingDirectlyBetweenComponentsReplacesTheText)
{
    const auto controls = inspector->controls();

    window->peer().moveMouseTo (bareSpotOf (*controls[26]));
    EXPECT_EQ (helpText(), "Volume");
    // Control 26 and icon 26 share one text, so the line still reads Volume after leaving one and
    // entering the other.
    window->peer().moveMouseTo (bareSpotOf (inspector->icon (26)));
    EXPECT_EQ (helpText(), "Volume");
    window->peer().moveMouseTo (bareSpotOf (inspector->icon (22)));
    EXPECT_EQ (helpText(), "Number of Voices");
    window->peer().moveMouseTo (bareSpotOf (*inspector->sectionLabels()[4]));
    EXPECT_EQ (helpText(), "Low-Pass Filter (24db/Oct Ladder style)");
    window->peer().moveMouseTo (bareSpotOf (inspector->donateButton()));
    EXPECT_EQ (helpText(), "Donate to support us!");

    // Onto the wave view: the exit clears the line and the view adds nothing.
    window->peer().moveMouseTo (bareSpotOf (inspector->waveView()));
    EXPECT_TRUE (helpText().isEmpty());
}

TEST_F (HelpLineTest, InnerPartsOfAControlShowNoText)
{
    // Row 19 is the filter-frequency slider. Its first child is taken as the value box, which must
    // be visible and have some width for the pointer to reach it.
    auto* slider = dynamic_cast<juce::Slider*> (inspector->controls()[19]);
    ASSERT_NE (slider, nullptr);
    ASSERT_GT (slider->getNumChildComponents(), 0);
    auto* valueBox = slider->getChildComponent (0);
    ASSERT_TRUE (valueBox->isVisible());
    ASSERT_GT (valueBox->getWidth(), 0);

    window->peer().moveMouseTo (bareSpotOf (*slider));
    EXPECT_EQ (helpText(), "Low-pass Filter Frequency");

    // Onto the value box: the slider hears an exit, the box is not registered.
    const auto boxCentre = slider->getPosition() + valueBox->getBounds().getCentre();
    ASSERT_EQ (editor->getComponentAt (boxCentre), valueBox);
    window->peer().moveMouseTo (boxCentre);
    EXPECT_TRUE (helpText().isEmpty());

    // Back onto the slider's own area.
    window->peer().moveMouseTo (bareSpotOf (*slider));
    EXPECT_EQ (helpText(), "Low-pass Filter Frequency");

    // The text field inside a combo box behaves the same.
    auto* box = inspector->controls()[0];
    ASSERT_GT (box->getNumChildComponents(), 0);
    const auto fieldCentre = box->getPosition() + box->getChildComponent (0)->getBounds().getCentre();
    window->peer().moveMouseTo (bareSpotOf (*box));
    EXPECT_EQ (helpText(), "Wave Shape");
    // This part runs only when the text field is what is actually hit at its centre. Otherwise the
    // combo box takes that point and the check is skipped.
    if (editor->getComponentAt (fieldCentre) == box->getChildComponent (0))
    {
        window->peer().moveMouseTo (fieldCentre);
        EXPECT_TRUE (helpText().isEmpty());
    }
}

TEST_F (HelpLineTest, SimulationCaptionTextHoldsOneUmlautCharacter)
{
    window->peer().moveMouseTo (bareSpotOf (*inspector->sectionLabels()[1]));
    const auto text = helpText();

    // The escaped bytes form a single code point, so the text has 45 characters: 27 before it
    // (indices 0 to 26), the character at 27, and 17 after. Counted as bytes it would be 46.
    EXPECT_EQ (text.length(), 45);
    EXPECT_EQ (text.indexOfChar ((juce::juce_wchar) 0x00f6), 27);
    EXPECT_EQ (std::string (text.toRawUTF8()), std::string ("Simulation governed by Schr\xc3\xb6" "dinger's Equation"));
}

TEST_F (HelpLineTest, HelpLineStartsEmptyAndNeverNotifiesListeners)
{
    EXPECT_TRUE (helpText().isEmpty());

    // Counts every text-change notification the help label sends.
    struct CountingListener : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++changes; }
        int changes = 0;
    } listener;

    inspector->helpLabel().addListener (&listener);
    window->peer().moveMouseTo (bareSpotOf (*inspector->controls()[0]));
    window->peer().moveMouseTo (backgroundSpot());
    // The listener is removed before the local object goes out of scope, so the label keeps no
    // pointer to it.
    inspector->helpLabel().removeListener (&listener);

    EXPECT_EQ (listener.changes, 0);
}
