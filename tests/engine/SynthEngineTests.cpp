/*
 * Tests for SynthEngine, run through a fixture that fills EngineSettings from a
 * MorvaneAudioProcessor's parameter tree and builds an engine that reads those settings through a
 * pointer. Each test sends MIDI straight to handleMidiEvent or inside a MidiBuffer to render, then
 * checks the engine's voice lists, display state, stolen and sustained keys and the audio it
 * rendered. Voice pointers are turned into indexes in the voices vector, so expected states are
 * written as plain index lists whose order counts. Parameter changes go through setParameter,
 * which refreshes the settings and republishes the display settings; voice-count changes only take
 * effect at the next rendered block. expectInvariants is called after event sequences to confirm
 * that the engine's lists stay consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EngineSettings.h"
#include "ParameterLayout.h"
#include "PluginProcessor.h"
#include "SynthEngine.h"
#include "WavetableOscillator.h"

namespace
{
// Index that indexOf reports for a null voice pointer; the tests use it to mean that no voice is
// displayed.
constexpr int displayNone = -1;

// Channel defaults to 1; the velocity is cast because JUCE's noteOn overload takes a uint8.
juce::MidiMessage noteOnMessage (int key, int velocity, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity);
}

// The release velocity is fixed at 64.
juce::MidiMessage noteOffMessage (int key, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, key, (juce::uint8) 64);
}

// The tests send controller 64 as the sustain pedal and 123 as all notes off, their standard MIDI
// meanings.
juce::MidiMessage controllerMessage (int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// The processor only supplies the parameter tree here: every test drives its own settings and
// engine so that it sees exactly the engine's behaviour.
class SynthEngineTest : public ::testing::Test
{
protected:
    // The engine is built without voices: ConstructionAndPrepare shows they only appear after
    // prepare or the first render.
    SynthEngineTest()
    {
        // Settings are filled at 44100 Hz before the engine exists, because the engine receives
        // this fixture's settings by address and reads them from then on.
        settings.update (processor.apvts, 44100.0f);
        engine = std::make_unique<SynthEngine> (&settings);
    }

    // The value is in the parameter's own units (for example 2 voices or a percent), not in 0..1.
    void setParameter (const char* id, float value, float sampleRate = 44100.0f)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // convertTo0to1 maps the plain value into the normalised range that setValueNotifyingHost
        // expects.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        // Settings are refreshed at the given rate so that the engine sees the change at its next
        // block.
        settings.update (processor.apvts, sampleRate);
        // Republishing makes getDisplaySettings return the new values, which
        // DisplayFollowsTheLongestHeldKey checks.
        engine->publishDisplaySettings();
    }

    // A fresh, cleared stereo buffer means everything in it came from this one render call.
    juce::AudioBuffer<float> renderBlock (int numSamples, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        engine->render (buffer, midi);
        return buffer;
    }

    // Linear search that turns a voice pointer into its position in voices: -1 for null, -2 for a
    // pointer to anything else.
    int indexOf (const WavetableOscillator* voice) const
    {
        if (voice == nullptr)
            return displayNone;

        for (std::size_t i = 0; i < engine->voices.size(); ++i)
            if (&engine->voices[i] == voice)
                return (int) i;

        return -2; // points outside the voices: always a failure
    }

    // Keeps the container's order, so the order of activeVoices, freeVoices and displayQueue is
    // part of every comparison.
    template <typename Container>
    std::vector<int> indexesOf (const Container& list) const
    {
        std::vector<int> result;
        for (auto* voice : list)
            result.push_back (indexOf (voice));
        return result;
    }

    // The engine's structural promises, checked after any sequence of events and blocks.
    void expectInvariants (const std::string& where) const
    {
        // Every failed expectation below is tagged with the caller's label, such as a block
        // number.
        SCOPED_TRACE (where);
        // Counts how often each pointer appears across activeVoices and freeVoices together.
        std::map<const WavetableOscillator*, int> seen;

        for (auto* voice : engine->activeVoices)
        {
            ++seen[voice];
            // A voice counts as active only while its envelope is not idle.
            EXPECT_NE (voice->envelopeState, (int) EnvelopeState::Idle) << "idle voice in activeVoices";
        }

        for (auto* voice : engine->freeVoices)
            ++seen[voice];

        // With each voice seen exactly once (below), this proves the two lists split the voices
        // between them. Example: with 2 voices, active {0} and free {1} pass; voice 0 in both
        // lists gives a count of 2 and fails.
        EXPECT_EQ (seen.size(), engine->voices.size());

        for (const auto& voice : engine->voices)
            EXPECT_EQ (seen[&voice], 1) << "voice " << indexOf (&voice);

        // Any pointer outside voices, such as one left over from before a rebuild, gives -2 and
        // fails.
        for (const auto& entry : seen)
            EXPECT_GE (indexOf (entry.first), 0);

        // The display voice may be null but must otherwise be one of the voices.
        EXPECT_NE (indexOf (engine->displayVoice), -2);
        const auto queue = indexesOf (engine->displayQueue);
        // A set with fewer elements than the queue means one voice was queued twice.
        EXPECT_EQ (std::set<int> (queue.begin(), queue.end()).size(), queue.size()) << "voice queued twice";

        // Queued entries must be real voices; null (-1) is not allowed in the queue.
        for (const int index : queue)
            EXPECT_GE (index, 0);
    }

    // Only its apvts is used, as the source of parameter values.
    MorvaneAudioProcessor processor;
    EngineSettings settings;
    // Held by pointer so that it is built after settings has been filled.
    std::unique_ptr<SynthEngine> engine;
};

// Any NaN or infinity on any channel fails the whole buffer.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

// Exact float comparison of channels 0 and 1 only; buffers of different lengths never match.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

// Largest absolute sample over both channels; 0 means the block is silent.
float peak (const juce::AudioBuffer<float>& buffer)
{
    return std::max (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                     buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}
} // namespace

// Before prepare the engine takes its rate from settings (44100) and has no voices and no display;
// prepare(48000) builds 16 voices, all idle with no key, all free in index order.
TEST_F (SynthEngineTest, ConstructionAndPrepare)
{
    EXPECT_EQ (engine->sampleRate, 44100.0f);
    EXPECT_TRUE (engine->voices.empty());
    EXPECT_FALSE (engine->hasDisplayVoice());
    EXPECT_TRUE (engine->getDisplayedWave().empty());

    // Set by hand so that the final check shows prepare leaves the pedal state as it was.
    engine->sustainPedalDown = true;
    engine->prepare (48000.0f);

    EXPECT_EQ (engine->sampleRate, 48000.0f);
    ASSERT_EQ (engine->voices.size(), 16u);
    EXPECT_TRUE (engine->activeVoices.empty());
    // Expected free list 0, 1, ..., 15.
    std::vector<int> inOrder (16);
    std::iota (inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ (indexesOf (engine->freeVoices), inOrder);
    EXPECT_TRUE (engine->sustainPedalDown) << "prepare leaves the pedal alone";

    for (const auto& voice : engine->voices)
    {
        EXPECT_EQ (voice.envelopeState, (int) EnvelopeState::Idle);
        EXPECT_EQ (voice.noteNumber, -1);
    }
}

// Render without prepare builds the default 16 voices at the settings' 44100 Hz and still sounds
// the note.
TEST_F (SynthEngineTest, RenderBeforePrepareBuildsVoicesAtTheDefaultRate)
{
    juce::MidiBuffer midi;
    midi.addEvent (noteOnMessage (69, 100), 0);
    const auto buffer = renderBlock (256, midi);

    EXPECT_EQ (engine->voices.size(), 16u);
    EXPECT_EQ (engine->voices[0].sampleRate, 44100.0f);
    EXPECT_GT (peak (buffer), 0.0f);
    EXPECT_TRUE (allFinite (buffer));
}

// Two voices and keys 60, 62, 64 held in turn, then released in reverse: lists, stolen keys and
// the display after every event.
TEST_F (SynthEngineTest, TwoVoiceStealingScenario)
{
    // Two voices, rebuilt by prepare, so the third key has to steal.
    setParameter (paramid::numberOfVoices, 2.0f);
    engine->prepare (44100.0f);

    // Expected state after one message: lists as voice indexes, the display index or displayNone,
    // the stolen keys, and the keys of voices 0 and 1.
    struct Step
    {
        juce::MidiMessage message;
        std::vector<int> active, free;
        int display;
        std::vector<int> queue, stolen;
        std::vector<int> keys; // noteNumber of voice 0 and voice 1
    };

    // Trace: 60 takes voice 0 and is displayed; 62 takes voice 1 and queues behind it; 64 steals
    // the oldest voice 0, moves it to the end of activeVoices and records 60 as stolen; releasing
    // 64 gives voice 0 back to 60; releasing 60 frees voice 0 and voice 1 takes the display;
    // releasing 62 frees everything.
    const std::vector<Step> steps {
        { noteOnMessage (60, 100), { 0 }, { 1 }, 0, {}, {}, { 60, -1 } },
        { noteOnMessage (62, 100), { 0, 1 }, {}, 0, { 1 }, {}, { 60, 62 } },
        { noteOnMessage (64, 100), { 1, 0 }, {}, 0, { 1, 0 }, { 60 }, { 64, 62 } },
        { noteOffMessage (64), { 1, 0 }, {}, 0, { 1, 0 }, {}, { 60, 62 } },
        { noteOffMessage (60), { 1 }, { 0 }, 1, {}, {}, { 60, 62 } },
        { noteOffMessage (62), {}, { 0, 1 }, displayNone, {}, {}, { 60, 62 } },
    };

    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        SCOPED_TRACE ("step " + std::to_string (i) + ": " + step.message.getDescription().toStdString());

        juce::MidiBuffer midi;
        // Offset 10 places the event inside the 64-sample block.
        midi.addEvent (step.message, 10);
        renderBlock (64, midi);

        EXPECT_EQ (indexesOf (engine->activeVoices), step.active);
        EXPECT_EQ (indexesOf (engine->freeVoices), step.free);
        EXPECT_EQ (indexOf (engine->displayVoice), step.display);
        EXPECT_EQ (indexesOf (engine->displayQueue), step.queue);
        EXPECT_EQ (engine->stolenNotes, step.stolen);
        EXPECT_EQ (engine->voices[0].noteNumber, step.keys[0]);
        EXPECT_EQ (engine->voices[1].noteNumber, step.keys[1]);
        EXPECT_EQ (engine->hasDisplayVoice(), step.display != displayNone);
        // The displayed wave has the 128 table entries while a voice is displayed and is empty
        // otherwise.
        EXPECT_EQ (engine->getDisplayedWave().size(), step.display != displayNone ? 128u : 0u);
        expectInvariants ("scenario");
    }

    // Both voices were released and keep sounding their release, not cut.
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);
    // Release, not Idle: the voices still sound after being moved to the free list.
    EXPECT_EQ (engine->voices[1].envelopeState, (int) EnvelopeState::Release);
}

// 60 takes voice 0 and 62 takes voice 1; striking 60 again reuses voice 0 and moves it to the end
// of activeVoices, so voice 2 stays at the front of the free list.
TEST_F (SynthEngineTest, ReStruckKeyKeepsItsOneVoice)
{
    engine->prepare (44100.0f);
    engine->handleMidiEvent (noteOnMessage (60, 100));
    engine->handleMidiEvent (noteOnMessage (62, 100));
    engine->handleMidiEvent (noteOnMessage (60, 90));

    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 1, 0 }));
    EXPECT_EQ (engine->freeVoices.size(), 14u);
    EXPECT_EQ (indexOf (engine->freeVoices.front()), 2);

    engine->handleMidiEvent (noteOffMessage (60));
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 1 }));
    // A released voice goes to the back of the free list, behind the 14 untouched ones.
    EXPECT_EQ (indexOf (engine->freeVoices.back()), 0);
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);
    expectInvariants ("re-struck");
}

// A raw note-on with velocity 0 acts as a note-off for that key.
TEST_F (SynthEngineTest, VelocityZeroAndUnmatchedNoteOffs)
{
    engine->prepare (44100.0f);
    engine->handleMidiEvent (noteOnMessage (60, 100));
    engine->handleMidiEvent (juce::MidiMessage (0x90, 60, 0));

    EXPECT_TRUE (engine->activeVoices.empty());
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);
    EXPECT_FALSE (engine->hasDisplayVoice());

    // A note-off for a key without a voice only forgets the key as a stolen one.
    engine->stolenNotes = { 50, 61, 50 };
    const auto freeBefore = engine->freeVoices;
    // Both copies of 50 are removed and 61 is kept, while the free list stays as it was.
    engine->handleMidiEvent (noteOffMessage (50));
    EXPECT_EQ (engine->stolenNotes, (std::vector<int> { 61 }));
    EXPECT_EQ (engine->freeVoices, freeBefore);
    expectInvariants ("velocity 0");
}

// With two voices, 64 steals voice 0 from 60; 60 is then released while waiting, so it leaves
// stolenNotes and the active order stays {1, 0}.
TEST_F (SynthEngineTest, StolenKeyReleasedWhileWaitingIsNotHandedAVoice)
{
    setParameter (paramid::numberOfVoices, 2.0f);
    engine->prepare (44100.0f);

    for (const int key : { 60, 62, 64 })
        engine->handleMidiEvent (noteOnMessage (key, 100));

    ASSERT_EQ (engine->stolenNotes, (std::vector<int> { 60 }));
    engine->handleMidiEvent (noteOffMessage (60));
    EXPECT_TRUE (engine->stolenNotes.empty());
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 1, 0 }));

    // Voice 0 is freed still playing 64 in its release instead of being given back to 60.
    engine->handleMidiEvent (noteOffMessage (64));
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 1 }));
    EXPECT_EQ (indexesOf (engine->freeVoices), (std::vector<int> { 0 }));
    EXPECT_EQ (engine->voices[0].noteNumber, 64);
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);
    expectInvariants ("stolen key released");
}

// Keys released while the pedal is down stay active and are recorded in the order they were
// released, not the order they were struck.
TEST_F (SynthEngineTest, SustainPedalReleasesInArrivalOrder)
{
    engine->prepare (44100.0f);

    engine->handleMidiEvent (controllerMessage (64, 64)); // 64 counts as down
    for (const int key : { 60, 62, 64 })
        engine->handleMidiEvent (noteOnMessage (key, 100));
    for (const int key : { 64, 60, 62 })
        engine->handleMidiEvent (noteOffMessage (key));

    EXPECT_TRUE (engine->sustainPedalDown);
    EXPECT_EQ (engine->sustainedNotes, (std::vector<int> { 64, 60, 62 }));
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 0, 1, 2 }));

    // Struck again under the pedal: no longer sustained, so the pedal does not end it.
    engine->handleMidiEvent (noteOnMessage (62, 100));
    // Only the re-struck 62 leaves the list; 64 and 60 keep their order.
    EXPECT_EQ (engine->sustainedNotes, (std::vector<int> { 64, 60 }));

    // Value 63 counts as pedal up: the recorded keys are released in order, so voice 2 (key 64)
    // reaches the free list before voice 0 (key 60), and voice 1 (the re-struck 62) stays active
    // and takes the display.
    engine->handleMidiEvent (controllerMessage (64, 63));
    EXPECT_FALSE (engine->sustainPedalDown);
    EXPECT_TRUE (engine->sustainedNotes.empty());
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 1 }));
    ASSERT_EQ (engine->freeVoices.size(), 15u);
    EXPECT_EQ (indexOf (engine->freeVoices[13]), 2); // 64's voice first,
    EXPECT_EQ (indexOf (engine->freeVoices[14]), 0); // then 60's
    EXPECT_EQ (indexOf (engine->displayVoice), 1);
    expectInvariants ("pedal");
}

// Controller 123 releases every voice in active order (0, then 1, to the back of the free list)
// and clears the display, the queue and the seeded stolen key 40, but leaves the pedal state and
// the sustained key 60 in place.
TEST_F (SynthEngineTest, PedalThenAllNotesOff)
{
    engine->prepare (44100.0f);
    engine->handleMidiEvent (controllerMessage (64, 127));
    engine->handleMidiEvent (noteOnMessage (60, 100));
    engine->handleMidiEvent (noteOnMessage (62, 100));
    engine->handleMidiEvent (noteOffMessage (60));
    engine->stolenNotes = { 40 };

    engine->handleMidiEvent (controllerMessage (123, 0));

    EXPECT_TRUE (engine->activeVoices.empty());
    EXPECT_EQ (engine->freeVoices.size(), 16u);
    EXPECT_EQ (indexOf (engine->freeVoices[14]), 0);
    EXPECT_EQ (indexOf (engine->freeVoices[15]), 1);
    EXPECT_FALSE (engine->hasDisplayVoice());
    EXPECT_TRUE (engine->displayQueue.empty());
    EXPECT_TRUE (engine->stolenNotes.empty());
    EXPECT_EQ (engine->sustainedNotes, (std::vector<int> { 60 }));
    EXPECT_TRUE (engine->sustainPedalDown);
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);
    EXPECT_EQ (engine->voices[1].envelopeState, (int) EnvelopeState::Release);

    // Lifting the pedal now finds no active voice for 60: the sustained list empties and the free
    // list does not change.
    const auto freeBefore = engine->freeVoices;
    engine->handleMidiEvent (controllerMessage (64, 0));
    EXPECT_FALSE (engine->sustainPedalDown);
    EXPECT_TRUE (engine->sustainedNotes.empty());
    EXPECT_EQ (engine->freeVoices, freeBefore);
    expectInvariants ("pedal then 123");
}

// Two notes held under the pedal for 4096 samples so that voices and reverb are sounding before
// the count changes.
TEST_F (SynthEngineTest, VoiceCountChangeRebuildsAtTheNextBlock)
{
    engine->prepare (44100.0f);
    juce::MidiBuffer midi;
    midi.addEvent (controllerMessage (64, 100), 0);
    midi.addEvent (noteOnMessage (60, 127), 0);
    midi.addEvent (noteOnMessage (64, 127), 0);
    EXPECT_GT (peak (renderBlock (4096, midi)), 0.0f);
    ASSERT_TRUE (engine->hasDisplayVoice());

    // Only the settings change here; the engine rebuilds during the next render.
    setParameter (paramid::numberOfVoices, 4.0f);
    EXPECT_EQ (engine->voices.size(), 16u) << "nothing changes before the next block";

    // The rebuild clears the active list and the display and gives 4 idle voices in index order,
    // but keeps the pedal state.
    const auto afterChange = renderBlock (512);
    EXPECT_EQ (engine->voices.size(), 4u);
    EXPECT_EQ (indexesOf (engine->freeVoices), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_TRUE (engine->activeVoices.empty());
    EXPECT_FALSE (engine->hasDisplayVoice());
    EXPECT_TRUE (engine->getDisplayedWave().empty());
    EXPECT_TRUE (engine->sustainPedalDown);
    // Every note and the reverb tail stop at once.
    EXPECT_EQ (peak (afterChange), 0.0f);

    // With the pedal still down, a note-off is recorded as sustained even though no voice plays 60
    // after the rebuild; lifting the pedal then has nothing to release.
    midi.clear();
    midi.addEvent (noteOffMessage (60), 0);
    renderBlock (16, midi);
    EXPECT_EQ (engine->sustainedNotes, (std::vector<int> { 60 }));
    engine->handleMidiEvent (controllerMessage (64, 0));
    EXPECT_TRUE (engine->activeVoices.empty());
    expectInvariants ("voice count change");
}

// The channel is ignored: key 60 on channels 1 and 2 shares voice 0, and a note-off on channel 16
// ends it.
TEST_F (SynthEngineTest, ChannelsShareAKey)
{
    engine->prepare (44100.0f);
    engine->handleMidiEvent (noteOnMessage (60, 100, 1));
    engine->handleMidiEvent (noteOnMessage (60, 100, 2));
    EXPECT_EQ (indexesOf (engine->activeVoices), (std::vector<int> { 0 }));

    engine->handleMidiEvent (noteOffMessage (60, 16));
    EXPECT_TRUE (engine->activeVoices.empty());
}

// None of these messages, including controllers 7 and 120, clock, song position and sysex, may
// change the voice lists.
TEST_F (SynthEngineTest, IgnoresOtherAndShortMessages)
{
    engine->prepare (44100.0f);
    engine->handleMidiEvent (noteOnMessage (60, 100));
    const auto activeBefore = engine->activeVoices;
    const auto freeBefore = engine->freeVoices;

    const std::vector<juce::MidiMessage> ignored {
        controllerMessage (7, 100),
        controllerMessage (120, 0),
        juce::MidiMessage::pitchWheel (1, 0),
        juce::MidiMessage::aftertouchChange (1, 60, 100),
        juce::MidiMessage::channelPressureChange (1, 100),
        juce::MidiMessage::programChange (1, 3),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage (0xf2, 1, 2),
        juce::MidiMessage::createSysExMessage ("\x01\x02", 2),
    };

    for (const auto& message : ignored)
        engine->handleMidiEvent (message);

    // Damaged note-offs that lack their data bytes are skipped, not read past their end.
    juce::MidiBuffer midi;
    // A note-off status followed by one key byte, added once with length 1 and once with length 2
    // at positions 0 and 1.
    const juce::uint8 shortNoteOff[] = { 0x80, 60 };
    midi.addEvent (shortNoteOff, 1, 0);
    midi.addEvent (shortNoteOff, 2, 1);
    renderBlock (4, midi);

    EXPECT_EQ (engine->activeVoices, activeBefore);
    EXPECT_EQ (engine->freeVoices, freeBefore);
}

// Schroedinger and reverb at 0 leave only the panning. At stereoize 100 a read position below 64
// should sound almost only on the left and one at or above 64 almost only on the right; at 0 both
// channels match sample for sample.
TEST_F (SynthEngineTest, StereoizeHundredPansByReadPosition)
{
    setParameter (paramid::schroedinger, 0.0f);
    setParameter (paramid::reverbMix, 0.0f);

    struct Case
    {
        float stereoize;
        float startPhase;
    };

    for (const auto& c : { Case { 100.0f, 0.5f }, Case { 100.0f, 125.0f }, Case { 0.0f, 0.5f }, Case { 0.0f, 125.0f } })
    {
        SCOPED_TRACE ("stereoize " + std::to_string (c.stereoize) + " phase " + std::to_string (c.startPhase));
        setParameter (paramid::stereoize, c.stereoize);
        engine->prepare (44100.0f);

        // Key 0 moves only about 0.024 table entries per sample, so 100 samples stay within
        // three entries of the start; a constant table makes every sample positive.
        engine->handleMidiEvent (noteOnMessage (0, 127));
        // The table and phase are replaced after the note-on, which sets them up first.
        auto& voice = engine->voices[0];
        voice.table.assign (128, { 1.0f, 0.0f });
        voice.phase = c.startPhase;

        const auto buffer = renderBlock (100);
        const float left = buffer.getMagnitude (0, 0, 100);
        const float right = buffer.getMagnitude (1, 0, 100);
        ASSERT_GT (std::max (left, right), 0.0f);

        if (c.stereoize == 0.0f)
        {
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
        }
        else if (c.startPhase < 64.0f)
        {
            // Less than 1% of the other side counts as panned.
            EXPECT_LT (right, left * 0.01f);
        }
        else
        {
            EXPECT_LT (left, right * 0.01f);
        }
    }
}

// The expected values fit roomSize = 0.4 + 0.5·m², wetLevel = 0.35·m and dryLevel = 1 − m for a
// mix m in 0..1. For 15%: 0.4 + 0.5·0.0225 = 0.41125, 0.35·0.15 = 0.0525 and 1 − 0.15 = 0.85.
TEST_F (SynthEngineTest, ReverbParametersFollowTheMix)
{
    struct Case
    {
        float percent, roomSize, wetLevel, dryLevel;
    };

    for (const auto& c : { Case { 15.0f, 0.41125f, 0.0525f, 0.85f }, Case { 100.0f, 0.9f, 0.35f, 0.0f }, Case { 0.0f, 0.4f, 0.0f, 1.0f } })
    {
        setParameter (paramid::reverbMix, c.percent);
        // A block is rendered so that the engine passes the new mix to its reverb before the
        // parameters are read.
        renderBlock (8);
        const auto parameters = engine->reverb.getParameters();
        EXPECT_NEAR (parameters.roomSize, c.roomSize, 1e-6f);
        EXPECT_NEAR (parameters.wetLevel, c.wetLevel, 1e-6f);
        EXPECT_NEAR (parameters.dryLevel, c.dryLevel, 1e-6f);
        EXPECT_FLOAT_EQ (parameters.damping, 0.4f);
        EXPECT_FLOAT_EQ (parameters.width, 0.8f);
        EXPECT_EQ (parameters.freezeMode, 0.0f);
    }
}

// With the mix at 0 the output is the voices' weighted sum times the gain, bit for bit: the
// reference voices below are rendered the same way outside the engine.
TEST_F (SynthEngineTest, ReverbMixZeroGivesExactlyTheGainedSum)
{
    setParameter (paramid::reverbMix, 0.0f);
    // A stereoize above 0 makes the expected sum depend on stereoWeights.
    setParameter (paramid::stereoize, 40.0f);
    engine->prepare (44100.0f);

    juce::MidiBuffer midi;
    midi.addEvent (noteOnMessage (57, 100), 0);
    midi.addEvent (noteOnMessage (64, 80), 0);
    constexpr int numSamples = 2048;
    const auto buffer = renderBlock (numSamples, midi);

    // Two separate oscillators on the same settings play the same keys and velocities as the
    // engine's first two voices.
    std::vector<WavetableOscillator> reference { WavetableOscillator (&settings), WavetableOscillator (&settings) };
    reference[0].setSampleRate (44100.0f);
    reference[1].setSampleRate (44100.0f);
    reference[0].noteOn (57, 100);
    reference[1].noteOn (64, 80);
    const auto& w = settings.stereoWeights;

    bool allEqual = true;
    for (int i = 0; i < numSamples; ++i)
    {
        float left = 0.0f, right = 0.0f;
        for (auto& voice : reference)
        {
            // The phase is read before getNextSample, so the weight belongs to the position the
            // sample was read from.
            const float p = voice.getPhase();
            const float s = voice.getNextSample();
            // The left channel uses the weight at the truncated phase and the right the mirrored
            // one, clamped at 0. Example: p = 10.7 uses w[10] on the left and w[116] (127 − 10.7 =
            // 116.3) on the right; p = 127.5 clamps −0.5 to w[0].
            left += s * w[(std::size_t) p];
            right += s * w[(std::size_t) std::max (0.0f, 127.0f - p)];
        }
        // Exact equality, collected into one flag so that a mismatch gives one failure instead of
        // thousands.
        allEqual = allEqual && buffer.getSample (0, i) == left * settings.gain
                   && buffer.getSample (1, i) == right * settings.gain;
    }

    EXPECT_TRUE (allEqual);
    EXPECT_GT (peak (buffer), 0.0f);

    // The same notes with the default mix go through the reverb and come out different.
    setParameter (paramid::reverbMix, 15.0f);
    // prepare restarts the voices, so the second render plays the same notes from the start, this
    // time through the reverb.
    engine->prepare (44100.0f);
    EXPECT_FALSE (identical (renderBlock (numSamples, midi), buffer));
}

TEST_F (SynthEngineTest, EventsAtTheBlockEdgesAndOutside)
{
    constexpr int n = 256;
    setParameter (paramid::reverbMix, 0.0f);
    setParameter (paramid::waveType, 2.0f); // a cosine is loud at the start of the table

    // Each call restarts the engine and renders one n-sample block with the events at the given
    // positions.
    auto renderWith = [this] (std::vector<std::pair<juce::MidiMessage, int>> events)
    {
        engine->prepare (44100.0f);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e.first, e.second);
        return renderBlock (n, midi);
    };

    // Positions 0 and N - 1: the note sounds from sample 0, and the release at N - 1 comes before
    // the last sample. Rendering the same in two blocks split at N - 1 must match exactly.
    const auto edges = renderWith ({ { noteOnMessage (69, 127), 0 }, { controllerMessage (123, 0), n - 1 } });
    // Non-zero at sample 0 shows the note-on at position 0 sounds from the first sample.
    EXPECT_NE (edges.getSample (0, 0), 0.0f);
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Release);

    engine->prepare (44100.0f);
    juce::MidiBuffer first, second;
    first.addEvent (noteOnMessage (69, 127), 0);
    second.addEvent (controllerMessage (123, 0), 0);
    juce::AudioBuffer<float> split (2, n);
    split.clear();
    {
        // head and tail share split's channel memory, covering samples 0..n−2 and n−1, so the two
        // renders write straight into split.
        juce::AudioBuffer<float> head (split.getArrayOfWritePointers(), 2, 0, n - 1);
        engine->render (head, first);
        juce::AudioBuffer<float> tail (split.getArrayOfWritePointers(), 2, n - 1, 1);
        engine->render (tail, second);
    }
    EXPECT_TRUE (identical (edges, split));

    // Positions below 0 and beyond the block are moved to its first and last sample.
    const auto outside = renderWith ({ { noteOnMessage (69, 127), -40 }, { controllerMessage (123, 0), n + 500 } });
    // Matching exactly means −40 was treated as 0 and n + 500 as n − 1.
    EXPECT_TRUE (identical (edges, outside));
}

// The guard samples on both sides of the block are set to 7, so any write outside the block shows
// up as a change.
TEST_F (SynthEngineTest, NothingIsWrittenOutsideTheBlock)
{
    engine->prepare (44100.0f);
    constexpr int n = 64, guard = 32;
    juce::AudioBuffer<float> wide (2, n + 2 * guard);
    wide.clear();
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < wide.getNumSamples(); ++i)
            wide.setSample (channel, i, 7.0f);

    // block covers the middle n samples of wide and is cleared; the guards keep their 7s.
    juce::AudioBuffer<float> block (wide.getArrayOfWritePointers(), 2, guard, n);
    block.clear();
    juce::MidiBuffer midi;
    // Positions before, at and far past the block end; the final check expects all three notes to
    // have started.
    midi.addEvent (noteOnMessage (60, 127), -1000);
    midi.addEvent (noteOnMessage (72, 127), n);
    midi.addEvent (noteOnMessage (84, 127), 100000);
    engine->render (block, midi);
    // Called directly with a range reaching 50 samples past each edge of the block; the guard
    // checks expect nothing outside the block to be written.
    engine->renderVoices (block, -50, n + 50);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < guard; ++i)
        {
            EXPECT_EQ (wide.getSample (channel, i), 7.0f);
            EXPECT_EQ (wide.getSample (channel, guard + n + i), 7.0f);
        }

    EXPECT_EQ (engine->activeVoices.size(), 3u);
}

// The same MIDI in one block and in seeded random splits gives the same samples.
TEST_F (SynthEngineTest, BlockSplitsDoNotChangeTheOutput)
{
    // Events include pedal down and up, a release under the pedal, and all notes off followed one
    // sample later by a note-on.
    constexpr int total = 6000;
    std::vector<std::pair<juce::MidiMessage, int>> events {
        { noteOnMessage (60, 100), 3 },      { noteOnMessage (67, 50), 700 },  { controllerMessage (64, 127), 1200 },
        { noteOffMessage (60), 1500 },       { noteOnMessage (72, 127), 2222 }, { controllerMessage (64, 0), 4000 },
        { controllerMessage (123, 0), 5000 }, { noteOnMessage (48, 90), 5001 },
    };

    // Cuts ascend and total is appended, so the parts tile the buffer. Each event goes to the part
    // that holds it, at an offset from that part's start: with cuts {1000, 3000}, the event at
    // 1200 lands in the second part at 200.
    auto renderSplit = [&] (std::vector<int> cuts)
    {
        engine->prepare (44100.0f);
        juce::AudioBuffer<float> out (2, total);
        out.clear();
        cuts.push_back (total);
        int start = 0;
        for (const int cut : cuts)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.second >= start && e.second < cut)
                    midi.addEvent (e.first, e.second - start);
            juce::AudioBuffer<float> part (out.getArrayOfWritePointers(), 2, start, cut - start);
            engine->render (part, midi);
            start = cut;
        }
        return out;
    };

    // After prepare the reverb glides from whatever parameters it had before; one run first
    // makes every later run start from the same ones.
    renderSplit ({});
    // Split-free reference render, taken after the warm-up run.
    const auto whole = renderSplit ({});
    EXPECT_GT (peak (whole), 0.0f);

    // Fixed seed so that a failing split can be reproduced.
    std::mt19937 random (1234);
    for (int run = 0; run < 4; ++run)
    {
        std::set<int> cutSet;
        // 1 to 30 distinct cuts between 1 and total − 1, so no part is empty.
        const int numCuts = std::uniform_int_distribution<int> (1, 30) (random);
        for (int i = 0; i < numCuts; ++i)
            cutSet.insert (std::uniform_int_distribution<int> (1, total - 1) (random));
        EXPECT_TRUE (identical (whole, renderSplit ({ cutSet.begin(), cutSet.end() }))) << "run " << run;
    }
}

// 60 at sample 0 takes voice 0 and 64 at sample 5 takes voice 1; the first key struck is displayed
// and its table is the displayed wave.
TEST_F (SynthEngineTest, DisplayFollowsTheLongestHeldKey)
{
    engine->prepare (44100.0f);
    EXPECT_TRUE (engine->getDisplayedWave().empty());

    juce::MidiBuffer midi;
    midi.addEvent (noteOnMessage (60, 100), 0);
    midi.addEvent (noteOnMessage (64, 100), 5);
    renderBlock (64, midi);
    EXPECT_EQ (indexOf (engine->displayVoice), 0);
    EXPECT_EQ (engine->getDisplayedWave(), engine->voices[0].table);

    // The display voice's key goes up: the queued voice takes over at once.
    midi.clear();
    midi.addEvent (noteOffMessage (60), 0);
    renderBlock (64, midi);
    EXPECT_EQ (indexOf (engine->displayVoice), 1);
    EXPECT_EQ (engine->getDisplayedWave(), engine->voices[1].table);

    // When the display voice falls idle, idle voices in the queue are passed over for the first
    // one still sounding (voice 0, in its release).
    engine->displayQueue = { &engine->voices[2], &engine->voices[0] };
    // The queue is set by hand: idle voice 2 ahead of voice 0, which is still in its release.
    engine->voices[1].release();
    engine->voices[1].envelopeLevel = 0.0f; // idle after one sample
    renderBlock (64);
    EXPECT_EQ (indexOf (engine->displayVoice), 0);
    // Taking voice 0 from the queue also drops the skipped voice 2, leaving the queue empty.
    EXPECT_TRUE (engine->displayQueue.empty());

    // Three seconds is long enough for voice 0's release to end.
    renderBlock (44100 * 3); // the release fades out
    EXPECT_EQ (engine->voices[0].envelopeState, (int) EnvelopeState::Idle);
    EXPECT_FALSE (engine->hasDisplayVoice());
    EXPECT_TRUE (engine->displayQueue.empty());
    EXPECT_TRUE (engine->getDisplayedWave().empty());

    // After setParameter republishes, the display settings match the engine settings.
    setParameter (paramid::potentialAmount1, 10.0f);
    const auto shown = engine->getDisplaySettings();
    EXPECT_EQ (shown.potential, settings.potential);
    EXPECT_EQ (shown.sampleType, settings.sampleType);
    EXPECT_EQ (shown.waveType, settings.waveType);
}

// Settings are updated at each rate before prepare, as the engine reads its values from them.
TEST_F (SynthEngineTest, EverySampleRateRendersFiniteOutput)
{
    for (const float rate : { 8000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        settings.update (processor.apvts, rate);
        engine->prepare (rate);
        juce::MidiBuffer midi;
        // Keys from the low end to the top of the MIDI range, all at full velocity.
        for (const int key : { 21, 60, 69, 108, 127 })
            midi.addEvent (noteOnMessage (key, 127), 0);

        // 0.3 s per block, for example 2400 samples at 8000 Hz and 115200 at 384000 Hz.
        const int numSamples = (int) (rate * 0.3f);
        const auto held = renderBlock (numSamples, midi);
        EXPECT_TRUE (allFinite (held));
        EXPECT_GT (peak (held), 0.0f);

        midi.clear();
        midi.addEvent (controllerMessage (123, 0), 0);
        EXPECT_TRUE (allFinite (renderBlock (numSamples, midi)));
    }
}

// A short falling glide overshoots its target on its last step: with a portamento of 1 ms, a
// fall from key 127 to key 0 ends at about -248 Hz for one sample. The phase must still stay
// inside the table, sample after sample, while it plays the low key.
TEST_F (SynthEngineTest, AGlideThatOvershootsBelowZeroHertzKeepsThePhaseInTheTable)
{
    // One voice, so the second key glides on the same voice instead of taking a new one.
    setParameter (paramid::numberOfVoices, 1.0f);
    setParameter (paramid::portamento, 0.001f);
    engine->prepare (44100.0f);

    juce::MidiBuffer midi;
    midi.addEvent (noteOnMessage (127, 100), 0);
    // The second note-on is at the last sample of the 106-sample block, so the glide starts at the
    // block's edge; the loop below then renders one sample per block.
    midi.addEvent (noteOnMessage (0, 100), 105);
    ASSERT_TRUE (allFinite (renderBlock (106, midi)));

    const auto& voice = engine->voices.at (0);
    bool sawNegativeFrequency = false;

    for (int sample = 106; sample < 400; ++sample)
    {
        ASSERT_TRUE (allFinite (renderBlock (1))) << "sample " << sample;
        sawNegativeFrequency = sawNegativeFrequency || voice.currentFrequency < 0.0f;
        // The phase must stay in [0, 128), the table's 128 entries, after every single sample.
        ASSERT_GE (voice.phase, 0.0f) << "sample " << sample;
        ASSERT_LT (voice.phase, 128.0f) << "sample " << sample;
    }

    EXPECT_TRUE (sawNegativeFrequency) << "the glide no longer overshoots: this test no longer shows anything";
    // By the end the glide has settled exactly on the low key's frequency.
    EXPECT_EQ (voice.currentFrequency, voice.targetFrequency);
}

// Seeded random MIDI with every status byte, damaged messages, positions outside the block and
// odd block sizes, interleaved with voice-count and parameter changes.
TEST_F (SynthEngineTest, RandomMidiKeepsTheInvariantsAndTheOutputFinite)
{
    // Fixed seed so that a failing block can be reproduced.
    std::mt19937 random (20240517);
    auto uniform = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

    engine->prepare (44100.0f);

    for (int block = 0; block < 300; ++block)
    {
        // About one block in ten changes the voice count (1 to 64), forcing a rebuild; about one
        // in twenty changes reverb mix or stereoize.
        if (uniform (0, 9) == 0)
            setParameter (paramid::numberOfVoices, (float) uniform (1, 64));
        if (uniform (0, 19) == 0)
            setParameter (paramid::reverbMix, (float) uniform (0, 100));
        if (uniform (0, 19) == 0)
            setParameter (paramid::stereoize, (float) uniform (0, 100));

        const int sizeKind = uniform (0, 19);
        // One size in twenty is 0 samples, one is 1, one is 8192, and the rest are 2 to 300.
        const int numSamples = sizeKind == 0 ? 0 : sizeKind == 1 ? 1 : sizeKind == 2 ? 8192 : uniform (2, 300);

        juce::MidiBuffer midi;
        const int numEvents = uniform (0, 24);
        for (int e = 0; e < numEvents; ++e)
        {
            // Positions reach 20 samples outside each end of the block.
            const int position = uniform (-20, numSamples + 20);
            const int kind = uniform (0, 9);
            juce::uint8 bytes[3];

            // Kinds 0–3 give note-ons, 4–5 note-offs, 6–7 controllers, and 8–9 any status byte
            // from 0x80 to 0xff, all on random channels.
            if (kind < 4)
                bytes[0] = (juce::uint8) (0x90 | uniform (0, 15));
            else if (kind < 6)
                bytes[0] = (juce::uint8) (0x80 | uniform (0, 15));
            else if (kind < 8)
                bytes[0] = (juce::uint8) (0xb0 | uniform (0, 15));
            else
                bytes[0] = (juce::uint8) uniform (0x80, 0xff);

            // A narrow range of keys makes re-strikes, steals and hand-overs common.
            bytes[1] = (juce::uint8) (kind >= 6 && kind < 8 ? (uniform (0, 1) ? 64 : 123) : uniform (40, 52));
            // Controllers only use 64 (pedal) or 123 (all notes off); other kinds use keys 40 to
            // 52.
            bytes[2] = (juce::uint8) uniform (0, 127);

            if (bytes[0] == 0xf0)
            {
                const juce::uint8 sysex[] = { 0xf0, 0x01, 0xf7 };
                midi.addEvent (sysex, 3, position);
            }
            else
            {
                // Sometimes a message is cut short, as a damaged stream would deliver it.
                const int length = uniform (0, 9) == 0 ? uniform (1, 2) : 3;
                // One message in ten is cut to 1 or 2 bytes.
                midi.addEvent (bytes, length, position);
            }
        }

        const auto buffer = renderBlock (numSamples, midi);
        ASSERT_TRUE (allFinite (buffer)) << "block " << block;
        expectInvariants ("block " + std::to_string (block));

        // Stops after the first failing block instead of repeating the failure for every later
        // block.
        if (HasFailure())
            return;
    }
}

// The editor's three queries run on the message thread while the audio thread renders.
TEST_F (SynthEngineTest, DisplayQueriesFromAnotherThreadWhileRendering)
{
    // Voices are built before the viewer thread starts reading.
    engine->prepare (44100.0f);
    engine->publishDisplaySettings(); // as the processor's constructor does before any view exists
    std::atomic<bool> done { false };
    // Written by the viewer thread and read here only after join.
    std::atomic<int> badWaves { 0 }, badSettings { 0 }, reads { 0 };

    std::thread viewer ([&]
    {
        while (! done.load())
        {
            const auto shown = engine->getDisplaySettings();
            const bool hasVoice = engine->hasDisplayVoice();
            const auto wave = engine->getDisplayedWave();
            juce::ignoreUnused (hasVoice);

            // A wave is either empty or the full 128 entries; any other size means a half-updated
            // copy was read.
            if (! (wave.empty() || wave.size() == 128))
                ++badWaves;
            if (shown.potential.size() != 128)
                ++badSettings;
            ++reads;
        }
    });

    std::mt19937 random (99);
    for (int block = 0; block < 200; ++block)
    {
        // Settings are refreshed and republished every block while the viewer is reading them.
        settings.update (processor.apvts, 44100.0f);
        engine->publishDisplaySettings();
        juce::MidiBuffer midi;
        // Keys 48 to 71 at positions 0 to 127; every 37th block also sends all notes off at sample
        // 64.
        const int key = 48 + (int) (random() % 24);
        midi.addEvent (noteOnMessage (key, 100), (int) (random() % 128));
        midi.addEvent (noteOffMessage (48 + (int) (random() % 24)), (int) (random() % 128));
        if (block % 37 == 0)
            midi.addEvent (controllerMessage (123, 0), 64);
        renderBlock (128, midi);
    }

    done = true;
    // Joined before the counters are checked, so every read has finished.
    viewer.join();

    EXPECT_EQ (badWaves.load(), 0);
    EXPECT_EQ (badSettings.load(), 0);
    // At least one read shows the viewer really ran alongside the renders.
    EXPECT_GT (reads.load(), 0);
}
