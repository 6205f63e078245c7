#pragma once

#include "EngineSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <memory>
#include <vector>

// Envelope phases, stored in WavetableOscillator::envelopeState as ints.
enum class EnvelopeState : int
{
    Idle = 0,
    Attack = 1,
    Decay = 2,
    Sustain = 3,
    Release = 4
};

// One voice: a 128-entry complex table that is both the simulated wave and the wavetable played
// from it, with simulation pacing, linear read-out, glide, an exponential ADSR envelope and a
// two-pole low-pass whose cutoff follows the envelope. A plain value type: copies share the filter.
class WavetableOscillator
{
public:
    using EnvelopeState = ::EnvelopeState;

    // A placeholder to be assigned over; it has no settings and no filter and is never played.
    WavetableOscillator() = default;
    explicit WavetableOscillator (EngineSettings* settingsToUse);

    void setSampleRate (float newSampleRate);
    void noteOn (int note, int velocity);
    void release();
    float getNextSample();
    float getPhase() const;
    void step (float dt);
    void advanceEnvelope();

    int noteNumber = -1;
    std::vector<std::complex<float>> table;
    float sampleRate = 0.0f;
    EngineSettings* settings = nullptr;
    bool inTransformedDomain = false;
    int envelopeState = static_cast<int> (EnvelopeState::Idle);
    float envelopeLevel = 0.0f;
    float velocityGain = 0.0f;
    float glideStartFrequency = 0.0f;
    float targetFrequency = 0.0f;
    float currentFrequency = 0.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
    std::shared_ptr<juce::SingleThreadedIIRFilter> filter;
    double stepAccumulator = 0.0;
    double lastSamplesPerStep = 0.0;

    // The largest float below 1e-7: where the decay counts as arrived and the release as silent.
    static constexpr float envelopeThreshold = 9.9999994e-8f;

    // The highest cutoff as a fraction of Nyquist: closer than that, the float coefficients of
    // the low-pass put a pole on or outside the unit circle.
    static constexpr float nyquistGuard = 0.99f;

    // The filter cutoff at an envelope level: the envelope moves it by F * amount around the base
    // frequency F, held between F / 4 and one hertz below Nyquist, and never above nyquistGuard
    // of Nyquist.
    float computeCutoff (float level) const;
};
