/*
 * Tests how MorvaneAudioProcessor saves and restores its parameters, and how readStateTree reads a
 * saved tree. Helpers read every parameter in parameterTable order, save state into a block, build
 * single-parameter trees by hand and drive a small generator for the fuzz rounds. The tests cover
 * round trips into fresh instances and the layout of the saved block. They also cover empty,
 * damaged and hostile input, missing parameters, ids of the wrong type, settings before and after
 * the first audio block, and 1500 random or mutated blocks. After any load every parameter must
 * hold a finite value inside its range.
 */
#include "EngineSettings.h"
#include "ParameterLayout.h"
#include "PluginProcessor.h"
#include "StateReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Values come back in parameterTable order, so two such vectors compare parameter by parameter and
// a mismatch shows its position.
std::vector<float> parameterValues (MorvaneAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& spec : parameterTable)
        values.push_back (processor.apvts.getRawParameterValue (spec.id)->load());
    return values;
}

// Takes a value in the parameter's own units and converts it to normalised form, so it snaps as a
// host change would.
void setParameter (MorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// getStateInformation appends to the block it is given, so starting from an empty block leaves
// only the saved tree in it.
juce::MemoryBlock saveState (MorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Checks each parameter against the start and end listed in parameterTable. The ASSERTs end only
// this helper at the first bad value, so a caller that loops must test HasFatalFailure itself.
void expectEveryParameterFiniteAndInRange (MorvaneAudioProcessor& processor)
{
    for (const auto& spec : parameterTable)
    {
        const float value = processor.apvts.getRawParameterValue (spec.id)->load();
        ASSERT_TRUE (std::isfinite (value)) << spec.id;
        ASSERT_GE (value, spec.start) << spec.id;
        ASSERT_LE (value, spec.end) << spec.id;
    }
}

// A saved tree built by hand, with one PARAM child whose "value" property is given.
juce::MemoryBlock stateWithValue (const char* id, const juce::var& value)
{
    // The root type matches the one the processor saves under, so only the child's contents differ
    // from a real save.
    juce::ValueTree tree ("Parameters");
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", value, nullptr);
    tree.appendChild (child, nullptr);

    juce::MemoryBlock block;
    // false makes the stream write from the start of the block rather than after existing content.
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    stream.flush();
    return block;
}

// Small deterministic generator for the mutation test (no clock, no rand()).
struct Lcg
{
    // The generator's only state; the value given at construction fixes every later output.
    uint32_t state;
    uint32_t next()
    {
        // One linear congruential step; unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which cycle with short periods in a generator of this kind, and
        // returns 24-bit values.
        return state >> 8;
    }
    // below(0) returns 0 instead of dividing by zero; otherwise the result lies in 0..n-1.
    uint32_t below (uint32_t n) { return n == 0 ? 0 : next() % n; }
};
} // namespace

// A non-default float, choice, switch and signed amount are saved, then loaded into an instance
// that never saw them; every parameter must match, including those left at default.
TEST (ProcessorState, RoundTripIntoAFreshInstanceKeepsEveryValue)
{
    MorvaneAudioProcessor source;
    setParameter (source, paramid::gain, -6.5f);
    setParameter (source, paramid::waveType, 5.0f);
    setParameter (source, paramid::schroedinger, 0.0f);
    setParameter (source, paramid::filterFrequency, 1234.0f);
    setParameter (source, paramid::potentialAmount2, -42.5f);

    const auto block = saveState (source);

    MorvaneAudioProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (parameterValues (target), parameterValues (source));
    // The restored tree keeps the root type, so the next save writes the same format.
    EXPECT_EQ (target.apvts.state.getType().toString(), "Parameters");
}

TEST (ProcessorState, SaveRightAfterAChangeHoldsTheNewValue)
{
    // A host may save its project the moment the user lets go of a knob, before the parameter
    // tree's own timer has run.
    MorvaneAudioProcessor source;
    // Saved right after set, with no message loop run in between.
    setParameter (source, paramid::decay, 3.25f);
    setParameter (source, paramid::sampleType, 0.0f);
    const auto block = saveState (source);

    MorvaneAudioProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (*target.apvts.getRawParameterValue (paramid::decay), 3.25f);
    EXPECT_FLOAT_EQ (*target.apvts.getRawParameterValue (paramid::sampleType), 0.0f);
}

// The block already holds 4 bytes of host data, which must come out unchanged ahead of the state.
TEST (ProcessorState, SaveAppendsToTheHostsBlockInTheValueTreeFormat)
{
    MorvaneAudioProcessor processor;
    juce::MemoryBlock block ("HOST", 4);
    processor.getStateInformation (block);

    ASSERT_GT (block.getSize(), 4u);
    EXPECT_EQ (std::memcmp (block.getData(), "HOST", 4), 0);

    // The bytes after the 4-byte prefix must parse with JUCE's own reader into a Parameters tree
    // with one PARAM child per parameter, each with an id and a value.
    const auto tree = juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
    ASSERT_TRUE (tree.hasType ("Parameters"));
    EXPECT_EQ (tree.getNumChildren(), 29);
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        EXPECT_TRUE (tree.getChild (i).hasType ("PARAM"));
        EXPECT_TRUE (tree.getChild (i).hasProperty ("id"));
        EXPECT_TRUE (tree.getChild (i).hasProperty ("value"));
    }
}

