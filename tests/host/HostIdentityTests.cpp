// What a DAW sees when it scans and loads the bundle: identity, parameters, buses and MIDI.

#include "HostTestSupport.h"

#include <cstdint>

using namespace morvanehost;
using namespace morvanehost::testing;

namespace
{
// One row per parameter, written the way a host should see it, in the same order as the plug-in's
// own parameters; the test indexes own[i] and getParameters()[i] by the row's position.
struct ExpectedParameter
{
    const char* name;
    // These four values and symmetricSkew build a juce::NormalisableRange in
    // expectedNormalisedDefault; a skew of 1.0 gives a linear mapping.
    float start, end, interval, skew;
    bool symmetricSkew;
    // In plain units; for a choice or switch it is the item index, and end is then the last index.
    float defaultValue;
    const char* defaultText; // for choices and switches; nullptr for floats
};

// Written out here rather than taken from the plug-in's sources: the host only knows the bundle.
const ExpectedParameter expectedParameters[] = {
    { "Gain", -64.0f, 0.0f, 0.1f, 0.9f, true, -24.0f, nullptr },
    { "Number of Voices", 1.0f, 64.0f, 1.0f, 0.4f, false, 16.0f, nullptr },
    { "Portamento", 0.0f, 5.0f, 0.001f, 0.25f, false, 0.0f, nullptr },
    { "Attack", 0.001f, 16.0f, 0.001f, 0.3f, false, 0.08f, nullptr },
    { "Decay", 0.001f, 16.0f, 0.001f, 0.3f, false, 0.5f, nullptr },
    { "Release", 0.001f, 16.0f, 0.001f, 0.3f, false, 0.5f, nullptr },
    { "Sustain", 0.0f, 1.0f, 0.01f, 0.4f, false, 0.25f, nullptr },
    { "Wave Type", 0.0f, 6.0f, 1.0f, 1.0f, false, 0.0f, "Gaussian" },
    { "Wave Shift", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Wave Scale", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Schroedinger", 0.0f, 1.0f, 1.0f, 1.0f, false, 1.0f, "On" },
    { "Timesteps / Simulated sec", 0.01f, 100.0f, 0.01f, 0.25f, false, 10.0f, nullptr },
    { "Simulated sec / Real sec", 0.0f, 10000.0f, 0.1f, 0.15f, false, 42.0f, nullptr },
    { "Pre-start simulated sec", 0.0f, 1000.0f, 1.0f, 1.0f, false, 0.0f, nullptr },
    { "Potential Type 1", 0.0f, 6.0f, 1.0f, 1.0f, false, 3.0f, "Parabola" },
    { "Potential Shift 1", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Potential Scale 1", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Potential Amount 1", -100.0f, 100.0f, 0.01f, 0.25f, true, 0.0f, nullptr },
    { "Potential Type 2", 0.0f, 6.0f, 1.0f, 1.0f, false, 4.0f, "Barrier" },
    { "Potential Shift 2", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Potential Scale 2", -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f, nullptr },
    { "Potential Amount 2", -100.0f, 100.0f, 0.01f, 0.25f, true, 0.0f, nullptr },
    { "Sample Type", 0.0f, 2.0f, 1.0f, 1.0f, false, 2.0f, "Squared Absolute" },
    { "FFT", 0.0f, 1.0f, 1.0f, 1.0f, false, 0.0f, "Off" },
    { "Filter Frequency", 30.0f, 20000.0f, 1.0f, 0.25f, false, 20000.0f, nullptr },
    { "Filter Resonance", 0.1f, 100.0f, 0.01f, 0.15f, false, 0.71f, nullptr },
    { "Filter Envelope Amount", 0.0f, 10.0f, 0.1f, 0.25f, false, 0.0f, nullptr },
    { "Stereoize", 0.0f, 100.0f, 1.0f, 1.0f, true, 0.0f, nullptr },
    { "Reverb Mix", 0.0f, 100.0f, 1.0f, 0.9f, false, 15.0f, nullptr },
};

// Bounds the per-row loop and the count that ownParameters must return.
constexpr int numExpectedParameters = (int) std::size (expectedParameters);

// Converts a row's plain default to the 0..1 value a host reads back from getDefaultValue and
// getValue.
float expectedNormalisedDefault (const ExpectedParameter& row)
{
    // This division assumes the choice starts at index 0: Potential Type 1 gives 3 / 6 = 0.5, and
    // Schroedinger gives 1 / 1 = 1.0.
    if (row.defaultText != nullptr) // choice or switch: index / (count - 1)
        return row.defaultValue / row.end;

    // For a non-symmetric skew this is ((v - start) / (end - start)) ^ skew, so Sustain's 0.25 on
    // 0..1 with skew 0.4 becomes 0.25^0.4, about 0.574.
    juce::NormalisableRange<float> range (row.start, row.end, row.interval, row.skew, row.symmetricSkew);
    return range.convertTo0to1 (row.defaultValue);
}

// The number the VST3 wrapper gives a parameter: the ID string's 31-multiplier hash, low 31 bits.
juce::String expectedVst3Id (const char* id)
{
    // Unsigned, so 31 * hash wraps modulo 2^32 instead of overflowing a signed value.
    std::uint32_t hash = 0;

    // Walks code points, not bytes, until the terminator; the test passes each row's name, so each
    // parameter ID string is expected to equal its display name.
    for (auto c = juce::CharPointer_UTF8 (id); ! c.isEmpty(); ++c)
        hash = 31u * hash + (std::uint32_t) *c;

    // The mask keeps the result non-negative, and the 64-bit cast makes String print it as a plain
    // decimal; for the ID "A" the result is "65".
    return juce::String ((std::int64_t) (hash & 0x7fffffffu));
}
} // namespace

// The scan and the loaded instance must agree on identity, buses and MIDI capabilities.
TEST (HostIdentity, BundleDescribesAStereoInstrumentNamedMorvaneByZW)
{
    juce::String error;
    auto description = describeBundle (bundleUnderTest(), error);
    ASSERT_NE (description, nullptr) << error;

    EXPECT_EQ (description->name, "Morvane");
    EXPECT_EQ (description->descriptiveName, "Morvane");
    EXPECT_EQ (description->manufacturerName, "ZW");
    EXPECT_EQ (description->version, "0.9");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_TRUE (description->isInstrument);
#if JUCE_MAJOR_VERSION < 8
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
#endif

    auto instance = loadInstance (false);
    ASSERT_NE (instance, nullptr);

    // JUCE 8 scans a bundle through its moduleinfo.json, which lists no buses, so there the scan
    // leaves the channel counts at 0; the loaded plug-in's own description reads its buses on every
    // version, and it must be the same class the scan found.
    const auto loaded = instance->getPluginDescription();
    // A matching uniqueId shows the loaded instance is the class the scan described.
    EXPECT_EQ (loaded.uniqueId, description->uniqueId);
    EXPECT_EQ (loaded.name, "Morvane");
    EXPECT_TRUE (loaded.isInstrument);
    EXPECT_EQ (loaded.numInputChannels, 0);
    EXPECT_EQ (loaded.numOutputChannels, 2);
    EXPECT_EQ (instance->getName(), "Morvane");
    EXPECT_TRUE (instance->acceptsMidi());
    // The MIDI round-trip test further down relies on the plug-in producing MIDI.
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    // The one program comes without a program-change parameter, so a VST3 host lists no programs.
    EXPECT_EQ (instance->getNumPrograms(), 0);
    // An instrument with no input bus and exactly one stereo output bus named "Output".
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (HostIdentity, TheTwentyNineParametersComeFirstInOrderWithTheirDefaults)
{
    auto instance = loadInstance (false);
    ASSERT_NE (instance, nullptr);

    // The plug-in's own parameters must be the same objects, in table order, as the first entries
    // of getParameters().
    const auto own = ownParameters (*instance);
    ASSERT_EQ ((int) own.size(), numExpectedParameters);

    const auto all = instance->getParameters();

    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto& row = expectedParameters[i];
        auto* parameter = own[(size_t) i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (all[i], parameter) << "the plug-in's parameters come before the wrapper's";
        // 1024 is long enough that no name is truncated.
        EXPECT_EQ (parameter->getName (1024), row.name);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        // Ties the VST3 parameter number to the row name through the same hash expectedVst3Id
        // computes.
        EXPECT_EQ (hosted->getParameterID(), expectedVst3Id (row.name));
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getLabel(), juce::String());

        const auto expectedDefault = expectedNormalisedDefault (row);
        EXPECT_NEAR (parameter->getDefaultValue(), expectedDefault, 1.0e-6);
        // getValue matching the default means a freshly loaded instance starts at its defaults;
        // the 1e-6 tolerance allows for float rounding.
        EXPECT_NEAR (parameter->getValue(), expectedDefault, 1.0e-6);

        if (row.defaultText != nullptr)
        {
            // A choice whose last index is end has end + 1 steps: Wave Type, with indices 0..6,
            // has 7, and a switch has 2.
            EXPECT_EQ (parameter->getNumSteps(), (int) row.end + 1);
            EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), row.defaultText);
        }
    }

    // The choice texts a host shows, item by item.
    const juce::StringArray shapes { "Gaussian", "Sine", "Cosine", "Parabola", "Barrier", "Sawtooth", "Square" };
    const juce::StringArray sampleTypes { "Real Value", "Imaginary Value", "Squared Absolute" };

    // item / 6 is the normalised value of item index i in a seven-item list; own[7] is Wave Type
    // in table order.
    for (int item = 0; item < shapes.size(); ++item)
        EXPECT_EQ (own[7]->getText ((float) item / 6.0f, 1024), shapes[item]);

    for (int item = 0; item < sampleTypes.size(); ++item)
        EXPECT_EQ (own[22]->getText ((float) item / 2.0f, 1024), sampleTypes[item]);
}

