/*
 * Tests the editor's structure and rendering without mouse input: window size and resize corner,
 * the grouping and child order of its components, look-and-feel and colour schemes per group,
 * parameter attachments, decoded images, close-and-reopen cycles, and rendered snapshots both idle
 * and while a note plays. controlCases ties each of the 27 rows to its parameter ID and value
 * suffix. The binding and reopen tests walk it alongside EditorInspector::controls(). The creation
 * test builds its own processor to go through createEditorIfNeeded as a host would.
 */
#include "EditorTestSupport.h"

#include "EditorLayout.h"
#include "ParameterLayout.h"

#include <set>

namespace
{
class EditorWindowTest : public EditorFixture
{
};

// A null suffix marks a combo box, while an empty string marks a slider with no unit.
struct ControlCase
{
    const char* parameterID;
    const char* suffix; // nullptr for a combo box
};

// The 27 rows in order: the parameter each control serves and its value suffix.
const ControlCase controlCases[27] = {
    { paramid::waveType, nullptr },
    { paramid::waveShift, "" },
    { paramid::waveScale, "" },
    { paramid::simulatedSecPerRealSec, " x" },
    { paramid::preStartSimulatedSec, "" },
    { paramid::timestepsPerSimulatedSec, "" },
    { paramid::sampleType, nullptr },
    { paramid::potentialType1, nullptr },
    { paramid::potentialShift1, "" },
    { paramid::potentialScale1, "" },
    { paramid::potentialAmount1, "" },
    { paramid::potentialType2, nullptr },
    { paramid::potentialShift2, "" },
    { paramid::potentialScale2, "" },
    { paramid::potentialAmount2, "" },
    { paramid::attack, " s" },
    { paramid::decay, " s" },
    { paramid::sustain, "" },
    { paramid::release, " s" },
    { paramid::filterFrequency, " Hz" },
    { paramid::filterResonance, "" },
    { paramid::filterEnvelopeAmount, "" },
    { paramid::numberOfVoices, "" },
    { paramid::portamento, " s" },
    { paramid::stereoize, " %" },
    { paramid::reverbMix, " %" },
    { paramid::gain, " dB" },
};

// Joins the groups end to end in the order given, keeping duplicates, to build the expected
// allComponents sequence.
std::vector<juce::Component*> concat (std::initializer_list<const std::vector<juce::Component*>*> groups)
{
    std::vector<juce::Component*> all;
    for (auto* g : groups)
        all.insert (all.end(), g->begin(), g->end());
    return all;
}
} // namespace

TEST_F (EditorWindowTest, OpensAt850By650ResizableWithTheCornerOnTop)
{
    EXPECT_EQ (editor->getWidth(), 850);
    EXPECT_EQ (editor->getHeight(), 650);
    EXPECT_TRUE (editor->isResizable());

    const int n = editor->getNumChildComponents();
    // 66 = the help label + the 64 registered components + the resize corner.
    ASSERT_EQ (n, 66);
    auto* corner = editor->getChildComponent (n - 1);
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);
    // An 18-pixel square in the bottom-right corner: 850 - 18 = 832 and 650 - 18 = 632.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (832, 632, 18, 18));

    // Nothing limits the size or its proportions.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // A ratio of 0.0 means no fixed aspect ratio is imposed.
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0);
}

