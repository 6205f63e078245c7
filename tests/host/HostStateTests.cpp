// Saving and loading the plug-in's state the way a DAW does with a project, including blocks that a
// damaged project file hands back.

#include "HostTestSupport.h"

#include <random>

using namespace morvanehost;
using namespace morvanehost::testing;

namespace
{
// JUCE's VST3 host keeps the plug-in's own state bytes (its IComponent state) base64-encoded in
// an XML block of its own. These two take them out of and put them back into such a block, so a
// test can hand the plug-in exactly the bytes it wants.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostBlock)
{
    juce::MemoryBlock bytes;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

juce::MemoryBlock hostBlockWithComponentState (const juce::MemoryBlock& bytes)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void loadState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    instance.setStateInformation (block.getData(), (int) block.getSize());
}

// Moves every parameter away from its default to a value of its own.
void setDistinctValues (juce::AudioPluginInstance& instance)
{
    int index = 0;

    for (auto* parameter : ownParameters (instance))
    {
        const auto steps = parameter->getNumSteps();
        auto value = std::fmod (0.37f + 0.23f * (float) index++, 1.0f);

        if (steps > 1 && steps < 1000)
        {
            // Choices and switches get a value on their grid: another item than the default.
            auto item = (int) std::round (value * (float) (steps - 1));

            if (item == (int) std::round (parameter->getDefaultValue() * (float) (steps - 1)))
                item = (item + 1) % steps;

            value = (float) item / (float) (steps - 1);
        }
        else if (std::abs (value - parameter->getDefaultValue()) < 0.05f)
        {
            value = value < 0.5f ? 0.9f : 0.1f;
        }

        parameter->setValueNotifyingHost (value);
    }
}

// The values the plug-in itself holds. A host's view keeps a value as the host sent it until the
// plug-in's state is read back, while the plug-in snaps it to its parameter's grid; loading the
// plug-in's own state back into it brings the two together.
std::vector<float> settledValues (juce::AudioPluginInstance& instance)
{
    loadState (instance, saveState (instance));
    return normalisedValues (instance);
}

void expectValuesNear (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6) << "parameter " << i + 1;
}

void expectAllFiniteAndInRange (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : ownParameters (instance))
    {
        const auto value = parameter->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
            << parameter->getName (256) << " holds " << value;
    }
}
} // namespace

TEST (HostState, ASavedStateLoadsIntoAFreshInstanceWithTheSameValues)
{
    juce::MemoryBlock saved;
    std::vector<float> values;

    {
        auto source = loadInstance();
        ASSERT_NE (source, nullptr);
        setDistinctValues (*source);

        // Let one block pass, as in a session where the user turned the knobs a while ago.
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        source->processBlock (audio, midi);

        saved = saveState (*source);
        values = settledValues (*source);
    }

    auto defaults = loadInstance();
    ASSERT_NE (defaults, nullptr);
    const auto defaultValues = normalisedValues (*defaults);

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_GT (std::abs (values[i] - defaultValues[i]), 0.01f) << "parameter " << i + 1 << " was not moved";

    auto target = loadInstance();
    ASSERT_NE (target, nullptr);
    loadState (*target, saved);
    expectValuesNear (normalisedValues (*target), values);

    // The plug-in's own bytes hold its parameter tree, whatever the wrapper adds behind it.
    const auto bytes = componentState (saved);
    ASSERT_GT (bytes.getSize(), 0u);
    const auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
    EXPECT_EQ (tree.getType().toString(), "Parameters");
    EXPECT_EQ (tree.getNumChildren(), 29);
}

TEST (HostState, AValueSetThroughTheHostIsInAStateSavedAtOnce)
{
    juce::MemoryBlock saved;
    float gainDefault = 0.0f, reverbDefault = 0.0f;

    {
        auto source = loadInstance();
        ASSERT_NE (source, nullptr);

        // A user turns two knobs, and the host saves the project straight away: no block, no
        // message-loop turn in between.
        auto own = ownParameters (*source);
        gainDefault = own[0]->getDefaultValue();
        reverbDefault = own[28]->getDefaultValue();
        own[0]->setValueNotifyingHost (0.25f);  // "Gain"
        own[28]->setValueNotifyingHost (0.75f); // "Reverb Mix"
        saved = saveState (*source);
    }

    ASSERT_GT (std::abs (gainDefault - 0.25f), 0.1f);
    ASSERT_GT (std::abs (reverbDefault - 0.75f), 0.1f);

    auto target = loadInstance();
    ASSERT_NE (target, nullptr);
    loadState (*target, saved);

    // Within the parameters' grids (0.1 dB, 1 %) of the values sent.
    const auto loaded = normalisedValues (*target);
    EXPECT_NEAR (loaded[0], 0.25f, 0.005f);
    EXPECT_NEAR (loaded[28], 0.75f, 0.01f);
}

