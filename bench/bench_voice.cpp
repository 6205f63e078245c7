/*
 * Times one WavetableOscillator holding a note for one second at 44100 Hz. Its EngineSettings are
 * filled from the default parameter values of LayoutOnlyProcessor's apvts. A second case sets
 * samplesPerStep to 4, so the simulation steps far more often per output sample.
 */
#include <benchmark/benchmark.h>

#include "EngineSettings.h"
#include "LayoutOnlyProcessor.h"
#include "ParameterLayout.h"
#include "WavetableOscillator.h"

namespace
{
constexpr float benchRate = 44100.0f;

// One voice holding a note for one second at 44100 Hz; samplesPerStep 0 keeps the defaults' pace.
void renderOneSecond (benchmark::State& state, float samplesPerStep)
{
    // The JUCE initialiser is declared first, so it outlives the processor and settings destroyed
    // before it.
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutOnlyProcessor processor;
    EngineSettings settings;
    settings.update (processor.apvts, benchRate);
    if (samplesPerStep > 0.0f)
        settings.samplesPerStep = samplesPerStep;

    for (auto _ : state)
    {
        // A new voice in each iteration, so every timed second starts at note-on; construction and
        // noteOn are timed too.
        WavetableOscillator voice (&settings);
        voice.setSampleRate (benchRate);
        voice.noteOn (60, 100);
        float sum = 0.0f;
        // The samples are summed and the sum is passed to DoNotOptimize, so the calls cannot be
        // dropped.
        for (int i = 0; i < static_cast<int> (benchRate); ++i)
            sum += voice.getNextSample();
        benchmark::DoNotOptimize (sum);
    }
    // Items are samples, so the reported rate is samples per second.
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (benchRate));
}

void BM_VoiceOneSecondDefaults (benchmark::State& state) { renderOneSecond (state, 0.0f); }
void BM_VoiceOneSecondStepEvery4Samples (benchmark::State& state) { renderOneSecond (state, 4.0f); }
} // namespace

BENCHMARK (BM_VoiceOneSecondDefaults)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceOneSecondStepEvery4Samples)->Unit (benchmark::kMillisecond);
