#include "PluginProcessor.h"

#include "ParameterLayout.h"
#include "StateReader.h"

MorvaneAudioProcessor::MorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout()),
      settings (std::make_unique<EngineSettings>())
{
    // The host has named no sample rate yet; the settings must still be complete before any
    // other call can reach them.
    settings->update (apvts, 44100.0f);
    engine = std::make_unique<SynthEngine> (settings.get());
    engine->publishDisplaySettings();
}

MorvaneAudioProcessor::~MorvaneAudioProcessor() = default;

const juce::String MorvaneAudioProcessor::getName() const { return "Morvane"; }

void MorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine->prepare ((float) sampleRate);
}

void MorvaneAudioProcessor::releaseResources() {}

void MorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    settings->update (apvts, (float) getSampleRate());
    engine->publishDisplaySettings();
    buffer.clear();
    engine->render (buffer, midiMessages);
}

double MorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MorvaneAudioProcessor::acceptsMidi() const { return true; }
bool MorvaneAudioProcessor::producesMidi() const { return true; }
bool MorvaneAudioProcessor::isMidiEffect() const { return false; }

bool MorvaneAudioProcessor::hasEditor() const { return true; }

int MorvaneAudioProcessor::getNumPrograms() { return 1; }
int MorvaneAudioProcessor::getCurrentProgram() { return 0; }
void MorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String MorvaneAudioProcessor::getProgramName (int) { return {}; }
void MorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void MorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The parameter tree takes new parameter values into its properties only on a timer, so a
    // save right after a change would store the previous value; copyState brings every value in
    // first. The stream appends to whatever the host's block already holds.
    juce::MemoryOutputStream stream (destData, true);
    apvts.copyState().writeToStream (stream);
}

void MorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    auto tree = readStateTree (data, (size_t) sizeInBytes);

    if (! tree.isValid())
        return;

    sanitiseParameterTree (tree, apvts);
    apvts.replaceState (tree);

    // The wrapper holds the same lock around every block, so the settings are never recomputed
    // while a block reads them; the engine's display lock is only ever taken inside this one.
    const juce::ScopedLock lock (getCallbackLock());
    settings->update (apvts, (float) getSampleRate());
    engine->publishDisplaySettings();
}

bool MorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MorvaneAudioProcessor();
}