TEST (HostState, AnEmptyBlockChangesNothing)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    setDistinctValues (*instance);
    const auto before = settledValues (*instance);

    // An empty block for the plug-in itself, inside an otherwise well-formed host block, and an
    // empty host block.
    loadState (*instance, hostBlockWithComponentState ({}));
    expectValuesNear (normalisedValues (*instance), before);

    instance->setStateInformation (nullptr, 0);
    expectValuesNear (normalisedValues (*instance), before);
}

TEST (HostState, DamagedAndRandomBlocksLeaveEveryParameterFiniteAndInRange)
{
    juce::MemoryBlock valid;

    {
        auto source = loadInstance();
        ASSERT_NE (source, nullptr);
        setDistinctValues (*source);
        valid = componentState (saveState (*source));
    }

    ASSERT_GT (valid.getSize(), 64u);

    // The wrapper appends a trailer of its own behind the plug-in's tree. Its size field is read
    // without a bounds check, so the mutations stay inside the plug-in's part of the block.
    juce::MemoryBlock pluginPart;
    {
        const auto tree = juce::ValueTree::readFromData (valid.getData(), valid.getSize());
        juce::MemoryOutputStream stream (pluginPart, false);
        tree.writeToStream (stream);
    }
    ASSERT_LE (pluginPart.getSize(), valid.getSize());
    juce::MemoryBlock trailer (static_cast<const char*> (valid.getData()) + pluginPart.getSize(),
                               valid.getSize() - pluginPart.getSize());

    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    std::mt19937 random (20240611u);
    auto uniform = [&] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

    juce::AudioBuffer<float> audio (2, blockSize);

    for (int round = 0; round < 120; ++round)
    {
        juce::MemoryBlock bytes;

        if (round % 4 == 0)
        {
            // Random bytes of random length.
            bytes.setSize ((size_t) uniform (1, 2048));

            for (size_t i = 0; i < bytes.getSize(); ++i)
                bytes[i] = (char) uniform (0, 255);
        }
        else
        {
            bytes = pluginPart;
            const auto mutations = uniform (1, 8);

            for (int m = 0; m < mutations; ++m)
            {
                const auto size = (int) bytes.getSize();

                switch (uniform (0, 3))
                {
                    case 0: bytes[(size_t) uniform (0, size - 1)] = (char) uniform (0, 255); break;
                    case 1: bytes[(size_t) uniform (0, size - 1)] ^= (char) (1 << uniform (0, 7)); break;
                    case 2: bytes.setSize ((size_t) uniform (1, size)); break;
                    default:
                    {
                        // Overwrite a value text with a hostile one.
                        static const char* const texts[] = { "nan", "inf", "-inf", "1e39", "-1e39", "abc", "" };
                        const juce::String text (texts[uniform (0, 6)]);
                        const auto at = uniform (0, juce::jmax (0, size - text.length()));
                        bytes.copyFrom (text.toRawUTF8(), at, juce::jmin ((size_t) text.length(), (size_t) (size - at)));
                        break;
                    }
                }
            }

            if (round % 2 == 0)
                bytes.append (trailer.getData(), trailer.getSize());
        }

        SCOPED_TRACE ("round " + std::to_string (round));
        loadState (*instance, hostBlockWithComponentState (bytes));
        expectAllFiniteAndInRange (*instance);

        // A note through whatever was loaded. A damaged block can ask for hundreds of simulated
        // seconds before each note starts, which is slow but legal; the pre-start goes back to 0
        // so the check stays fast.
        ownParameters (*instance)[13]->setValueNotifyingHost (0.0f); // "Pre-start simulated sec"
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + round % 12, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::allNotesOff (1), blockSize - 1);
        instance->processBlock (audio, midi);
        EXPECT_EQ (measure (audio).nonFiniteSamples, 0);

        if (HasFailure())
            break;
    }

    // Values spelled out directly: hostile values of a well-formed tree.
    for (const auto* text : { "nan", "inf", "-inf", "1e39", "-1e39", "", "12abc" })
    {
        SCOPED_TRACE (text);
        juce::ValueTree tree ("Parameters");

        for (auto* parameter : ownParameters (*instance))
            tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", parameter->getName (256), nullptr)
                                                       .setProperty ("value", text, nullptr),
                              nullptr);

        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream stream (block, false);
            tree.writeToStream (stream);
        }
        loadState (*instance, hostBlockWithComponentState (block));
        expectAllFiniteAndInRange (*instance);
    }
}