TEST_F (EditorWindowTest, GroupsHoldTheMembersInOrder)
{
    const auto controls = inspector->controls();
    const auto labels = inspector->sectionLabels();

    EXPECT_EQ (inspector->waveControls(), std::vector<juce::Component*> (controls.begin(), controls.begin() + 7));
    EXPECT_EQ (inspector->potentialControls(), std::vector<juce::Component*> (controls.begin() + 7, controls.begin() + 15));
    EXPECT_EQ (inspector->generalControls(), std::vector<juce::Component*> (controls.begin() + 15, controls.end()));

    for (size_t i = 0; i < 27; ++i)
    {
        const auto& icons = i < 7 ? inspector->waveIcons() : i < 15 ? inspector->potentialIcons() : inspector->generalIcons();
        // Maps a row to its icon group and its index in that group. Row 20, for example, is
        // general icon 20 - 15 = 5.
        const auto k = i < 7 ? i : i < 15 ? i - 7 : i - 15;
        ASSERT_LT (k, icons.size());
        EXPECT_EQ (icons[k], &inspector->icon (i)) << i;
    }
    EXPECT_EQ (inspector->waveIcons().size(), 7u);
    EXPECT_EQ (inspector->potentialIcons().size(), 8u);
    EXPECT_EQ (inspector->generalIcons().size(), 12u);
    EXPECT_EQ (inspector->sectionLabelGroup(), std::vector<juce::Component*> (labels.begin(), labels.end()));
    EXPECT_EQ (inspector->linkButtons(), (std::vector<juce::Component*> { &inspector->versionButton(), &inspector->websiteButton(), &inspector->donateButton() }));

    // The expected allComponents order is the wave view, the three control groups, the three icon
    // groups, the section captions, then the link buttons.
    std::vector<juce::Component*> expected { &inspector->waveView() };
    const auto rest = concat ({ &inspector->waveControls(), &inspector->potentialControls(), &inspector->generalControls(),
                                &inspector->waveIcons(), &inspector->potentialIcons(), &inspector->generalIcons(),
                                &inspector->sectionLabelGroup(), &inspector->linkButtons() });
    expected.insert (expected.end(), rest.begin(), rest.end());

    const auto& all = inspector->allComponents();
    EXPECT_EQ (all, expected);
    EXPECT_EQ (all.size(), 64u);
    // The set having 64 members shows every entry is distinct, and the help label must not be in
    // the list at all.
    EXPECT_EQ (std::set<juce::Component*> (all.begin(), all.end()).size(), 64u);
    EXPECT_EQ (std::count (all.begin(), all.end(), &inspector->helpLabel()), 0);
}

