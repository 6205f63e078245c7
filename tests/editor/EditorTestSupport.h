/*
 * Gives the editor tests access to the editor's private parts and a way to drive it like a host.
 * EditorInspector exposes the editor's private children and groups. EditorFixture owns a processor
 * and opens and closes its editor. FakeHostWindow puts the editor on the desktop through a
 * FakePeer, so pointer events pass through JUCE's normal mouse dispatch. Both the inspector and
 * the window hold references to the editor, so they must be dropped before the editor is deleted,
 * and the fixtures here reset them in that order.
 */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "PluginEditor.h"
#include "PluginProcessor.h"

// Reaches the editor's private members for the tests (declared a friend by the editor).
struct EditorInspector
{
    explicit EditorInspector (MorvaneAudioProcessorEditor& e) : editor (e) {}

    MorvaneAudioProcessorEditor& editor;

    juce::LookAndFeel_V4* waveLookAndFeel() const { return editor.waveLookAndFeel.get(); }
    juce::LookAndFeel_V4* potentialLookAndFeel() const { return editor.potentialLookAndFeel.get(); }
    juce::LookAndFeel_V4* generalLookAndFeel() const { return editor.generalLookAndFeel.get(); }

    juce::Component& waveView() const { return editor.waveView; }
    juce::Label& helpLabel() const { return editor.helpLabel; }
    juce::ImageButton& versionButton() const { return editor.versionButton; }
    juce::ImageButton& websiteButton() const { return editor.websiteButton; }
    juce::ImageButton& donateButton() const { return editor.donateButton; }
    juce::ImageComponent& icon (size_t i) const { return editor.icons[i]; }

    // The 27 controls in row order, straight from the named members.
    std::array<juce::Component*, 27> controls() const
    {
        auto& e = editor;
        // Rows 0 to 6 are the wave and simulation controls, 7 to 14 the two potentials, and 15 to
        // 26 the envelope, filter and output controls. The editor's three control groups use the
        // same split.
        return { &e.waveTypeBox, &e.waveShiftSlider, &e.waveScaleSlider, &e.simulationSpeedSlider,
                 &e.preStartSlider, &e.timestepsSlider, &e.sampleTypeBox, &e.potentialType1Box,
                 &e.potentialShift1Slider, &e.potentialScale1Slider, &e.potentialAmount1Slider,
                 &e.potentialType2Box, &e.potentialShift2Slider, &e.potentialScale2Slider,
                 &e.potentialAmount2Slider, &e.attackSlider, &e.decaySlider, &e.sustainSlider,
                 &e.releaseSlider, &e.filterFrequencySlider, &e.filterResonanceSlider,
                 &e.filterEnvelopeAmountSlider, &e.voiceCountSlider, &e.portamentoSlider,
                 &e.stereoizeSlider, &e.reverbMixSlider, &e.gainSlider };
    }

    std::array<juce::Label*, 6> sectionLabels() const
    {
        auto& e = editor;
        return { &e.waveSettingsLabel, &e.simulationSettingsLabel, &e.potentialSettingsLabel,
                 &e.envelopeSettingsLabel, &e.filterSettingsLabel, &e.generalSettingsLabel };
    }

    // These return references to the editor's own vectors, so they show its current state and
    // dangle once the editor is destroyed.
    const std::vector<juce::Component*>& allComponents() const { return editor.allComponents; }
    const std::vector<juce::Component*>& waveControls() const { return editor.waveControls; }
    const std::vector<juce::Component*>& potentialControls() const { return editor.potentialControls; }
    const std::vector<juce::Component*>& generalControls() const { return editor.generalControls; }
    const std::vector<juce::Component*>& waveIcons() const { return editor.waveIcons; }
    const std::vector<juce::Component*>& potentialIcons() const { return editor.potentialIcons; }
    const std::vector<juce::Component*>& generalIcons() const { return editor.generalIcons; }
    const std::vector<juce::Component*>& sectionLabelGroup() const { return editor.sectionLabels; }
    const std::vector<juce::Component*>& linkButtons() const { return editor.linkButtons; }
};

