#pragma once

#include <complex>
#include <deque>
#include <mutex>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "EngineSettings.h"
#include "WavetableOscillator.h"

// The values the wave view draws, copied out of EngineSettings so that the editor never reads
// fields the audio thread is rewriting.
struct DisplaySettings
{
    std::vector<float> potential;
    int sampleType = 0;
    int waveType = 0;
    float waveShift = 0.0f;
    float waveScale = 0.0f;
};

// The polyphonic core: owns the voices, assigns keys to them (reuse, oldest free voice, steal the
// longest-held key), handles the sustain pedal and all-notes-off, renders sample-accurately
// between MIDI events, spreads voices over the two channels, applies gain and the reverb, and
// keeps a copy of the display voice's wave for the editor.
//
// Threads: everything except the three display queries and publishDisplaySettings belongs to the
// audio thread (and to prepare while no block runs). displayMutex guards only displayVoice,
// displayQueue, displaySettings and displayWave; it is never held while a voice is called and no
// other lock is taken under it.
class SynthEngine
{
public:
    explicit SynthEngine (EngineSettings* settingsToUse);

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;
    SynthEngine (SynthEngine&&) = delete;
    SynthEngine& operator= (SynthEngine&&) = delete;

    void prepare (float newSampleRate);
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void renderVoices (juce::AudioBuffer<float>& buffer, int start, int end);
    void handleMidiEvent (const juce::MidiMessage& message);
    void noteOff (int key);

    void publishDisplaySettings();
    DisplaySettings getDisplaySettings();
    bool hasDisplayVoice();
    std::vector<std::complex<float>> getDisplayedWave();
    void publishDisplayWave();

    bool sustainPedalDown = false;
    EngineSettings* settings = nullptr;
    // A render before any prepare rebuilds the voices at this rate, so it must be a usable one.
    float sampleRate = 44100.0f;
    std::vector<WavetableOscillator> voices;
    std::vector<WavetableOscillator*> activeVoices;
    std::vector<WavetableOscillator*> freeVoices;
    WavetableOscillator* displayVoice = nullptr;
    std::deque<WavetableOscillator*> displayQueue;
    std::mutex displayMutex;
    std::vector<int> stolenNotes;
    std::vector<int> sustainedNotes;
    juce::Reverb reverb;
    DisplaySettings displaySettings;
    std::vector<std::complex<float>> displayWave;
};