TEST (HostIdentity, TheWrapperAddsBypassAndOneParameterPerMidiChannelAndController)
{
    auto instance = loadInstance (false);
    ASSERT_NE (instance, nullptr);

    int bypass = 0, midiControllers = 0;

    // Wrapper parameters are recognised only by their names.
    for (auto* parameter : instance->getParameters())
    {
        const auto name = parameter->getName (1024);
        bypass += name == "Bypass" ? 1 : 0;
        midiControllers += name.startsWith ("MIDI CC ") ? 1 : 0;
    }

    EXPECT_EQ (bypass, 1);
    // 16 MIDI channels times 130 parameters per channel.
    EXPECT_EQ (midiControllers, 16 * 130);
    // Nothing else may be present: the total is exactly the plug-in's own parameters plus what the
    // wrapper adds.
    EXPECT_EQ (instance->getParameters().size(), numExpectedParameters + bypass + midiControllers);
}

TEST (HostIdentity, OnlyAStereoOutputIsAccepted)
{
    auto instance = loadInstance (false);
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        const char* what;
        juce::AudioChannelSet output;
        bool accepted;
    };

    const Case cases[] = {
        { "mono", juce::AudioChannelSet::mono(), false },
        { "5.1", juce::AudioChannelSet::create5point1(), false },
        { "7.1", juce::AudioChannelSet::create7point1(), false },
        { "stereo", juce::AudioChannelSet::stereo(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);

        // Support and application must agree, so a layout that is reported as supported is also
        // applied.
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted);
        EXPECT_EQ (instance->setBusesLayout (layout), c.accepted);
        // Refused layouts leave the bus unchanged, so after every case, accepted or not, the
        // output is stereo.
        EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
}