// A processor with an open editor, closed the way a host closes it.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { openEditor(); }
    void TearDown() override { closeEditor(); }

    void openEditor()
    {
        editor.reset (new MorvaneAudioProcessorEditor (processor));
        // The inspector is rebuilt for every new editor because it binds to one instance by
        // reference.
        inspector = std::make_unique<EditorInspector> (*editor);
    }

    void closeEditor()
    {
        // A second call does nothing, so a test that closes the editor itself can still leave
        // TearDown to run as usual.
        if (editor != nullptr)
        {
            // The inspector goes first because it refers to the editor. editorBeingDeleted then
            // runs while the editor still exists, which clears the processor's active editor, as
            // the creation test checks.
            inspector.reset();
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    MorvaneAudioProcessor processor;
    std::unique_ptr<MorvaneAudioProcessorEditor> editor;
    std::unique_ptr<EditorInspector> inspector;
};

// A window stand-in: lets the tests move a real mouse source over the editor through JUCE's own
// dispatch (enter/exit/down/up, listener lists, nested children) without an X display. Screen
// coordinates are the window's own coordinates.
class FakePeer : public juce::ComponentPeer
{
public:
    // The style flags are 0, and most overrides below either do nothing or report a fixed state.
    explicit FakePeer (juce::Component& c) : juce::ComponentPeer (c, 0) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    // The window reports the component's own size at the origin, and the conversions below are
    // identities. So a screen point equals a window point, and also an editor point because the
    // editor fills the window from its top-left corner.
    juce::Rectangle<int> getBounds() const override { return component.getLocalBounds(); }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p; }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p; }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
#if JUCE_MAJOR_VERSION >= 8
    bool isShowing() const override { return true; }
#endif
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The child-window flag is ignored. A point is inside only if it lies in the local bounds,
    // which is why moveMouseAway's far-off point lands on nothing.
    bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    // Move and release both carry no modifiers. The mouse source tells a release from a move only
    // because it follows a press, seeing the left-button modifier go away.
    void moveMouseTo (juce::Point<int> p) { send (p, {}); }
    void press (juce::Point<int> p) { send (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }
    void release (juce::Point<int> p) { send (p, {}); }
    void click (juce::Point<int> p)
    {
        moveMouseTo (p);
        press (p);
        release (p);
    }
    // Takes the pointer off the window, so nothing is left under the mouse.
    void moveMouseAway() { send ({ -100000, -100000 }, {}); }

private:
    void send (juce::Point<int> p, juce::ModifierKeys mods)
    {
        // Each event is stamped 20 ms after the previous one, starting from the wall clock when
        // the peer was made. Timestamps therefore keep rising even when a test fires events in a
        // tight loop.
        time += 20;
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                          juce::MouseInputSource::defaultPressure,
                          juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

// The host's window around the editor, on the "desktop" through a FakePeer, so that the editor is
// showing and reachable by the mouse exactly as in a host.
class FakeHostWindow : public juce::Component
{
public:
    explicit FakeHostWindow (juce::Component& contentToShow) : content (contentToShow)
    {
        // The window takes the editor's current size and adopts it as a visible child before
        // joining the desktop. addToDesktop then calls createNewPeer, which puts a FakePeer behind
        // the window instead of a native one.
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        setVisible (true);
        addToDesktop (0);
    }

    ~FakeHostWindow() override
    {
        // The pointer leaves first so the editor gets its exits while still attached. The peer
        // goes next, and the editor is detached last so the fixture can delete it on its own.
        peer().moveMouseAway();
        removeFromDesktop();
        removeChildComponent (&content);
    }

    // This is valid only between the constructor's addToDesktop and the destructor's
    // removeFromDesktop, and the cast relies on createNewPeer having made the peer.
    FakePeer& peer() { return *static_cast<FakePeer*> (getPeer()); }

    juce::ComponentPeer* createNewPeer (int, void*) override { return new FakePeer (*this); }

private:
    juce::Component& content;
};

// The centre of a child, in the editor's coordinates.
inline juce::Point<int> centreOf (const juce::Component& c)
{
    // This uses the child's bounds in its parent, so the result is in editor coordinates only for
    // direct children of the editor.
    return c.getBounds().getCentre();
}

// Writes a rendering to $MORVANE_SNAPSHOT_DIR/<name> so a person can look at it; does nothing when
// the variable is not set.
inline void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("MORVANE_SNAPSHOT_DIR", {});
    if (dir.isEmpty())
        return;

    const auto file = juce::File (dir).getChildFile (name);
    // Any earlier file is removed first, because a JUCE FileOutputStream opened on an existing
    // file writes after its current end.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // ASSERT_TRUE returns from this void function on failure, so no write is tried on a stream
    // that failed to open.
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    EXPECT_TRUE (png.writeImageToStream (image, out));
}
