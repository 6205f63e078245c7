/*
 * The plugin's processor owns the parameter tree, the EngineSettings derived from it, and the
 * SynthEngine that reads those settings through a raw pointer. The settings are computed once
 * before the engine is created. After that, they are recomputed at the start of every block and
 * after each state load, and each time the engine republishes its display settings.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "EngineSettings.h"
#include "SynthEngine.h"

class MorvaneAudioProcessor : public juce::AudioProcessor
{
public:
    MorvaneAudioProcessor();
    ~MorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /* Declaration order is construction order: the tree must exist before settings->update reads
       it. The engine is declared last, so it is destroyed before the settings it points to. */
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<EngineSettings> settings;
    std::unique_ptr<SynthEngine> engine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessor)
};