TEST_F (EditorWindowTest, ChildOrderIsHelpLineThenAllComponentsThenCorner)
{
    const auto& all = inspector->allComponents();
    ASSERT_EQ (editor->getNumChildComponents(), 66);

    // Child 0 is painted first and so sits at the bottom. Children 1 to 64 follow allComponents,
    // and the corner, as the last child, is drawn above everything.
    EXPECT_EQ (editor->getChildComponent (0), &inspector->helpLabel());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (editor->getChildComponent (i + 1), all[(size_t) i]) << i;

    for (auto* child : editor->getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST_F (EditorWindowTest, LookAndFeelPerGroupAndSchemes)
{
    auto* wave = inspector->waveLookAndFeel();
    auto* potential = inspector->potentialLookAndFeel();
    auto* general = inspector->generalLookAndFeel();
    ASSERT_TRUE (wave != nullptr && potential != nullptr && general != nullptr);

    // The editor itself uses the wave look-and-feel, so any child that sets none of its own
    // inherits it from its parent.
    EXPECT_EQ (&editor->getLookAndFeel(), wave);
    for (auto* c : inspector->waveControls())
        EXPECT_EQ (&c->getLookAndFeel(), wave);
    for (auto* c : inspector->potentialControls())
        EXPECT_EQ (&c->getLookAndFeel(), potential);
    for (auto* c : inspector->generalControls())
        EXPECT_EQ (&c->getLookAndFeel(), general);

    // Everything else draws with the editor's.
    for (auto* group : { &inspector->waveIcons(), &inspector->potentialIcons(), &inspector->generalIcons(),
                         &inspector->sectionLabelGroup(), &inspector->linkButtons() })
        for (auto* c : *group)
            EXPECT_EQ (&c->getLookAndFeel(), wave);
    EXPECT_EQ (&inspector->waveView().getLookAndFeel(), wave);
    EXPECT_EQ (&inspector->helpLabel().getLookAndFeel(), wave);

    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    // The three schemes agree on every checked colour except highlightedFill, which gives each
    // group its own accent.
    const std::pair<juce::LookAndFeel_V4*, juce::uint32> highlights[] = {
        { wave, 0xffff7738 }, { potential, 0xff00d1bb }, { general, 0xff00cc48 } };
    for (auto [lnf, highlight] : highlights)
    {
        auto scheme = lnf->getCurrentColourScheme();
        EXPECT_EQ (scheme.getUIColour (Scheme::windowBackground).getARGB(), 0xff221c24u);
        EXPECT_EQ (scheme.getUIColour (Scheme::widgetBackground).getARGB(), 0xff4c3f50u);
        EXPECT_EQ (scheme.getUIColour (Scheme::menuBackground).getARGB(), 0xff141010u);
        EXPECT_EQ (scheme.getUIColour (Scheme::outline).getARGB(), 0x00000000u);
        EXPECT_EQ (scheme.getUIColour (Scheme::defaultText).getARGB(), 0xffffffffu);
        EXPECT_EQ (scheme.getUIColour (Scheme::defaultFill).getARGB(), 0xffffffffu);
        EXPECT_EQ (scheme.getUIColour (Scheme::highlightedText).getARGB(), 0xffffffffu);
        EXPECT_EQ (scheme.getUIColour (Scheme::highlightedFill).getARGB(), highlight);
        EXPECT_EQ (scheme.getUIColour (Scheme::menuText).getARGB(), 0xffffffffu);
    }
}

TEST_F (EditorWindowTest, ControlsAreBoundToTheirParametersWithTheirSuffixes)
{
    const auto controls = inspector->controls();

    for (size_t i = 0; i < 27; ++i)
    {
        const auto& c = controlCases[i];
        SCOPED_TRACE (c.parameterID);

        if (c.suffix == nullptr)
        {
            auto* box = dynamic_cast<CustomComboBox*> (controls[i]);
            ASSERT_NE (box, nullptr);
            // sampleType lists sampleTypeNames, and every other combo box lists shapeNames.
            const auto& names = std::string (c.parameterID) == paramid::sampleType ? sampleTypeNames : shapeNames;
            ASSERT_EQ (box->getNumItems(), names.size());
            for (int k = 0; k < names.size(); ++k)
                EXPECT_EQ (box->getItemText (k), names[k]);
            EXPECT_NE (box->attachment, nullptr);
        }
        else
        {
            auto* slider = dynamic_cast<CustomSlider*> (controls[i]);
            ASSERT_NE (slider, nullptr);
            EXPECT_EQ (slider->getTextValueSuffix(), juce::String (c.suffix));
            EXPECT_NE (slider->attachment, nullptr);
        }
    }
}

TEST_F (EditorWindowTest, ReopenedEditorShowsTheCurrentParameterValues)
{
    // Closing first means the values change while no editor exists, so the reopened editor has to
    // read them from the parameters.
    closeEditor();

    // Move every parameter away from its default, each to a different place in its range.
    for (size_t i = 0; i < 27; ++i)
    {
        auto* parameter = processor.apvts.getParameter (controlCases[i].parameterID);
        ASSERT_NE (parameter, nullptr);
        // Combo boxes go to the top of their range. Slider i goes to 0.1 + 0.03 i, for example
        // 0.13 for row 1 and 0.88 for row 26, so no two sliders share a position.
        const float normalised = controlCases[i].suffix == nullptr ? 1.0f : 0.1f + 0.03f * (float) i;
        parameter->setValueNotifyingHost (normalised);
    }

    openEditor();
    const auto controls = inspector->controls();

    for (size_t i = 0; i < 27; ++i)
    {
        SCOPED_TRACE (controlCases[i].parameterID);
        // The raw value is in the parameter's own units, not normalised.
        const float value = processor.apvts.getRawParameterValue (controlCases[i].parameterID)->load();

        if (auto* box = dynamic_cast<juce::ComboBox*> (controls[i]))
            EXPECT_EQ (box->getSelectedId(), (int) value + 1);
        else
            EXPECT_NEAR (dynamic_cast<juce::Slider*> (controls[i])->getValue(), value, 1.0e-4 * (1.0 + std::abs (value)));
    }
}

TEST_F (EditorWindowTest, IconsCaptionsHelpLineAndButtons)
{
    // The two potentials share their four decoded pictures; no other rows do.
    for (size_t i = 7; i < 11; ++i)
        EXPECT_TRUE (inspector->icon (i).getImage() == inspector->icon (i + 4).getImage()) << i;
    for (size_t i = 0; i < 27; ++i)
    {
        EXPECT_TRUE (inspector->icon (i).getImage().isValid()) << i;
        EXPECT_TRUE (inspector->icon (i).getImagePlacement() == juce::RectanglePlacement (juce::RectanglePlacement::centred));
        // Every other pair of rows must have different images; only the four potential pairs are
        // excused.
        for (size_t k = i + 1; k < 27; ++k)
            if (! (i >= 7 && i < 11 && k == i + 4))
            {
                EXPECT_FALSE (inspector->icon (i).getImage() == inspector->icon (k).getImage()) << i << " " << k;
            }
    }

    const char* const captions[] = { "Wave settings", "Simulation settings", "Potential settings",
                                     "Envelope settings", "Filter settings", "General settings" };
    const auto labels = inspector->sectionLabels();
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (labels[i]->getText(), captions[i]);
        EXPECT_EQ (labels[i]->getName(), captions[i]);
        EXPECT_EQ (dynamic_cast<CustomLabel*> (labels[i])->fontKind, 0);
        EXPECT_EQ (labels[i]->findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
        EXPECT_EQ (labels[i]->getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    }

    auto& help = inspector->helpLabel();
    EXPECT_TRUE (help.getText().isEmpty());
    EXPECT_EQ (dynamic_cast<CustomLabel&> (help).fontKind, 1);
    EXPECT_EQ (help.findColour (juce::Label::textColourId).getARGB(), 0xffd6d0dfu);
    EXPECT_EQ (help.getJustificationType(), juce::Justification (juce::Justification::centredLeft));

    juce::ImageButton* buttons[] = { &inspector->versionButton(), &inspector->websiteButton(), &inspector->donateButton() };
    for (auto* b : buttons)
    {
        EXPECT_TRUE (b->getNormalImage().isValid());
        EXPECT_TRUE (b->getNormalImage() == b->getOverImage());
        EXPECT_TRUE (b->getNormalImage() == b->getDownImage());
        EXPECT_TRUE (b->onClick != nullptr);
        // Transparent corners of the disc still belong to the button.
        EXPECT_TRUE (static_cast<juce::Component*> (b)->hitTest (0, 0));
    }
    EXPECT_FALSE (buttons[0]->getNormalImage() == buttons[1]->getNormalImage());
    EXPECT_FALSE (buttons[1]->getNormalImage() == buttons[2]->getNormalImage());
}

TEST_F (EditorWindowTest, ButtonsAtRestShowTheirSilhouetteInTheWidgetColour)
{
    auto& button = inspector->donateButton();
    const auto snapshot = button.createComponentSnapshot (button.getLocalBounds());
    // Sampled at mid width and a quarter of the height above the middle, e.g. y = 20 - 10 = 10 for
    // a button 40 pixels tall.
    const auto centre = snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() / 2 - snapshot.getHeight() / 4);
    // Inside the disc, away from the cut-out symbol: opaque widget colour, not the image's orange.
    if (centre.getAlpha() == 0xff)
    {
        EXPECT_EQ (centre.getARGB(), 0xff4c3f50u);
    }

    // Every fully opaque pixel must be the widget colour, and at least one must exist, so at rest
    // the button draws as a single-colour silhouette.
    bool anyOpaque = false;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
        {
            const auto p = snapshot.getPixelAt (x, y);
            if (p.getAlpha() == 0xff)
            {
                anyOpaque = true;
                EXPECT_EQ (p.getARGB(), 0xff4c3f50u) << x << "," << y;
            }
        }
    EXPECT_TRUE (anyOpaque);
}

TEST_F (EditorWindowTest, CloseAndReopenManyTimesStaysClean)
{
    // Each close runs the full teardown; JUCE's look-and-feel and leak checks fail the test if a
    // component still refers to a destroyed look-and-feel.
    for (int i = 0; i < 5; ++i)
    {
        closeEditor();
        openEditor();
        // Resizing between cycles runs the layout at sizes from 400 × 300 up to 800 × 500 before
        // the next close.
        editor->setSize (400 + 100 * i, 300 + 50 * i);
    }
    EXPECT_EQ (editor->getNumChildComponents(), 66);
}

TEST (EditorCreation, ProcessorCreatesThisEditor)
{
    MorvaneAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    // createEditorIfNeeded hands ownership to the caller here, and the processor records the
    // editor as active.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<MorvaneAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());

    // As a host does, the processor is told before the editor is deleted, which clears its active
    // editor.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

namespace
{
// The MIDI buffer is taken by value because processBlock needs a modifiable one. Each call renders
// one two-channel block of 512 samples.
void renderBlock (MorvaneAudioProcessor& processor, juce::MidiBuffer midi)
{
    juce::AudioBuffer<float> buffer (2, 512);
    processor.processBlock (buffer, midi);
}

// Counts the pixels that differ inside area, which must lie within both images.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST_F (EditorWindowTest, RendersAtBothSizesIdleAndWithAKeyHeld)
{
    // As a host does: the rate first (the block reads it back), then the preparation.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    renderBlock (processor, {});

    const std::pair<int, int> sizes[] = { { 850, 650 }, { 1920, 1080 } };
    std::vector<juce::Image> idle;

    for (auto [w, h] : sizes)
    {
        editor->setSize (w, h);
        // A snapshot with children at scale 1.0, so the image has exactly the editor's pixel size.
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), w);
        ASSERT_EQ (image.getHeight(), h);

        // Window background in the empty strip right of the buttons, wave view background at its
        // top right corner.
        const auto b = computeEditorLayout (w, h);
        // The first point mirrors the help label's left margin from the right edge and steps 3
        // pixels in. It must show the window background colour.
        EXPECT_EQ (image.getPixelAt (w - b.helpLabel.getX() - 3, b.versionButton.getY() + 1).getARGB(), 0xff221c24u);
        EXPECT_EQ (image.getPixelAt (b.waveView.getRight() - 3, 2).getARGB(), 0xff141010u);

        saveSnapshot (image, "editor-" + juce::String (w) + "x" + juce::String (h) + ".png");
        idle.push_back (image);
    }

    juce::MidiBuffer noteOn;
    // Note 57 on channel 1 at velocity 100, placed at the first sample of the block.
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    renderBlock (processor, noteOn);
    // About a second of audio, so the held wave has visibly moved away from its start.
    for (int i = 0; i < 90; ++i)
        renderBlock (processor, {});
    // Without a voice for the editor to draw, the comparison below would only be comparing idle
    // pictures.
    ASSERT_TRUE (processor.engine->hasDisplayVoice());

    for (size_t s = 0; s < 2; ++s)
    {
        const auto [w, h] = sizes[s];
        editor->setSize (w, h);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        saveSnapshot (image, "editor-" + juce::String (w) + "x" + juce::String (h) + "-key.png");

        // The live wave differs from the idle preview inside the view, and only there.
        const auto b = computeEditorLayout (w, h);
        EXPECT_GT (differingPixels (image, idle[s], b.waveView), 0);
        // Row 26 is the gain slider. Its rectangle staying pixel-identical shows that the moving
        // wave leaves the controls' area untouched.
        EXPECT_EQ (differingPixels (image, idle[s], b.controls[26]), 0);
    }

    juce::MidiBuffer noteOff;
    noteOff.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
    // The note is released and the processor's resources freed, so the test ends with nothing
    // playing.
    renderBlock (processor, noteOff);
    processor.releaseResources();
}