TEST (ProcessorState, EmptyOrUnreadableBlocksChangeNothing)
{
    MorvaneAudioProcessor processor;
    // Moved off its default, so a load that reset parameters would show.
    setParameter (processor, paramid::attack, 2.0f);
    const auto before = parameterValues (processor);

    const uint8_t emptyType[] = { 0, 1, 2, 3 };
    // A null pointer, zero and negative sizes, and four bytes that form no usable tree must each
    // leave every value as it was.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (emptyType, 0);
    processor.setStateInformation (emptyType, -5);
    processor.setStateInformation (emptyType, (int) sizeof (emptyType));

    EXPECT_EQ (parameterValues (processor), before);
}

// Each case loads one damaged value into a fresh processor. Non-finite numbers and unparsable,
// empty or binary values fall back to the default, and numbers beyond the range clamp to the
// nearest end. Numeric text is parsed. Choice indices and switches follow the same rules.
TEST (ProcessorState, DamagedValuesLoadAsValuesTheParameterCanHold)
{
    const struct
    {
        const char* id;
        juce::var stored;
        float expected;
    } cases[] = {
        { paramid::gain, std::numeric_limits<double>::quiet_NaN(), -24.0f },  // default
        { paramid::gain, std::numeric_limits<double>::infinity(), -24.0f },
        { paramid::gain, -std::numeric_limits<double>::infinity(), -24.0f },
        { paramid::gain, 50.0, 0.0f },                                       // clamped to the top
        { paramid::gain, -1.0e30, -64.0f },                                  // clamped to the bottom
        { paramid::attack, "not a number", 0.08f },
        { paramid::attack, "1.5", 1.5f },
        { paramid::attack, juce::var(), 0.08f },
        { paramid::numberOfVoices, 1000, 64.0f },
        { paramid::numberOfVoices, (juce::int64) -7, 1.0f },
        { paramid::waveType, 99.0, 6.0f },
        { paramid::sampleType, -3.0, 0.0f },
        { paramid::schroedinger, false, 0.0f },
        { paramid::fft, 7.0, 1.0f },
        { paramid::filterFrequency, juce::var (juce::MemoryBlock (16)), 20000.0f },
    };

    for (const auto& c : cases)
    {
        // A NaN double must not go through juce::var::toString, which converts it to an int.
        SCOPED_TRACE (juce::String (c.id) + " <- " + (c.stored.isDouble() ? juce::String ((double) c.stored) : c.stored.toString()));
        // A fresh processor per case, so one case's value cannot mask another's.
        MorvaneAudioProcessor processor;
        const auto block = stateWithValue (c.id, c.stored);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (c.id), c.expected);
        // Beyond the targeted parameter, nothing else may end up non-finite or out of range.
        expectEveryParameterFiniteAndInRange (processor);
    }
}

