#include "WavetableOscillator.h"

#include "Fourier.h"
#include "SampleFunctions.h"
#include "SplitStep.h"
#include "VectorToolkit.h"
#include "WaveShapes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int idle = static_cast<int> (EnvelopeState::Idle);
constexpr int attack = static_cast<int> (EnvelopeState::Attack);
constexpr int decay = static_cast<int> (EnvelopeState::Decay);
constexpr int sustain = static_cast<int> (EnvelopeState::Sustain);
constexpr int releasing = static_cast<int> (EnvelopeState::Release);
} // namespace

WavetableOscillator::WavetableOscillator (EngineSettings* settingsToUse)
    : settings (settingsToUse),
      filter (std::make_shared<juce::SingleThreadedIIRFilter>())
{
}

void WavetableOscillator::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    // A voice at a new rate starts its next note without a glide, from silence.
    currentFrequency = 0.0f;
    envelopeLevel = 0.0f;
}

void WavetableOscillator::noteOn (int note, int velocity)
{
    noteNumber = note;
    targetFrequency = std::pow (2.0f, (static_cast<float> (note) - 69.0f) / 12.0f) * 440.0f;

    // A glide always starts from whatever the voice is playing now, even mid-glide.
    if (currentFrequency == 0.0f)
        currentFrequency = targetFrequency;
    glideStartFrequency = currentFrequency;
    phaseIncrement = (128.0f / sampleRate) * currentFrequency;

    if (envelopeState == idle)
    {
        const auto shape = generateShape (static_cast<std::size_t> (settings->waveType),
                                          settings->waveShift,
                                          settings->waveScale);
        table = mapVector<std::complex<float>, std::complex<float>> (shape, identityTransform);
        inTransformedDomain = false;

        // The pre-start steps run whatever the "Schroedinger" switch says.
        for (std::size_t i = 0; i < settings->preStartSteps; ++i)
            step (settings->timeStep);

        phase = 0.0f;
    }

    // A table that is already transformed stays so, also after "FFT" is switched off, until the
    // voice's next fresh note.
    if (settings->transformed && ! inTransformedDomain)
    {
        table = fft (table, true);
        inTransformedDomain = true;
    }

    // Only a silent or sustaining voice takes the new velocity; one still moving keeps its own.
    if (envelopeState == idle || envelopeState == sustain)
        velocityGain = juce::Decibels::decibelsToGain (static_cast<float> (velocity * 20) / 127.0f - 20.0f);

    envelopeState = attack;
    envelopeLevel = std::max (envelopeLevel, 0.01f);
}

void WavetableOscillator::release()
{
    envelopeState = releasing;
}

