#include <benchmark/benchmark.h>

#include "EngineSettings.h"
#include "ParameterLayout.h"
#include "WavetableOscillator.h"

namespace
{
// A processor that only owns the parameter tree, so the settings come from the real defaults.
class LayoutOnlyProcessor : public juce::AudioProcessor
{
public:
    LayoutOnlyProcessor() : apvts (*this, nullptr, "Parameters", createParameterLayout()) {}

    const juce::String getName() const override { return "LayoutOnly"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};

constexpr float benchRate = 44100.0f;

// One voice holding a note for one second at 44100 Hz; samplesPerStep 0 keeps the defaults' pace.
void renderOneSecond (benchmark::State& state, float samplesPerStep)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutOnlyProcessor processor;
    EngineSettings settings;
    settings.update (processor.apvts, benchRate);
    if (samplesPerStep > 0.0f)
        settings.samplesPerStep = samplesPerStep;

    for (auto _ : state)
    {
        WavetableOscillator voice (&settings);
        voice.setSampleRate (benchRate);
        voice.noteOn (60, 100);
        float sum = 0.0f;
        for (int i = 0; i < static_cast<int> (benchRate); ++i)
            sum += voice.getNextSample();
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (benchRate));
}

void BM_VoiceOneSecondDefaults (benchmark::State& state) { renderOneSecond (state, 0.0f); }
void BM_VoiceOneSecondStepEvery4Samples (benchmark::State& state) { renderOneSecond (state, 4.0f); }
} // namespace

BENCHMARK (BM_VoiceOneSecondDefaults)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceOneSecondStepEvery4Samples)->Unit (benchmark::kMillisecond);