// VST3 lets a host switch any bus off and on (the plug-in cannot refuse it); the wrapper then
// keeps the processor's own stereo layout behind the switched-off bus. What matters to a host is
// that the output comes back as stereo and plays.
TEST (HostIdentity, AnOutputSwitchedOffAndOnAgainPlaysStereo)
{
    auto instance = loadInstance (false);
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessor::BusesLayout off, stereo;
    off.outputBuses.add (juce::AudioChannelSet::disabled());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    // The result is ignored; the point is only that the bus has been switched off before it is
    // switched back on.
    instance->setBusesLayout (off);
    ASSERT_TRUE (instance->setBusesLayout (stereo));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    instance->prepareToPlay (sampleRate, blockSize);
    juce::MidiMessageSequence note;
    note.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0.0);
    // Eight blocks after an A4 note-on at sample 0, long enough to reach a non-zero peak.
    const auto rendering = render (*instance, note, 8 * blockSize, blockSize);
    const auto levels = measure (rendering.audio);
    EXPECT_EQ (levels.nonFiniteSamples, 0);
    EXPECT_GT (levels.peak, 0.0f);
}

// JUCE's VST3 hosting hands controllers to a plug-in the VST3 way, as changes of the wrapper's
// "MIDI CC" parameters, and keeps one value per controller and block at position 0. So each
// block here holds at most one event per controller, and only note positions are compared.
TEST (HostIdentity, NotesAndControllersComeBackOnTheMidiOutputInTheSameBlock)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    struct Expected
    {
        juce::MidiMessage message;
        int position;
    };

    // Two blocks of sample positions; the second puts a note-on and a note-off for the same key at
    // the same sample, 511.
    const std::vector<std::vector<Expected>> blocks {
        { { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
          { juce::MidiMessage::controllerEvent (1, 64, 127), 64 },
          { juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 128 },
          { juce::MidiMessage::noteOn (3, 72, (juce::uint8) 90), 300 },
          { juce::MidiMessage::controllerEvent (3, 123, 0), 400 } },
        { { juce::MidiMessage::controllerEvent (1, 64, 0), 10 },
          { juce::MidiMessage::noteOn (2, 48, (juce::uint8) 1), 511 },
          { juce::MidiMessage::noteOff (2, 48, (juce::uint8) 64), 511 } },
    };

    juce::AudioBuffer<float> audio (2, blockSize);

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        juce::MidiBuffer midi;

        for (const auto& event : blocks[b])
            midi.addEvent (event.message, event.position);

        audio.clear();
        instance->processBlock (audio, midi);

        juce::String received;

        for (const auto metadata : midi)
            received << metadata.samplePosition << ": " << metadata.getMessage().getDescription() << "\n";

        SCOPED_TRACE ("block " + std::to_string (b) + " sent back:\n" + received.toStdString());
        // Equal counts mean no event is dropped and none is added or duplicated on the way back.
        EXPECT_EQ (midi.getNumEvents(), (int) blocks[b].size());

        for (const auto& event : blocks[b])
        {
            const auto& sent = event.message;
            // Notes are matched by kind, number and position; controllers only by number and
            // value, since their positions are not kept.
            const auto isNote = sent.isNoteOnOrOff();
            int matches = 0;

            for (const auto metadata : midi)
            {
                const auto back = metadata.getMessage();

                // A match needs the same channel, whether the event is a note or a controller.
                if (back.getChannel() != sent.getChannel())
                    continue;

                // Both kind checks are needed so that the note-on and note-off for key 48 at
                // sample 511 each match only their own kind; velocity is not compared.
                if (isNote && back.isNoteOn() == sent.isNoteOn() && back.isNoteOff() == sent.isNoteOff()
                    && back.getNoteNumber() == sent.getNoteNumber() && metadata.samplePosition == event.position)
                    ++matches;

                if (sent.isController() && back.isControllerOfType (sent.getControllerNumber())
                    && back.getControllerValue() == sent.getControllerValue())
                    ++matches;
            }

            // Exactly one match per sent event: a missing event gives 0 and a duplicate gives 2.
            EXPECT_EQ (matches, 1) << sent.getDescription();
        }
    }
}
