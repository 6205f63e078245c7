/*
 * Describes every parameter as data: the ID strings, a kind that picks the JUCE parameter class,
 * and one ParameterSpec row per parameter in a constexpr table that createParameterLayout walks in
 * order. EngineSettings::update reads each value back by its paramid string. Adding a parameter
 * therefore takes a new ID, a new table row, a larger numParameters and a read in update.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The instrument's 29 host-automatable parameters. Each ID is also the parameter's display name;
// hosts store saved trees by these strings and automation by numbers derived from them, so the
// texts must never change.
namespace paramid
{
// Stored in decibels and turned into linear gain by EngineSettings; the default of -24 dB gives
// about 0.063.
inline constexpr const char* gain = "Gain";
inline constexpr const char* numberOfVoices = "Number of Voices";
inline constexpr const char* portamento = "Portamento";
// Attack, decay and release are seconds that EngineSettings divides into an exponent. Their ranges
// start at 0.001, so that divisor is never zero.
inline constexpr const char* attack = "Attack";
inline constexpr const char* decay = "Decay";
inline constexpr const char* release = "Release";
inline constexpr const char* sustain = "Sustain";
inline constexpr const char* waveType = "Wave Type";
inline constexpr const char* waveShift = "Wave Shift";
inline constexpr const char* waveScale = "Wave Scale";
inline constexpr const char* schroedinger = "Schroedinger";
// EngineSettings divides the sample rate by this value times the next one. At 44100 Hz, the
// defaults 10 and 42 give 105 samples per simulation step.
inline constexpr const char* timestepsPerSimulatedSec = "Timesteps / Simulated sec";
inline constexpr const char* simulatedSecPerRealSec = "Simulated sec / Real sec";
// Rounded to whole steps, for example 1000 simulated seconds at 10 steps per second gives 10000
// pre-start steps.
inline constexpr const char* preStartSimulatedSec = "Pre-start simulated sec";
inline constexpr const char* potentialType1 = "Potential Type 1";
inline constexpr const char* potentialShift1 = "Potential Shift 1";
inline constexpr const char* potentialScale1 = "Potential Scale 1";
inline constexpr const char* potentialAmount1 = "Potential Amount 1";
inline constexpr const char* potentialType2 = "Potential Type 2";
inline constexpr const char* potentialShift2 = "Potential Shift 2";
inline constexpr const char* potentialScale2 = "Potential Scale 2";
inline constexpr const char* potentialAmount2 = "Potential Amount 2";
inline constexpr const char* sampleType = "Sample Type";
inline constexpr const char* fft = "FFT";
inline constexpr const char* filterFrequency = "Filter Frequency";
inline constexpr const char* filterResonance = "Filter Resonance";
inline constexpr const char* filterEnvelopeAmount = "Filter Envelope Amount";
// A percentage scaled by 0.01 into the stereo spread. At 100, the weight at grid index 64 is 1 -
// (tanh(0) + 1) * 0.5 = 0.5.
inline constexpr const char* stereoize = "Stereoize";
inline constexpr const char* reverbMix = "Reverb Mix";
} // namespace paramid

// Picks the JUCE parameter class; the two choice kinds differ only in which name list they use.
enum class ParameterKind
{
    floating,
    shapeChoice,
    sampleTypeChoice,
    toggle
};

// One row of the layout. Choice defaults are item indexes, switch defaults 0 or 1; the range
// fields only apply to floating parameters.
struct ParameterSpec
{
    const char* id;
    ParameterKind kind;
    // Start, end, interval and skew build the NormalisableRange. A skew below 1, such as 0.3 on
    // Attack, gives more of the control's travel to the low end.
    float start;
    float end;
    float interval;
    float skew;
    // When true, the skew is applied outward from the middle of the range instead of from its
    // start.
    bool symmetricSkew;
    // For floating rows this is in the parameter's own units, for example -24 dB for Gain.
    float defaultValue;
};

// A table with more rows than this fails to compile. With fewer rows, the trailing entries would
// be zero-filled with a null id, so the count and the table must match.
inline constexpr int numParameters = 29;

// The layout in creation order, which is also the order in which a host lists the parameters.
inline constexpr std::array<ParameterSpec, numParameters> parameterTable { {
    { paramid::gain, ParameterKind::floating, -64.0f, 0.0f, 0.1f, 0.9f, true, -24.0f },
    { paramid::numberOfVoices, ParameterKind::floating, 1.0f, 64.0f, 1.0f, 0.4f, false, 16.0f },
    { paramid::portamento, ParameterKind::floating, 0.0f, 5.0f, 0.001f, 0.25f, false, 0.0f },
    { paramid::attack, ParameterKind::floating, 0.001f, 16.0f, 0.001f, 0.3f, false, 0.08f },
    { paramid::decay, ParameterKind::floating, 0.001f, 16.0f, 0.001f, 0.3f, false, 0.5f },
    { paramid::release, ParameterKind::floating, 0.001f, 16.0f, 0.001f, 0.3f, false, 0.5f },
    { paramid::sustain, ParameterKind::floating, 0.0f, 1.0f, 0.01f, 0.4f, false, 0.25f },
    { paramid::waveType, ParameterKind::shapeChoice, 0.0f, 6.0f, 1.0f, 1.0f, false, 0.0f },
    { paramid::waveShift, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::waveScale, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::schroedinger, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, false, 1.0f },
    { paramid::timestepsPerSimulatedSec, ParameterKind::floating, 0.01f, 100.0f, 0.01f, 0.25f, false, 10.0f },
    { paramid::simulatedSecPerRealSec, ParameterKind::floating, 0.0f, 10000.0f, 0.1f, 0.15f, false, 42.0f },
    { paramid::preStartSimulatedSec, ParameterKind::floating, 0.0f, 1000.0f, 1.0f, 1.0f, false, 0.0f },
    { paramid::potentialType1, ParameterKind::shapeChoice, 0.0f, 6.0f, 1.0f, 1.0f, false, 3.0f },
    { paramid::potentialShift1, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::potentialScale1, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::potentialAmount1, ParameterKind::floating, -100.0f, 100.0f, 0.01f, 0.25f, true, 0.0f },
    { paramid::potentialType2, ParameterKind::shapeChoice, 0.0f, 6.0f, 1.0f, 1.0f, false, 4.0f },
    { paramid::potentialShift2, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::potentialScale2, ParameterKind::floating, -1.0f, 1.0f, 0.01f, 1.0f, true, 0.0f },
    { paramid::potentialAmount2, ParameterKind::floating, -100.0f, 100.0f, 0.01f, 0.25f, true, 0.0f },
    { paramid::sampleType, ParameterKind::sampleTypeChoice, 0.0f, 2.0f, 1.0f, 1.0f, false, 2.0f },
    { paramid::fft, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, false, 0.0f },
    { paramid::filterFrequency, ParameterKind::floating, 30.0f, 20000.0f, 1.0f, 0.25f, false, 20000.0f },
    { paramid::filterResonance, ParameterKind::floating, 0.1f, 100.0f, 0.01f, 0.15f, false, 0.71f },
    { paramid::filterEnvelopeAmount, ParameterKind::floating, 0.0f, 10.0f, 0.1f, 0.25f, false, 0.0f },
    { paramid::stereoize, ParameterKind::floating, 0.0f, 100.0f, 1.0f, 1.0f, true, 0.0f },
    { paramid::reverbMix, ParameterKind::floating, 0.0f, 100.0f, 1.0f, 0.9f, false, 15.0f },
} };

// Item texts of the three shape choices and of the sample-type choice; item i is choice index i.
extern const juce::StringArray shapeNames;
// Index 2, "Squared Absolute", is the Sample Type default. EngineSettings reads the choice back as
// this index.
extern const juce::StringArray sampleTypeNames;

// Builds a new layout on every call; the processor hands it to its parameter tree once, at
// construction.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
