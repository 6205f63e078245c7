#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A minimal VST3 host: loads a bundle through JUCE's VST3 hosting, plays MIDI through it block by
// block, and writes what comes out. It drives the plug-in only through the interfaces a DAW uses,
// so whatever it sees is what a DAW would see.
//
// Everything here runs on the thread that owns the JUCE message manager (the program's main
// thread, under a juce::ScopedJuceInitialiser_GUI). Instances must be destroyed before that
// initialiser, which is what unloads the plug-in module.
namespace morvanehost
{
// The bundle directory (".../Morvane.vst3") that holds a plug-in binary built into
// "<bundle>/Contents/<arch>-linux". Returns the argument itself when it already names a bundle.
juce::File bundleFromBinaryDirectory (const juce::File& directory);

// The description of the bundle's one plug-in, or nothing (with a reason) when it does not load.
std::unique_ptr<juce::PluginDescription> describeBundle (const juce::File& bundle, juce::String& error);

// A new instance of the bundle's plug-in with its buses enabled and its play configuration set,
// not yet prepared. Nothing (with a reason) when it does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                      double sampleRate,
                                                      int blockSize,
                                                      juce::String& error);

// The plug-in's own parameters in host order: the VST3 wrapper adds a "Bypass" switch and one
// "MIDI CC <channel>|<controller>" parameter per channel and controller, which are left out.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor);

// What a render produced: the audio, and every MIDI event the plug-in sent, at positions counted
// from the start of the render.
struct Rendering
{
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midiOut;
};

// Plays the events (time stamps in samples) through a prepared instance for numSamples samples,
// in blocks of blockSize samples; each event goes into the block that holds its sample.
Rendering render (juce::AudioPluginInstance& instance,
                  const juce::MidiMessageSequence& events,
                  int numSamples,
                  int blockSize);

// The same, with block lengths taken in turn from the list (0 stands for an empty block; no
// length may exceed the block size the instance was prepared for).
Rendering render (juce::AudioPluginInstance& instance,
                  const juce::MidiMessageSequence& events,
                  int numSamples,
                  const std::vector<int>& blockSizes);

// A few seconds of single notes and a chord, each released, with time stamps in samples.
juce::MidiMessageSequence demoPhrase (double sampleRate);

// All tracks of a standard MIDI file merged into one sequence with time stamps in samples.
// False (with a reason) when the file cannot be read.
bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiMessageSequence& result, juce::String& error);

// Writes the audio as a WAV file: 16 or 24 bits integer, or 32 bits float.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample, juce::String& error);

struct Levels
{
    float peak = 0.0f;                // largest finite magnitude
    juce::int64 nonFiniteSamples = 0; // NaN or infinite samples
};

Levels measure (const juce::AudioBuffer<float>& audio, int startSample = 0, int numSamples = -1);

float gainToDecibels (float gain);

// Opens the plug-in's editor as a host does when the user opens the plug-in window, then closes
// it again. The editor component is created but not put on the desktop, so no display is needed.
// False (with a reason) when the plug-in offers no editor.
bool openAndCloseEditor (juce::AudioPluginInstance& instance, juce::String& error);

// Runs the message loop for a moment so that asynchronous work (the plug-in's own async calls and
// timers, which reach it through the host's run loop) completes before something is torn down.
void pumpMessages (int milliseconds);
} // namespace morvanehost
