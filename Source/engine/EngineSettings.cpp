#include "EngineSettings.h"

#include "ParameterLayout.h"
#include "VectorToolkit.h"
#include "WaveShapes.h"

#include <cmath>
#include <complex>

namespace
{
float loadParameter (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    auto* value = apvts.getRawParameterValue (id);
    jassert (value != nullptr); // every ID of the layout exists in the tree
    return value->load();
}

// 2 pi and 1/128 in single precision, so the stereo curve comes out the same on every platform.
constexpr float twoPi = 6.2831855f;
constexpr float gridStep = 0.0078125f;
} // namespace

void EngineSettings::update (juce::AudioProcessorValueTreeState& apvts, float sampleRate)
{
    const auto p = [&apvts] (const char* id) { return loadParameter (apvts, id); };

    gain = juce::Decibels::decibelsToGain (p (paramid::gain));
    numberOfVoices = p (paramid::numberOfVoices);
    portamentoSeconds = p (paramid::portamento);

    // Per-sample envelope rates: the attack grows 0.01 to 1 over "Attack" seconds; decay and
    // release cover 100 dB over their times.
    attackRate = 1.0f - std::pow (0.01f, 1.0f / (p (paramid::attack) * sampleRate));
    decayRate = 1.0f - std::pow (1e-5f, 1.0f / (p (paramid::decay) * sampleRate));
    releaseFactor = std::pow (1e-5f, 1.0f / (p (paramid::release) * sampleRate));
    sustainLevel = p (paramid::sustain);

    waveType = static_cast<int> (p (paramid::waveType));
    waveShift = p (paramid::waveShift);
    waveScale = p (paramid::waveScale);

    // A NaN switch value counts as on, hence != rather than > 0.5.
    simulationEnabled = p (paramid::schroedinger) != 0.0f;

    const auto type1 = static_cast<std::size_t> (p (paramid::potentialType1));
    const auto shift1 = p (paramid::potentialShift1);
    const auto scale1 = p (paramid::potentialScale1);
    const auto amount1 = p (paramid::potentialAmount1);
    const auto type2 = static_cast<std::size_t> (p (paramid::potentialType2));
    const auto shift2 = p (paramid::potentialShift2);
    const auto scale2 = p (paramid::potentialScale2);
    const auto amount2 = p (paramid::potentialAmount2);

    const std::function<float (std::complex<float>, std::complex<float>)> potentialMix =
        [amount1, amount2] (std::complex<float> first, std::complex<float> second)
    { return amount1 * first.real() + amount2 * second.real(); };
    potential = mapPairs (zipVectors (generateShape (type1, shift1, scale1),
                                      generateShape (type2, shift2, scale2)),
                          potentialMix);

    const auto simulatedSecPerRealSec = p (paramid::simulatedSecPerRealSec);
    const auto timestepsPerSimulatedSec = p (paramid::timestepsPerSimulatedSec);
    // Stored as computed: 0 simulated seconds per second gives +inf, which freezes the wave.
    samplesPerStep = sampleRate / (simulatedSecPerRealSec * timestepsPerSimulatedSec);
    timeStep = 1.0f / timestepsPerSimulatedSec;
    preStartSteps = static_cast<std::size_t> (
        std::round (p (paramid::preStartSimulatedSec) * timestepsPerSimulatedSec));

    sampleType = static_cast<int> (p (paramid::sampleType));
    transformed = p (paramid::fft) != 0.0f;

    filterFrequency = p (paramid::filterFrequency);
    filterResonance = p (paramid::filterResonance);
    filterEnvelopeAmount = p (paramid::filterEnvelopeAmount);

    const float spread = p (paramid::stereoize) * 0.01f;
    const std::function<float (std::size_t)> stereoWeight = [spread] (std::size_t i)
    {
        const float x = static_cast<float> (i);
        return 1.0f - (std::tanh ((x * gridStep - 0.5f) * twoPi) + 1.0f) * (spread * 0.5f);
    };
    stereoWeights = sampleShape (stereoWeight);

    reverbMix = p (paramid::reverbMix) * 0.01f;
}
