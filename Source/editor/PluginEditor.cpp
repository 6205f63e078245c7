#include "PluginEditor.h"

#include <BinaryData.h>

#include "LinkButtons.h"
#include "ParameterLayout.h"
#include "VectorToolkit.h"

namespace
{
// The three schemes differ only in the highlight, which colours a slider's track and so tells the
// three groups of controls apart.
juce::LookAndFeel_V4::ColourScheme makeColourScheme (juce::uint32 highlight)
{
    return { juce::Colour (0xff221c24),                   // windowBackground
             juce::Colour (editorcolours::widgetColour),  // widgetBackground
             juce::Colour (0xff141010),                   // menuBackground
             juce::Colour (0x00000000),                   // outline: invisible
             juce::Colour (0xffffffff),                   // defaultText
             juce::Colour (0xffffffff),                   // defaultFill
             juce::Colour (0xffffffff),                   // highlightedText
             juce::Colour (highlight),                    // highlightedFill
             juce::Colour (0xffffffff) };                 // menuText
}

struct EmbeddedImage
{
    const char* data;
    int size;
};

// Row icons in control order. The two potentials share their four pictures: passing the same
// array to the image cache gives both rows one decoded image.
const std::array<EmbeddedImage, numEditorControls> iconImages { {
    { BinaryData::waveShape_png, BinaryData::waveShape_pngSize },
    { BinaryData::waveShift_png, BinaryData::waveShift_pngSize },
    { BinaryData::waveScale_png, BinaryData::waveScale_pngSize },
    { BinaryData::simSpeed_png, BinaryData::simSpeed_pngSize },
    { BinaryData::simOffset_png, BinaryData::simOffset_pngSize },
    { BinaryData::simAccuracy_png, BinaryData::simAccuracy_pngSize },
    { BinaryData::filter_png, BinaryData::filter_pngSize },
    { BinaryData::potentialShape_png, BinaryData::potentialShape_pngSize },
    { BinaryData::potentialShift_png, BinaryData::potentialShift_pngSize },
    { BinaryData::potentialScale_png, BinaryData::potentialScale_pngSize },
    { BinaryData::potentialHeight_png, BinaryData::potentialHeight_pngSize },
    { BinaryData::potentialShape_png, BinaryData::potentialShape_pngSize },
    { BinaryData::potentialShift_png, BinaryData::potentialShift_pngSize },
    { BinaryData::potentialScale_png, BinaryData::potentialScale_pngSize },
    { BinaryData::potentialHeight_png, BinaryData::potentialHeight_pngSize },
    { BinaryData::attack_png, BinaryData::attack_pngSize },
    { BinaryData::decay_png, BinaryData::decay_pngSize },
    { BinaryData::sustain_png, BinaryData::sustain_pngSize },
    { BinaryData::release_png, BinaryData::release_pngSize },
    { BinaryData::filterFreq_png, BinaryData::filterFreq_pngSize },
    { BinaryData::filterRes_png, BinaryData::filterRes_pngSize },
    { BinaryData::filterEnv_png, BinaryData::filterEnv_pngSize },
    { BinaryData::voiceCount_png, BinaryData::voiceCount_pngSize },
    { BinaryData::portamento_png, BinaryData::portamento_pngSize },
    { BinaryData::stereo_png, BinaryData::stereo_pngSize },
    { BinaryData::reverb_png, BinaryData::reverb_pngSize },
    { BinaryData::gian_png, BinaryData::gian_pngSize },
} };

// The framework's image cache keeps a timer running while it holds images. When a host unloads the
// plug-in, the framework deletes the cache from the host's thread after its own message thread has
// stopped, and deleting a running timer off the message thread trips the framework's thread check.
// Shutdown deletes such objects newest first, so this guard, made right after the cache exists,
// goes just before it and makes the thread that is shutting the framework down its message thread,
// which that thread is in effect from then on.
class ImageCacheShutdownGuard : private juce::DeletedAtShutdown
{
public:
    static void ensureExists()
    {
        if (instance == nullptr)
            instance = new ImageCacheShutdownGuard();
    }