float WavetableOscillator::getNextSample()
{
    // Before the host has given a rate (0) there is no pitch, envelope time or filter to compute:
    // the voice renders silence and keeps its state. A voice without a table has nothing to play.
    if (! (sampleRate > 0.0f) || settings == nullptr || table.empty())
        return 0.0f;

    // Simulation pacing. A NaN pace never equals the last one, so it only keeps resetting; a pace
    // that is not positive (settings computed for a rate of 0) runs no step rather than looping.
    const auto samplesPerStep = static_cast<double> (settings->samplesPerStep);
    if (samplesPerStep != lastSamplesPerStep)
    {
        lastSamplesPerStep = samplesPerStep;
        stepAccumulator = 0.0;
    }
    else if (settings->simulationEnabled && samplesPerStep > 0.0)
    {
        if (samplesPerStep < 1.0)
        {
            while (stepAccumulator < 1.0)
            {
                stepAccumulator += samplesPerStep;
                step (settings->timeStep);
            }
        }
        else
        {
            stepAccumulator += 1.0;
            if (stepAccumulator >= samplesPerStep)
                step (settings->timeStep);
        }
        stepAccumulator = std::fmod (stepAccumulator, samplesPerStep);
    }

    // Read-out: convert the two neighbouring entries first, then interpolate between the floats.
    // The function object holds a captureless callable, so building it allocates nothing.
    const auto toSample = getSampleFunction (settings->sampleType);
    const auto size = table.size();
    const auto position = static_cast<double> (phase);
    const auto lower = std::floor (position);
    const auto i0 = static_cast<std::size_t> (lower) % size;
    const auto i1 = static_cast<std::size_t> (std::ceil (position)) % size;
    const float y0 = toSample (table[i0]);
    const float difference = toSample (table[i1]) - y0;
    const auto y = static_cast<float> (static_cast<double> (y0) + static_cast<double> (difference) * (position - lower));

    const float x = (envelopeLevel * velocityGain) * y;

    if (targetFrequency != currentFrequency)
    {
        const bool risingGlide = targetFrequency > glideStartFrequency && targetFrequency > currentFrequency;
        const bool fallingGlide = targetFrequency < glideStartFrequency && currentFrequency > targetFrequency;
        if (settings->portamentoSeconds != 0.0f && (risingGlide || fallingGlide))
            currentFrequency += (targetFrequency - glideStartFrequency) / settings->portamentoSeconds / sampleRate;
        else
            currentFrequency = targetFrequency;
        phaseIncrement = (128.0f / sampleRate) * currentFrequency;
    }

    phase = std::fmod (phaseIncrement + phase, 128.0f);

    // The last step of a short falling glide can overshoot below 0 Hz for a sample; fmod keeps the
    // sign, so the phase is wrapped back into the table (a value so small that adding 128 rounds
    // to 128 is the table's start).
    if (phase < 0.0f)
    {
        phase += 128.0f;
        if (phase >= 128.0f)
            phase = 0.0f;
    }

    advanceEnvelope();

    if (filter == nullptr)
        return x;

    // New coefficients every sample; the filter's two state values carry on across them.
    filter->setCoefficients (juce::IIRCoefficients::makeLowPass (static_cast<double> (sampleRate),
                                                                 static_cast<double> (computeCutoff (envelopeLevel)),
                                                                 static_cast<double> (settings->filterResonance)));
    return filter->processSingleSampleRaw (x);
}

float WavetableOscillator::getPhase() const
{
    return phase;
}

void WavetableOscillator::step (float dt)
{
    // splitStep reads one potential value per table entry.
    if (settings == nullptr || settings->potential.size() < table.size())
        return;

    table = splitStep (table, inTransformedDomain, settings->potential, dt);
}

void WavetableOscillator::advanceEnvelope()
{
    switch (envelopeState)
    {
        case attack:
            envelopeLevel = envelopeLevel * settings->attackRate + envelopeLevel;
            if (envelopeLevel >= 1.0f)
            {
                envelopeState = decay;
                envelopeLevel = 1.0f;
            }
            break;

        case decay:
        {
            // With a non-zero sustain the single-precision decay can stall just above the sustain
            // level; the voice then stays in Decay until it is released.
            const float distance = envelopeLevel - settings->sustainLevel;
            envelopeLevel = envelopeLevel - distance * settings->decayRate;
            if (distance < envelopeThreshold)
            {
                envelopeState = sustain;
                envelopeLevel = settings->sustainLevel;
            }
            break;
        }

        case releasing:
            envelopeLevel = envelopeLevel * settings->releaseFactor;
            if (envelopeLevel < envelopeThreshold)
            {
                envelopeState = idle;
                envelopeLevel = 0.0f;
            }
            break;

        case idle:
        case sustain:
        default:
            break;
    }
}

float WavetableOscillator::computeCutoff (float level) const
{
    const float baseFrequency = settings->filterFrequency;
    const float cutoff = (level - settings->sustainLevel) * (baseFrequency * settings->filterEnvelopeAmount) + baseFrequency;
    const float nyquist = sampleRate * 0.5f;
    const float bounded = std::max (baseFrequency * 0.25f, std::min (cutoff, nyquist - 1.0f));

    // The low-pass coefficients are stored as floats: within about 1 % of Nyquist they round to a
    // pole on or outside the unit circle and the output grows without bound (seen at 96 kHz and
    // up with the cutoff held one hertz below Nyquist). This also keeps a quarter of a high base
    // frequency at a low host rate below Nyquist.
    return std::min (bounded, nyquist * nyquistGuard);
}
