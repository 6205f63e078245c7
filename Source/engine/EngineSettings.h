#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <vector>

// Everything the audio path derives from the parameters, recomputed in place by update(). The
// engine and every voice read these fields through a pointer, so a new block's values reach each
// voice at its next sample.
struct EngineSettings
{
    float gain = 0.0f;
    float numberOfVoices = 3.0f;
    float portamentoSeconds = 0.5f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float sustainLevel = 0.0f;
    float releaseFactor = 0.0f;
    float filterFrequency = 500.0f;
    float filterResonance = 1.0f;
    float filterEnvelopeAmount = 4.0f;
    int waveType = 0;
    float waveShift = 0.0f;
    float waveScale = 0.0f;
    bool simulationEnabled = false;
    float samplesPerStep = 0.0f;
    float timeStep = 0.0f;
    std::size_t preStartSteps = 0;
    std::vector<float> potential;
    int sampleType = 0;
    bool transformed = false;
    std::vector<float> stereoWeights;
    float reverbMix = 0.0f;

    // Reads each of the 29 parameters once, by ID, and rewrites every field for this sample rate.
    // Call it from one thread at a time: the audio thread reads the fields without a lock.
    void update (juce::AudioProcessorValueTreeState& apvts, float sampleRate);
};
