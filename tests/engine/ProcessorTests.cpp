/*
 * Checks MorvaneAudioProcessor from a host's side. It covers the 29 parameters in order with their
 * ids, ranges, skews, kinds and defaults, then choice texts, value snapping and exact-id lookup.
 * It also checks the name, MIDI flags, programs and accepted bus layouts, and runs processBlock.
 * The expected rows are written out by hand rather than read from the layout table, so any change
 * to a parameter in the layout means changing its row here too, and rows must stay in the order
 * the host sees.
 */
#include "ParameterLayout.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Names in index order; the choice rows ending at 6 must carry these seven, the row ending at 2
// the three sample types.
const juce::StringArray expectedShapeNames { "Gaussian", "Sine", "Cosine", "Parabola", "Barrier", "Sawtooth", "Square" };
const juce::StringArray expectedSampleTypeNames { "Real Value", "Imaginary Value", "Squared Absolute" };

// What a host must find, row by row, written out independently of the layout table.
struct ExpectedParameter
{
    const char* id;
    // Picks the parameter class each row is checked against; interval, skew and symmetry are
    // compared only for 'f' rows.
    char kind; // 'f' float, 'c' choice, 'b' switch
    // start and end are checked for every kind; for a choice they are the first and last index.
    float start, end, interval, skew;
    bool symmetric;
    // Default in the parameter's own units: a float value, a choice index, or 0 or 1 for a switch.
    float defaultValue;
};

// Row i must describe the host's parameter i. For example, the gain row covers -64..0 dB in 0.1 dB
// steps, with a symmetric skew of 0.9 and a default of -24.
const ExpectedParameter expectedParameters[] = {
    { "Gain", 'f', -64, 0, 0.1f, 0.9f, true, -24 },
    { "Number of Voices", 'f', 1, 64, 1, 0.4f, false, 16 },
    { "Portamento", 'f', 0, 5, 0.001f, 0.25f, false, 0 },
    { "Attack", 'f', 0.001f, 16, 0.001f, 0.3f, false, 0.08f },
    { "Decay", 'f', 0.001f, 16, 0.001f, 0.3f, false, 0.5f },
    { "Release", 'f', 0.001f, 16, 0.001f, 0.3f, false, 0.5f },
    { "Sustain", 'f', 0, 1, 0.01f, 0.4f, false, 0.25f },
    { "Wave Type", 'c', 0, 6, 1, 1, false, 0 },
    { "Wave Shift", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Wave Scale", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Schroedinger", 'b', 0, 1, 1, 1, false, 1 },
    { "Timesteps / Simulated sec", 'f', 0.01f, 100, 0.01f, 0.25f, false, 10 },
    { "Simulated sec / Real sec", 'f', 0, 10000, 0.1f, 0.15f, false, 42 },
    { "Pre-start simulated sec", 'f', 0, 1000, 1, 1, false, 0 },
    { "Potential Type 1", 'c', 0, 6, 1, 1, false, 3 },
    { "Potential Shift 1", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Potential Scale 1", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Potential Amount 1", 'f', -100, 100, 0.01f, 0.25f, true, 0 },
    { "Potential Type 2", 'c', 0, 6, 1, 1, false, 4 },
    { "Potential Shift 2", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Potential Scale 2", 'f', -1, 1, 0.01f, 1, true, 0 },
    { "Potential Amount 2", 'f', -100, 100, 0.01f, 0.25f, true, 0 },
    { "Sample Type", 'c', 0, 2, 1, 1, false, 2 },
    { "FFT", 'b', 0, 1, 1, 1, false, 0 },
    { "Filter Frequency", 'f', 30, 20000, 1, 0.25f, false, 20000 },
    { "Filter Resonance", 'f', 0.1f, 100, 0.01f, 0.15f, false, 0.71f },
    { "Filter Envelope Amount", 'f', 0, 10, 0.1f, 0.25f, false, 0 },
    { "Stereoize", 'f', 0, 100, 1, 1, true, 0 },
    { "Reverb Mix", 'f', 0, 100, 1, 0.9f, false, 15 },
};

// Casts to RangedAudioParameter so the normalisable range and name of any kind of parameter can be
// reached.
juce::RangedAudioParameter& parameterAt (MorvaneAudioProcessor& processor, int index)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    EXPECT_NE (parameter, nullptr);
    return *parameter;
}
} // namespace

TEST (ProcessorParameters, HostSeesTheTwentyNineParametersInOrderWithTheirRangesAndDefaults)
{
    MorvaneAudioProcessor processor;
    // A fatal check, because the loop indexes the expected table by the host's index.
    ASSERT_EQ (processor.getParameters().size(), 29);

    for (int i = 0; i < 29; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto& parameter = parameterAt (processor, i);

        EXPECT_EQ (parameter.getParameterID(), juce::String (expected.id));
        // getName is given room for 100 characters, so the whole id must come back as the name.
        EXPECT_EQ (parameter.getName (100), juce::String (expected.id));
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_TRUE (parameter.getLabel().isEmpty());
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());

        const auto& range = parameter.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);

        switch (expected.kind)
        {
            case 'f':
            {
                auto* floating = dynamic_cast<juce::AudioParameterFloat*> (&parameter);
                ASSERT_NE (floating, nullptr);
                EXPECT_FLOAT_EQ (range.interval, expected.interval);
                EXPECT_FLOAT_EQ (range.skew, expected.skew);
                // With symmetricSkew set, JUCE applies the skew from the middle of the range out
                // to each end.
                EXPECT_EQ (range.symmetricSkew, expected.symmetric);
                EXPECT_FLOAT_EQ (floating->get(), expected.defaultValue);
                break;
            }
            case 'c':
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
                ASSERT_NE (choice, nullptr);
                // The row stores the default index as a float, so it is converted to int before
                // comparing with getIndex.
                EXPECT_EQ (choice->getIndex(), (int) expected.defaultValue);
                // The list is chosen by the row's end: 6 means a shape list, anything else the
                // sample types.
                EXPECT_EQ (choice->choices, expected.end == 6 ? expectedShapeNames : expectedSampleTypeNames);
                break;
            }
            case 'b':
            {
                auto* toggle = dynamic_cast<juce::AudioParameterBool*> (&parameter);
                ASSERT_NE (toggle, nullptr);
                EXPECT_EQ (toggle->get(), expected.defaultValue != 0);
                break;
            }
        }

        // The tree's raw value is in the parameter's own units for every kind, so one comparison
        // covers floats, choice indices and switch states.
        EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (expected.id), expected.defaultValue);
    }
}