    ~ImageCacheShutdownGuard() override
    {
        instance = nullptr;

        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            if (! messageManager->isThisTheMessageThread())
                messageManager->setCurrentThreadAsMessageThread();
    }

private:
    ImageCacheShutdownGuard() = default;

    static inline ImageCacheShutdownGuard* instance = nullptr;
};

juce::Image loadCachedImage (const char* data, int size)
{
    auto image = juce::ImageCache::getFromMemory (data, size);
    ImageCacheShutdownGuard::ensureExists();
    return image;
}

// At rest a link button shows only its silhouette in the widget colour; under the pointer its own
// colours; pressed, the same at 60 %. A threshold of 0 makes transparent corners clickable too.
void setLinkButtonImages (juce::ImageButton& button, const juce::Image& image)
{
    button.setImages (false, true, true,
                      image, 0.0f, juce::Colour (editorcolours::widgetColour),
                      image, 1.0f, juce::Colour (0x00000000),
                      image, 0.6f, juce::Colour (0x00000000),
                      0.0f);
}
} // namespace

MorvaneAudioProcessorEditor::MorvaneAudioProcessorEditor (MorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      waveView (p),
      waveTypeBox (p, paramid::waveType, shapeNames),
      waveShiftSlider (p, paramid::waveShift, ""),
      waveScaleSlider (p, paramid::waveScale, ""),
      simulationSpeedSlider (p, paramid::simulatedSecPerRealSec, " x"),
      preStartSlider (p, paramid::preStartSimulatedSec, ""),
      timestepsSlider (p, paramid::timestepsPerSimulatedSec, ""),
      sampleTypeBox (p, paramid::sampleType, sampleTypeNames),
      potentialType1Box (p, paramid::potentialType1, shapeNames),
      potentialShift1Slider (p, paramid::potentialShift1, ""),
      potentialScale1Slider (p, paramid::potentialScale1, ""),
      potentialAmount1Slider (p, paramid::potentialAmount1, ""),
      potentialType2Box (p, paramid::potentialType2, shapeNames),
      potentialShift2Slider (p, paramid::potentialShift2, ""),
      potentialScale2Slider (p, paramid::potentialScale2, ""),
      potentialAmount2Slider (p, paramid::potentialAmount2, ""),
      attackSlider (p, paramid::attack, " s"),
      decaySlider (p, paramid::decay, " s"),
      sustainSlider (p, paramid::sustain, ""),
      releaseSlider (p, paramid::release, " s"),
      filterFrequencySlider (p, paramid::filterFrequency, " Hz"),
      filterResonanceSlider (p, paramid::filterResonance, ""),
      filterEnvelopeAmountSlider (p, paramid::filterEnvelopeAmount, ""),
      voiceCountSlider (p, paramid::numberOfVoices, ""),
      portamentoSlider (p, paramid::portamento, " s"),
      stereoizeSlider (p, paramid::stereoize, " %"),
      reverbMixSlider (p, paramid::reverbMix, " %"),
      gainSlider (p, paramid::gain, " dB"),
      waveSettingsLabel ("Wave settings", 0),
      simulationSettingsLabel ("Simulation settings", 0),
      potentialSettingsLabel ("Potential settings", 0),
      envelopeSettingsLabel ("Envelope settings", 0),
      filterSettingsLabel ("Filter settings", 0),
      generalSettingsLabel ("General settings", 0),
      helpLabel ("", 1)
{
    for (auto& icon : icons)
        icon.setImagePlacement (juce::RectanglePlacement::centred);

    waveControls = { &waveTypeBox, &waveShiftSlider, &waveScaleSlider, &simulationSpeedSlider,
                     &preStartSlider, &timestepsSlider, &sampleTypeBox };
    potentialControls = { &potentialType1Box, &potentialShift1Slider, &potentialScale1Slider,
                          &potentialAmount1Slider, &potentialType2Box, &potentialShift2Slider,
                          &potentialScale2Slider, &potentialAmount2Slider };
    generalControls = { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider,
                        &filterFrequencySlider, &filterResonanceSlider, &filterEnvelopeAmountSlider,
                        &voiceCountSlider, &portamentoSlider, &stereoizeSlider, &reverbMixSlider,
                        &gainSlider };
    for (size_t i = 0; i < icons.size(); ++i)
        (i < 7 ? waveIcons : i < 15 ? potentialIcons : generalIcons).push_back (&icons[i]);
    sectionLabels = { &waveSettingsLabel, &simulationSettingsLabel, &potentialSettingsLabel,
                      &envelopeSettingsLabel, &filterSettingsLabel, &generalSettingsLabel };
    linkButtons = { &versionButton, &websiteButton, &donateButton };

    allComponents = { &waveView };
    for (auto* group : { &waveControls, &potentialControls, &generalControls, &waveIcons,
                         &potentialIcons, &generalIcons, &sectionLabels, &linkButtons })
        allComponents = concatVectors (allComponents, *group);

    waveLookAndFeel = std::make_unique<juce::LookAndFeel_V4> (makeColourScheme (editorcolours::waveHighlightColour));
    potentialLookAndFeel = std::make_unique<juce::LookAndFeel_V4> (makeColourScheme (editorcolours::potentialHighlightColour));
    generalLookAndFeel = std::make_unique<juce::LookAndFeel_V4> (makeColourScheme (editorcolours::generalHighlightColour));

    for (size_t i = 0; i < icons.size(); ++i)
        icons[i].setImage (loadCachedImage (iconImages[i].data, iconImages[i].size));

    helpLabel.setJustificationType (juce::Justification::centredLeft);
    helpLabel.setColour (juce::Label::textColourId, juce::Colour (editorcolours::helpTextColour));
    addAndMakeVisible (helpLabel);

    setLinkButtonImages (versionButton, loadCachedImage (BinaryData::buttonVersion_png, BinaryData::buttonVersion_pngSize));
    setLinkButtonImages (websiteButton, loadCachedImage (BinaryData::buttonHelp_png, BinaryData::buttonHelp_pngSize));
    setLinkButtonImages (donateButton, loadCachedImage (BinaryData::buttonDonate_png, BinaryData::buttonDonate_pngSize));

    versionButton.onClick = openVersionCheck;
    websiteButton.onClick = openWebsite;
    donateButton.onClick = openDonatePage;

    auto applyWaveLookAndFeel = [this] (juce::Component* c) { c->setLookAndFeel (waveLookAndFeel.get()); };
    auto applyPotentialLookAndFeel = [this] (juce::Component* c) { c->setLookAndFeel (potentialLookAndFeel.get()); };
    auto applyGeneralLookAndFeel = [this] (juce::Component* c) { c->setLookAndFeel (generalLookAndFeel.get()); };
    // The editor listens to each component itself only: the inner parts of a control (a slider's
    // value box, a combo box's text) stay silent, so the help line is empty over them.
    auto addWithHelpListener = [this] (juce::Component* c)
    {
        c->addMouseListener (this, false);
        addAndMakeVisible (c);
    };

    setLookAndFeel (waveLookAndFeel.get());
    forEachElement (waveControls, applyWaveLookAndFeel);
    forEachElement (potentialControls, applyPotentialLookAndFeel);
    forEachElement (generalControls, applyGeneralLookAndFeel);
    forEachElement (allComponents, addWithHelpListener);

    setSize (850, 650);
    setResizable (true, true);
}

MorvaneAudioProcessorEditor::~MorvaneAudioProcessorEditor()
{
    // Components keep only a weak reference to their look-and-feel; every reference is dropped while
    // all children still exist, before the three objects go, so none of them is destroyed in use.
    auto clearLookAndFeel = [] (juce::Component* c) { c->setLookAndFeel (nullptr); };

    setLookAndFeel (nullptr);
    forEachElement (allComponents, clearLookAndFeel);

    waveLookAndFeel.reset();
    potentialLookAndFeel.reset();
    generalLookAndFeel.reset();
}

// Defined with the editor so that the engine library never includes an editor header.
juce::AudioProcessorEditor* MorvaneAudioProcessor::createEditor()
{
    return new MorvaneAudioProcessorEditor (*this);
}