TEST (ProcessorState, AParameterMissingFromTheTreeTakesItsDefault)
{
    // A project saved before a parameter existed loads with that parameter at its default.
    MorvaneAudioProcessor processor;
    // Release is moved first. The loaded tree has no Release child, so Release returns to its 0.5
    // s default rather than keeping 4.
    setParameter (processor, paramid::release, 4.0f);
    const auto block = stateWithValue (paramid::gain, -10.0);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::gain), -10.0f);
    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::release), 0.5f);
    // The processor's tree still holds all 29 children after a load that named only one.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), 29);
}

TEST (ProcessorState, ChildrenOfAnyTypeThatNameAParameterAreCheckedToo)
{
    // The parameter tree matches children by their "id" whatever their type.
    juce::ValueTree tree ("Parameters");
    // Gain sits under an unusual type and Sustain under PARAM, both with NaN values.
    const std::pair<const char*, const char*> children[] = { { "XPARAM", paramid::gain }, { "PARAM", paramid::sustain } };
    for (const auto& [type, id] : children)
    {
        juce::ValueTree child (type);
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
        tree.appendChild (child, nullptr);
    }
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);

    MorvaneAudioProcessor processor;
    processor.setStateInformation (stream.getData(), (int) stream.getDataSize());
    expectEveryParameterFiniteAndInRange (processor);
    // Gain's NaN was found despite the child's type and replaced by the -24 dB default.
    EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::gain), -24.0f);
}

TEST (ProcessorState, AnIdThatIsNotAStringNamesNoParameter)
{
    // Parameter IDs are strings; an id of any other type must neither match a parameter nor be
    // turned into text on the way in (a NaN double would be converted to an int there).
    juce::Array<juce::var> idAsArray;
    // An array whose only element is the Gain id, one of the non-string forms tried below.
    idAsArray.add (paramid::gain);
    // Each entry is a non-string id. The binary one holds exactly the characters of the Gain id,
    // yet must still not match Gain.
    const juce::var ids[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        1.0,
        3,
        (juce::int64) 1 << 40,
        true,
        idAsArray,
        juce::var (juce::MemoryBlock (paramid::gain, std::strlen (paramid::gain))),
    };

    for (const auto& id : ids)
    {
        SCOPED_TRACE (id.isDouble() ? juce::String ((double) id) : id.toString());

        juce::ValueTree tree ("Parameters");
        juce::ValueTree named ("PARAM");
        // A well-formed Attack child beside the damaged one shows that the rest of the tree still
        // loads.
        named.setProperty ("id", paramid::attack, nullptr);
        named.setProperty ("value", 2.5, nullptr);
        tree.appendChild (named, nullptr);
        juce::ValueTree damaged ("PARAM");
        damaged.setProperty ("id", id, nullptr);
        damaged.setProperty ("value", 1.0, nullptr);
        tree.appendChild (damaged, nullptr);

        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);

        MorvaneAudioProcessor processor;
        // Gain is moved first so the test can see it fall back to its default when the damaged
        // child names nothing.
        setParameter (processor, paramid::gain, -10.0f);
        processor.setStateInformation (stream.getData(), (int) stream.getDataSize());

        // The rest of the tree loads; the damaged child names nothing, so Gain takes its default.
        EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::attack), 2.5f);
        EXPECT_FLOAT_EQ (*processor.apvts.getRawParameterValue (paramid::gain), -24.0f);
        expectEveryParameterFiniteAndInRange (processor);

        for (const auto& child : processor.apvts.state)
            EXPECT_TRUE (! child.hasProperty ("id") || child.getProperty ("id").isString());

        // And what the instance saves now loads cleanly elsewhere.
        const auto saved = saveState (processor);
        // Saving this instance and loading the result elsewhere must reproduce its values exactly.
        MorvaneAudioProcessor reloaded;
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (parameterValues (reloaded), parameterValues (processor));
    }
}

