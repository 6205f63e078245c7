// libFuzzer target for the audio path: any parameter values, sample rate, block sizes and MIDI bytes
// a host may send must render without a crash, undefined behaviour or a sample that is not finite.
//
// Input layout: one byte picks the sample rate, one byte per parameter gives its normalised value,
// then blocks follow, each a two-byte size, an event count and four bytes per event (position,
// status, two data bytes); a block whose size byte has its top bit set also changes one parameter
// (two more bytes: which, and its value).
#include "ParameterLayout.h"
#include "PluginProcessor.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;

constexpr std::array<double, 9> sampleRates { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0,
                                               88200.0, 96000.0, 192000.0, 384000.0 };
constexpr int maxBlockSize = 4096;
constexpr int maxBlocks = 16;

struct ByteSource
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool empty() const { return position >= size; }
    uint8_t next() { return position < size ? data[position++] : 0; }
};

// The simulation's cost grows with the voice count, the pre-start time and the pace, up to
// seconds of work per note at their tops; capping them keeps each input quick enough to fuzz
// while every code path (several voices, pre-start steps, several steps per sample) stays
// reachable.
constexpr std::pair<const char*, float> costCaps[] {
    { paramid::numberOfVoices, 8.0f },
    { paramid::preStartSimulatedSec, 2.0f },
    { paramid::simulatedSecPerRealSec, 1000.0f },
};

void setNormalised (MorvaneAudioProcessor& processor, std::size_t index, uint8_t byte)
{
    const auto* id = parameterTable[index % parameterTable.size()].id;
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost ((float) byte / 255.0f);

    for (const auto& [cappedId, maximum] : costCaps)
        if (std::strcmp (id, cappedId) == 0 && processor.apvts.getRawParameterValue (id)->load() > maximum)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (maximum));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Lives until the process ends: libFuzzer exits without unwinding.
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ByteSource in { data, size };
    MorvaneAudioProcessor processor;

    const double rate = sampleRates[in.next() % sampleRates.size()];
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        setNormalised (processor, i, in.next());

    processor.setRateAndBufferSizeDetails (rate, maxBlockSize);
    processor.prepareToPlay (rate, maxBlockSize);

    juce::AudioBuffer<float> buffer (2, maxBlockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < maxBlocks && ! in.empty(); ++block)
    {
        const uint8_t high = in.next();
        const int numSamples = (((high & 0x7f) << 8) | in.next()) % (maxBlockSize + 1);

        if ((high & 0x80) != 0)
        {
            const auto index = in.next();
            setNormalised (processor, index, in.next());
        }

        midi.clear();
        const int numEvents = in.next() % 17;
        for (int e = 0; e < numEvents; ++e)
        {
            const int position = numSamples == 0 ? 0 : (int) in.next() * numSamples / 256;
            const uint8_t bytes[] = { in.next(), in.next(), in.next() };
            // Now and then a message is cut short, as a damaged stream would deliver it.
            midi.addEvent (bytes, bytes[2] >= 0xf0 ? 1 + (bytes[2] & 1) : 3, position);
        }

        buffer.setSize (2, numSamples, false, false, true);
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    std::abort();
    }

    processor.releaseResources();
    return 0;
}
