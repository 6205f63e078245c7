#include <benchmark/benchmark.h>

#include <algorithm>

#include <juce_events/juce_events.h>

#include "ParameterLayout.h"
#include "PluginProcessor.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

void setParameter (MorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// One second of audio through the processor's block call (settings update, display copy, engine
// render), with `voices` keys held from before the timing starts. The counter "realtime" is
// seconds of audio rendered per second of wall time.
void renderHeldVoices (benchmark::State& state, int voices, float simulatedSecPerRealSec, float timestepsPerSimulatedSec)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    MorvaneAudioProcessor processor;
    setParameter (processor, paramid::numberOfVoices, (float) voices);
    setParameter (processor, paramid::simulatedSecPerRealSec, simulatedSecPerRealSec);
    setParameter (processor, paramid::timestepsPerSimulatedSec, timestepsPerSimulatedSec);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // The first block applies the voice count; the keys go down in the next.
    processor.processBlock (buffer, midi);
    for (int i = 0; i < voices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();

    for (auto _ : state)
    {
        for (int done = 0; done < (int) sampleRate; done += blockSize)
        {
            const int numSamples = std::min (blockSize, (int) sampleRate - done);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);
            processor.processBlock (block, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Engine16VoicesDefaults (benchmark::State& state)
{
    renderHeldVoices (state, 16, 42.0f, 10.0f); // one step every 105 samples
}

void BM_Engine64VoicesHeavyPace (benchmark::State& state)
{
    renderHeldVoices (state, 64, 441.0f, 100.0f); // one step every output sample
}
} // namespace

BENCHMARK (BM_Engine16VoicesDefaults)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_Engine64VoicesHeavyPace)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