TEST (ProcessorState, ALoadBeforeAnySampleRateComputesForRateZeroUntilTheFirstBlock)
{
    MorvaneAudioProcessor source;
    setParameter (source, paramid::release, 2.0f);
    const auto block = saveState (source);

    MorvaneAudioProcessor processor;
    // No prepareToPlay has run, so the load computes settings at rate 0, with the same values
    // EngineSettings gives at rate 0.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor.settings->attackRate, 1.0f);
    EXPECT_EQ (processor.settings->decayRate, 1.0f);
    EXPECT_EQ (processor.settings->releaseFactor, 0.0f);
    EXPECT_EQ (processor.settings->samplesPerStep, 0.0f);

    // The rate is set before prepareToPlay; the block that follows recomputes settings from the
    // loaded 2 s Release.
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // pow(1e-5, 1 / (2 × 48000)) is about 0.99988 per sample; samples per step are 48000 / 420,
    // about 114.29.
    EXPECT_NEAR (processor.settings->releaseFactor, std::pow (1e-5f, 1.0f / (2.0f * 48000.0f)), 1e-7f);
    EXPECT_NEAR (processor.settings->samplesPerStep, 48000.0f / (42.0f * 10.0f), 1e-3f);
}

TEST (ProcessorState, TheFirstBlockAfterALoadUsesTheLoadedValuesWhileNotesSound)
{
    MorvaneAudioProcessor source;
    setParameter (source, paramid::gain, -6.0f);
    setParameter (source, paramid::filterFrequency, 800.0f);
    const auto block = saveState (source);

    MorvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // A note-on before the load, so a voice is still sounding when the new values arrive.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();

    // Loaded between blocks; the next block must already use the loaded gain and filter frequency.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    processor.processBlock (buffer, midi);

    // -6 dB is a gain of about 0.501.
    EXPECT_NEAR (processor.settings->gain, juce::Decibels::decibelsToGain (-6.0f), 1e-6f);
    EXPECT_FLOAT_EQ (processor.settings->filterFrequency, 800.0f);
    // The held note must still be audible, and every sample finite, after the change.
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    processor.releaseResources();
}

TEST (StateReader, ReadsWellFormedTreesAsTheFrameworkDoes)
{
    juce::ValueTree tree ("Root");
    // One property of each stored value type: int, 64-bit int, double, bool, UTF-8 text, binary
    // and a nested array, plus a child that has a grandchild.
    tree.setProperty ("int", 42, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", -0.125, nullptr);
    tree.setProperty ("true", true, nullptr);
    tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("Schr\xc3\xb6" "dinger")), nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    juce::Array<juce::var> list { 1, "two", juce::Array<juce::var> { 3.0 } };
    tree.setProperty ("array", list, nullptr);
    juce::ValueTree child ("Child");
    child.setProperty ("x", 1, nullptr);
    child.appendChild (juce::ValueTree ("Grandchild"), nullptr);
    tree.appendChild (child, nullptr);

    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);

    const auto read = readStateTree (stream.getData(), stream.getDataSize());
    // The result must match both JUCE's reader on the same bytes and the tree that was written.
    EXPECT_TRUE (read.isEquivalentTo (juce::ValueTree::readFromData (stream.getData(), stream.getDataSize())));
    EXPECT_TRUE (read.isEquivalentTo (tree));
}