TEST (ProcessorParameters, ChoiceListsAndTheirTextsAsAHostShowsThem)
{
    // The lists exported by the layout must match the hand-written names in content and in order.
    EXPECT_EQ (shapeNames, expectedShapeNames);
    EXPECT_EQ (sampleTypeNames, expectedSampleTypeNames);

    MorvaneAudioProcessor processor;
    auto* waveType = processor.apvts.getParameter (paramid::waveType);
    // Each index, converted to its normalised position, must display its own name; reordering
    // either list changes what a host shows.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (waveType->getText (waveType->convertTo0to1 ((float) i), 100), expectedShapeNames[i]);

    auto* sampleType = processor.apvts.getParameter (paramid::sampleType);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (sampleType->getText (sampleType->convertTo0to1 ((float) i), 100), expectedSampleTypeNames[i]);
}

TEST (ProcessorParameters, ValuesSnapToTheirInterval)
{
    MorvaneAudioProcessor processor;
    auto* gain = processor.apvts.getParameter (paramid::gain);
    // Gain snaps to its 0.1 dB interval, so -12.34 becomes -12.3.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-12.34f));
    EXPECT_NEAR (*processor.apvts.getRawParameterValue (paramid::gain), -12.3f, 1e-4f);

    auto* voices = processor.apvts.getParameter (paramid::numberOfVoices);
    // Steps through normalised positions in 0.013 increments up to 1; every resulting voice count
    // must be a whole number within 1..64.
    for (float normalised = 0.0f; normalised <= 1.0f; normalised += 0.013f)
    {
        voices->setValueNotifyingHost (normalised);
        const float value = *processor.apvts.getRawParameterValue (paramid::numberOfVoices);
        EXPECT_EQ (value, std::round (value));
        EXPECT_GE (value, 1.0f);
        EXPECT_LE (value, 64.0f);
    }
}

TEST (ProcessorParameters, LookupIsByExactId)
{
    MorvaneAudioProcessor processor;
    // Lookup matches the id exactly, including case, the spaces around the slash and any trailing
    // space.
    EXPECT_NE (processor.apvts.getParameter ("Gain"), nullptr);
    EXPECT_NE (processor.apvts.getParameter ("Timesteps / Simulated sec"), nullptr);
    EXPECT_EQ (processor.apvts.getParameter ("gain"), nullptr);
    EXPECT_EQ (processor.apvts.getParameter ("Timesteps/Simulated sec"), nullptr);
    EXPECT_EQ (processor.apvts.getParameter ("Gain "), nullptr);
}

TEST (ProcessorIdentity, NameMidiTailAndPrograms)
{
    MorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Morvane");
    EXPECT_TRUE (processor.acceptsMidi());
    // The processor both accepts and produces MIDI, yet does not count as a MIDI effect.
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The single program ignores both selection and renaming: the index stays 0 and the name stays
    // empty.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    processor.changeProgramName (0, "Renamed");
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
}

TEST (ProcessorBuses, OnlyAStereoMainOutputIsAccepted)
{
    MorvaneAudioProcessor processor;
    // There are no inputs; the only bus is a stereo main output named Output.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    const struct
    {
        juce::AudioChannelSet set;
        bool accepted;
    } cases[] = {
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        // The check and the actual layout change must agree on every case. A refused layout leaves
        // the output at 2 channels, and stereo keeps it at 2.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
        EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    }
}

TEST (ProcessorAudio, AnEmptyBlockAndAnyMidiPassThroughUnchanged)
{
    MorvaneAudioProcessor processor;
    // Sets 0 inputs and 2 outputs at 44100 Hz before prepareToPlay, as a host would.
    processor.setPlayConfigDetails (0, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    // Blocks of zero, one and 256 samples; the zero-length block must leave MIDI intact as well.
    for (int numSamples : { 0, 1, 256 })
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        // Three kinds of message on three different channels, all at sample 0.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 64, 127), 0);
        midi.addEvent (juce::MidiMessage::pitchWheel (3, 1000), 0);
        const auto before = midi;

        processor.processBlock (buffer, midi);

        // Passing through means the same count, identical bytes and the same sample positions, in
        // the same order.
        ASSERT_EQ (midi.getNumEvents(), before.getNumEvents());
        auto a = midi.begin();
        for (const auto event : before)
        {
            const auto got = (*a).getMessage();
            EXPECT_EQ (got.getRawDataSize(), event.getMessage().getRawDataSize());
            EXPECT_EQ (std::memcmp (got.getRawData(), event.getMessage().getRawData(), (size_t) got.getRawDataSize()), 0);
            EXPECT_EQ ((*a).samplePosition, event.samplePosition);
            ++a;
        }

        // Output samples only have to be finite, not silent, since each block carries a note-on.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                EXPECT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    // Pairs the earlier prepareToPlay.
    processor.releaseResources();
}