TEST (StateReader, HostileCountsAndNestingAreRefusedWithoutAllocatingOrRecursingDeeply)
{
    // "T\0", then a property count claiming two billion entries.
    const uint8_t hugePropertyCount[] = { 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f };
    // The reader keeps the type name but yields no properties rather than reserving space for the
    // claimed count.
    auto tree = readStateTree (hugePropertyCount, sizeof (hugePropertyCount));
    EXPECT_TRUE (tree.hasType ("T"));
    EXPECT_EQ (tree.getNumProperties(), 0);

    // No properties, then two billion children.
    const uint8_t hugeChildCount[] = { 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f };
    tree = readStateTree (hugeChildCount, sizeof (hugeChildCount));
    // The claimed children likewise yield an empty child list.
    EXPECT_EQ (tree.getNumChildren(), 0);

    // A property whose array claims two billion elements, and one whose binary claims 2 GB.
    const uint8_t hugeArray[] = { 'T', 0, 1, 1, 'a', 0, 1, 2, 7, 4, 0xff, 0xff, 0xff, 0x7f };
    // Both trees keep their type even though the property value cannot be read.
    tree = readStateTree (hugeArray, sizeof (hugeArray));
    EXPECT_TRUE (tree.hasType ("T"));
    const uint8_t hugeBinary[] = { 'T', 0, 1, 1, 'b', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 };
    tree = readStateTree (hugeBinary, sizeof (hugeBinary));
    EXPECT_TRUE (tree.hasType ("T"));

    // A chain of 100000 nested children: the reader stops at its depth limit.
    juce::MemoryOutputStream deep;
    // Each level writes a type name, zero properties and a count of one child, so every node opens
    // the next.
    for (int i = 0; i < 100000; ++i)
    {
        deep.writeString ("N");
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
    }
    // Only the outermost type is checked; the reader has to return without running out of stack.
    tree = readStateTree (deep.getData(), deep.getDataSize());
    EXPECT_TRUE (tree.hasType ("N"));

    // A type name with no terminator is unreadable.
    const uint8_t unterminated[] = { 'P', 'a', 'r' };
    // Bytes with no terminator give an invalid tree rather than a type name built from them.
    EXPECT_FALSE (readStateTree (unterminated, sizeof (unterminated)).isValid());
}

TEST (ProcessorState, MutatedAndRandomBlocksNeverBreakTheParameters)
{
    MorvaneAudioProcessor source;
    // A non-default value makes the valid save differ from a default one.
    setParameter (source, paramid::waveShift, 0.5f);
    const auto valid = saveState (source);

    // One processor across all rounds, so each load starts from whatever the previous round left.
    MorvaneAudioProcessor processor;
    // A fixed seed feeds the same 1500 blocks on every run, so a failing round can be replayed.
    Lcg random { 20261214u };

    for (int round = 0; round < 1500; ++round)
    {
        juce::MemoryBlock block;

        // Every third round is pure noise of 0 to 599 bytes; the other rounds damage a real save.
        if (round % 3 == 0)
        {
            block.setSize (random.below (600));
            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = (char) random.below (256);
        }
        else
        {
            block = valid;
            // One to eight mutations per round.
            const auto mutations = 1 + random.below (8);
            for (uint32_t m = 0; m < mutations; ++m)
            {
                const auto size = block.getSize();
                // Four kinds of damage: overwrite a byte, truncate to a random size that may be 0,
                // flip one bit, or write an 8-byte double pattern.
                switch (random.below (4))
                {
                    case 0: block[random.below ((uint32_t) size)] = (char) random.below (256); break;
                    case 1: block.setSize (random.below ((uint32_t) size + 1)); break;
                    case 2: block[random.below ((uint32_t) size)] ^= (char) (1u << random.below (8)); break;
                    default:
                    {
                        // Overwrite eight bytes with the pattern of a double: NaN, infinity or huge.
                        const double patterns[] = { std::numeric_limits<double>::quiet_NaN(),
                                                    std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300 };
                        const auto value = patterns[random.below (4)];
                        // Needs at least 8 bytes; the offset is below size - 7, so the copy ends
                        // at or before the block's end.
                        if (size >= 8)
                            std::memcpy (static_cast<char*> (block.getData()) + random.below ((uint32_t) size - 7), &value, 8);
                        break;
                    }
                }
                // An empty block has no byte to pick, so mutation stops there.
                if (block.getSize() == 0)
                    break;
            }
        }

        processor.setStateInformation (block.getData(), (int) block.getSize());
        expectEveryParameterFiniteAndInRange (processor);
        // The helper's ASSERTs return only from the helper; this check stops the loop at the first
        // bad round and reports which round it was.
        if (::testing::Test::HasFatalFailure())
            FAIL() << "after round " << round;
    }
}
