/*
 * Exercises WavetableOscillator one voice at a time through its public state: note starts, the
 * glide, envelope steps, how often simulation steps come due, table read-out, the cutoff bounds
 * and the transformed domain. Each voice holds a pointer to an EngineSettings, so a test can
 * change a setting between calls and the voice sees the change on its next call. Expected tables
 * are rebuilt with the same generateShape, splitStep and fft functions the voice uses, so tables
 * compare exactly. Expected filter output is rebuilt with a fresh juce::SingleThreadedIIRFilter
 * fed the same coefficients.
 */
#include <gtest/gtest.h>

#include "Fourier.h"
#include "SampleFunctions.h"
#include "SplitStep.h"
#include "WaveShapes.h"
#include "WavetableOscillator.h"

#include <cmath>
#include <limits>

namespace
{
// The voice keeps its envelope state as a plain int, which the tests read and overwrite directly,
// so each EnvelopeState is turned into an int once here.
constexpr int idle = static_cast<int> (EnvelopeState::Idle);
constexpr int attack = static_cast<int> (EnvelopeState::Attack);
constexpr int decay = static_cast<int> (EnvelopeState::Decay);
constexpr int sustain = static_cast<int> (EnvelopeState::Sustain);
constexpr int releasing = static_cast<int> (EnvelopeState::Release);

// The settings the parameter defaults give at 44100 Hz.
EngineSettings defaultSettings()
{
    EngineSettings s;
    s.gain = 0.0630957f;
    s.numberOfVoices = 16.0f;
    s.portamentoSeconds = 0.0f;
    // Decay moves the level by (level - sustain) * decayRate per sample and release multiplies it
    // by releaseFactor, so both values make 0.5 s (22050 samples) shrink the distance by a factor
    // of 1e-5.
    s.attackRate = 1.0f - std::pow (0.01f, 1.0f / (0.08f * 44100.0f));
    s.decayRate = 1.0f - std::pow (1e-5f, 1.0f / (0.5f * 44100.0f));
    s.releaseFactor = std::pow (1e-5f, 1.0f / (0.5f * 44100.0f));
    s.sustainLevel = 0.25f;
    s.filterFrequency = 20000.0f;
    s.filterResonance = 0.71f;
    s.filterEnvelopeAmount = 0.0f;
    s.simulationEnabled = true;
    // The number of audio samples per simulation step; 128 entries in potential and stereoWeights
    // match the 128-entry table.
    s.samplesPerStep = 105.0f;
    s.timeStep = 0.1f;
    s.preStartSteps = 0;
    s.potential.assign (128, 0.0f);
    s.sampleType = 2;
    s.stereoWeights.assign (128, 1.0f);
    s.reverbMix = 0.15f;
    return s;
}

// Equal-tempered MIDI note to Hz with note 69 at 440 Hz: note 60 gives about 261.63 Hz and note 72
// twice that.
float frequencyOf (int note)
{
    return std::pow (2.0f, (static_cast<float> (note) - 69.0f) / 12.0f) * 440.0f;
}

bool allFinite (const std::vector<std::complex<float>>& table)
{
    for (auto z : table)
        if (! std::isfinite (z.real()) || ! std::isfinite (z.imag()))
            return false;
    return true;
}

class WavetableOscillatorTest : public ::testing::Test
{
protected:
    // Fixed at 44100 Hz so the phase increment and the per-sample glide below have known values.
    WavetableOscillatorTest() { voice.setSampleRate (44100.0f); }

    // Plays one sample and reports whether a simulation step changed the table meanwhile.
    bool sampleStepped()
    {
        // A full copy of the table, because a step overwrites it in place and a changed vector is
        // the only sign that a step ran.
        const auto before = voice.table;
        voice.getNextSample();
        return voice.table != before;
    }

    // Declared before voice so the settings exist when the voice stores their address; the voice
    // reads them on every call.
    EngineSettings settings = defaultSettings();
    WavetableOscillator voice { &settings };
};
} // namespace

TEST_F (WavetableOscillatorTest, CopiesShareTheFilterAndNewVoicesHaveTheirOwn)
{
    ASSERT_NE (voice.filter, nullptr);
    voice.noteOn (60, 100);
    // A copy shares the source's filter object, so the copy and the source run through one filter
    // state, while a voice built from scratch gets its own.
    WavetableOscillator copy = voice;
    EXPECT_EQ (copy.filter.get(), voice.filter.get());
    EXPECT_EQ (copy.table, voice.table);
    EXPECT_NE (WavetableOscillator (&settings).filter.get(), voice.filter.get());
}

TEST_F (WavetableOscillatorTest, FirstNoteStartsFreshWithoutGlide)
{
    settings.portamentoSeconds = 1.0f;
    settings.preStartSteps = 3;
    voice.noteOn (69, 127);

    EXPECT_EQ (voice.noteNumber, 69);
    EXPECT_EQ (voice.targetFrequency, 440.0f);
    EXPECT_EQ (voice.currentFrequency, 440.0f);
    EXPECT_EQ (voice.glideStartFrequency, 440.0f);
    // The phase runs over the 128 table entries, so 440 Hz at 44100 Hz advances about 1.277
    // entries per sample.
    EXPECT_EQ (voice.phaseIncrement, (128.0f / 44100.0f) * 440.0f);
    EXPECT_EQ (voice.phase, 0.0f);
    EXPECT_EQ (voice.envelopeState, attack);
    EXPECT_EQ (voice.envelopeLevel, 0.01f);
    EXPECT_FALSE (voice.inTransformedDomain);

    auto expected = generateShape (0, 0.0f, 0.0f);
    // With no voice sounding before, the note starts from shape 0 and the pre-start steps run in
    // position space (false) at note on.
    for (int i = 0; i < 3; ++i)
        expected = splitStep (expected, false, settings.potential, settings.timeStep);
    EXPECT_EQ (voice.table, expected);
}

TEST_F (WavetableOscillatorTest, VelocityGain)
{
    struct Case { int velocity; float gain; };
    for (const auto& c : { Case { 127, 1.0f }, Case { 64, 0.3190f }, Case { 1, 0.1019f } })
    {
        WavetableOscillator v (&settings);
        v.setSampleRate (44100.0f);
        v.noteOn (60, c.velocity);
        // The gain spans 0.1 to 1: velocity 64 gives 10^(64/127 - 1), about 0.319, and velocity 1
        // about 0.102.
        EXPECT_NEAR (v.velocityGain, std::pow (10.0f, c.velocity / 127.0f - 1.0f), 1e-6f);
        EXPECT_NEAR (v.velocityGain, c.gain, 1e-3f);
    }
}

TEST_F (WavetableOscillatorTest, SchroedingerOffStillRunsPreStartSteps)
{
    settings.simulationEnabled = false;
    settings.preStartSteps = 2;
    voice.noteOn (60, 100);
    // Pre-start steps run even with the simulation off; only the per-sample steps stop, which the
    // next loop confirms.
    EXPECT_NE (voice.table, generateShape (0, 0.0f, 0.0f));
    const auto started = voice.table;
    for (int i = 0; i < 1000; ++i)
        voice.getNextSample();
    EXPECT_EQ (voice.table, started);
}

TEST_F (WavetableOscillatorTest, LaterFreshNoteGlidesFromLastFrequency)
{
    voice.noteOn (60, 100);
    voice.getNextSample();
    voice.release();
    // Runs until idle so the next note counts as fresh rather than as a re-trigger.
    while (voice.envelopeState != idle)
        voice.getNextSample();

    settings.portamentoSeconds = 0.01f;
    voice.noteOn (72, 100);
    // A fresh note after an earlier one glides from the last frequency instead of jumping, and the
    // phase starts again at 0.
    EXPECT_EQ (voice.glideStartFrequency, frequencyOf (60));
    EXPECT_EQ (voice.currentFrequency, frequencyOf (60));
    EXPECT_EQ (voice.phase, 0.0f);

    // The glide is linear in Hz: (523.25 - 261.63) / 0.01 s / 44100 is about 0.593 Hz added per
    // sample.
    const float perSample = (frequencyOf (72) - frequencyOf (60)) / 0.01f / 44100.0f;
    voice.getNextSample();
    EXPECT_FLOAT_EQ (voice.currentFrequency, frequencyOf (60) + perSample);
    EXPECT_EQ (voice.phaseIncrement, (128.0f / 44100.0f) * voice.currentFrequency);

    // The glide lasts 0.01 s: it may pass the target by one increment, then lands on it exactly.
    int samples = 1;
    while (voice.currentFrequency < frequencyOf (72))
    {
        voice.getNextSample();
        ++samples;
    }
    // 0.01 s at 44100 Hz is 441 samples; one more or fewer comes from float rounding of the sum.
    EXPECT_NEAR (samples, 441, 1);
    voice.getNextSample();
    EXPECT_EQ (voice.currentFrequency, frequencyOf (72));

    // Downwards, and a portamento of 0 jumps at once.
    voice.noteOn (60, 100);
    voice.getNextSample();
    EXPECT_LT (voice.currentFrequency, frequencyOf (72));
    EXPECT_GT (voice.currentFrequency, frequencyOf (60));
    settings.portamentoSeconds = 0.0f;
    voice.noteOn (48, 100);
    voice.getNextSample();
    EXPECT_EQ (voice.currentFrequency, frequencyOf (48));
}

TEST_F (WavetableOscillatorTest, RetriggerKeepsTablePhaseAndGainExceptFromSustain)
{
    // The first note has velocity 127 (gain 1); the re-trigger has velocity 1, whose gain is
    // 10^(1/127 - 1).
    const float velocityOneGain = 0.1018296f;
    struct Case { int state; float gain; };
    // A re-trigger keeps table and phase in every state, but takes the new velocity gain only when
    // the voice was in Sustain.
    for (const auto& c : { Case { attack, 1.0f }, Case { decay, 1.0f }, Case { releasing, 1.0f },
                           Case { sustain, velocityOneGain } })
    {
        WavetableOscillator v (&settings);
        v.setSampleRate (44100.0f);
        v.noteOn (60, 127);
        for (int i = 0; i < 500; ++i)
            v.getNextSample();
        v.envelopeState = c.state;
        // Below the attack's starting level, so the re-trigger must raise it to 0.01.
        v.envelopeLevel = 0.005f;
        const auto table = v.table;
        const float phase = v.phase;

        v.noteOn (64, 1);
        EXPECT_EQ (v.table, table) << c.state;
        EXPECT_EQ (v.phase, phase) << c.state;
        EXPECT_EQ (v.envelopeState, attack);
        EXPECT_EQ (v.envelopeLevel, 0.01f);
        EXPECT_NEAR (v.velocityGain, c.gain, 1e-6f) << c.state;
        EXPECT_EQ (v.noteNumber, 64);
    }

    // A level above 0.01 is kept: the attack continues from where the voice is.
    voice.noteOn (60, 100);
    voice.envelopeLevel = 0.6f;
    voice.noteOn (62, 100);
    EXPECT_EQ (voice.envelopeLevel, 0.6f);
}

TEST_F (WavetableOscillatorTest, PacingWithWholeAndFractionalSamplesPerStep)
{
    struct Case { float samplesPerStep; std::vector<int> gaps; };
    for (const auto& c : { Case { 105.0f, { 105, 105, 105, 105 } }, Case { 105.5f, { 106, 105, 106, 105 } },
                           Case { 1.0f, { 1, 1, 1 } }, Case { 2.5f, { 3, 2, 3, 2 } } })
    {
        settings.samplesPerStep = c.samplesPerStep;
        WavetableOscillator v (&settings);
        v.setSampleRate (44100.0f);
        v.noteOn (60, 100);

        // The first sample only notes the pace.
        auto before = v.table;
        v.getNextSample();
        EXPECT_EQ (v.table, before);
        EXPECT_EQ (v.lastSamplesPerStep, static_cast<double> (c.samplesPerStep));

        // Records the number of samples between table changes; each later sample adds 1 to the
        // accumulator and a step fires once it reaches the pace, keeping the remainder. At 105.5
        // the first step waits 106 samples and leaves 0.5, so the next needs only 105; at 2.5 the
        // gaps alternate 3 and 2.
        std::vector<int> gaps;
        int sinceLast = 0;
        while (gaps.size() < c.gaps.size())
        {
            before = v.table;
            v.getNextSample();
            ++sinceLast;
            if (v.table != before)
            {
                gaps.push_back (sinceLast);
                sinceLast = 0;
            }
        }
        EXPECT_EQ (gaps, c.gaps) << c.samplesPerStep;
    }
}

TEST_F (WavetableOscillatorTest, PacingBelowOneSampleRunsSeveralStepsPerSample)
{
    settings.samplesPerStep = 0.3f;
    voice.noteOn (60, 100);
    voice.getNextSample();

    // Below one sample per step several steps fall within one sample, each starting from the
    // previous step's output, so the expected table chains four splitSteps; the accumulator must
    // come back to about zero every sample.
    for (int sample = 0; sample < 3; ++sample)
    {
        auto expected = voice.table;
        for (int i = 0; i < 4; ++i)
            expected = splitStep (expected, false, settings.potential, settings.timeStep);
        voice.getNextSample();
        EXPECT_EQ (voice.table, expected) << sample;
        EXPECT_NEAR (voice.stepAccumulator, 0.0, 1e-6);
    }
}

TEST_F (WavetableOscillatorTest, PaceChangeResetsTheAccumulator)
{
    voice.noteOn (60, 100);
    for (int i = 0; i < 51; ++i)
        voice.getNextSample();
    // The first sample only notes the pace, so 51 samples leave 50 in the accumulator.
    EXPECT_EQ (voice.stepAccumulator, 50.0);

    settings.samplesPerStep = 60.0f;
    // A new pace zeroes the accumulator on that sample without stepping; the step then needs the
    // full 60 samples counted from zero.
    EXPECT_FALSE (sampleStepped());
    EXPECT_EQ (voice.stepAccumulator, 0.0);
    for (int i = 0; i < 59; ++i)
        EXPECT_FALSE (sampleStepped());
    EXPECT_TRUE (sampleStepped());

    // A pace that changes every block shorter than it never lets a step come due.
    for (int block = 0; block < 20; ++block)
    {
        settings.samplesPerStep = block % 2 == 0 ? 50.0f : 51.0f;
        for (int i = 0; i < 40; ++i)
            EXPECT_FALSE (sampleStepped());
    }

    // Note starts do not touch the accumulator.
    const double accumulator = voice.stepAccumulator;
    voice.noteOn (62, 100);
    EXPECT_EQ (voice.stepAccumulator, accumulator);
}

TEST_F (WavetableOscillatorTest, ReadOutInterpolatesAndWrapsAfterTheLastEntry)
{
    struct Case { int sampleType; float phase; float expected; };
    const std::complex<float> first { 2.0f, -1.0f };
    const std::complex<float> last { 4.0f, 3.0f };
    // The table is zero except entry 0 = 2-i and entry 127 = 4+3i, and phase 127.5 lies halfway
    // between the last entry and entry 0. Type 0 reads the real part, (4 + 2) / 2 = 3; type 1 the
    // imaginary part, (3 - 1) / 2 = 1; type 2 the squared magnitude, (25 + 5) / 2 = 15. At phase
    // 127.25 type 0 gives 0.75 * 4 + 0.25 * 2 = 3.5, and type 3 reads 0.
    for (const auto& c : { Case { 0, 127.5f, 3.0f }, Case { 1, 127.5f, 1.0f }, Case { 2, 127.5f, 15.0f },
                           Case { 0, 127.25f, 3.5f }, Case { 2, 0.0f, 5.0f }, Case { 3, 127.5f, 0.0f } })
    {
        settings.sampleType = c.sampleType;
        settings.simulationEnabled = false;
        WavetableOscillator v (&settings);
        v.setSampleRate (44100.0f);
        v.noteOn (69, 127);
        v.table.assign (128, {});
        v.table[0] = first;
        v.table[127] = last;
        v.phase = c.phase;
        // Level 1 and velocity 127 make the amplitude exactly the table value, so only the filter
        // separates input from output.
        v.envelopeLevel = 1.0f;
        v.envelopeState = sustain; // keeps the level fixed for this sample

        // A fresh filter's first output is its b0 coefficient times the input. With no envelope
        // amount the cutoff is the base frequency, 20000 Hz, inside both bounds.
        juce::SingleThreadedIIRFilter reference;
        reference.setCoefficients (juce::IIRCoefficients::makeLowPass (44100.0, 20000.0, 0.71));
        const float expectedOutput = reference.processSingleSampleRaw (c.expected);
        EXPECT_FLOAT_EQ (v.getNextSample(), expectedOutput) << c.sampleType << " at " << c.phase;
        EXPECT_GE (v.phase, 0.0f);
        // 127.5 plus about 1.277 passes 128, so this checks that the phase wraps back into the
        // table.
        EXPECT_LT (v.phase, 128.0f);
    }
}

// The first samples of an attack from a known state. Within one sample the amplitude takes the
// envelope level from before that sample's envelope update and the filter cutoff the level after
// it. A level that doubles every sample and a cutoff that moves 10 Hz per 0.001 of level make
// either order swapped miss by far more than rounding; each row's resonance must reach the filter.
TEST_F (WavetableOscillatorTest, AttackSamplesTakeAmplitudeBeforeAndCutoffAfterTheEnvelopeUpdate)
{
    settings.simulationEnabled = false;
    settings.sampleType = 0;    // the real part: a table of ones reads 1 at every phase
    // Attack sets level to level * attackRate + level, so a rate of 1 doubles it.
    settings.attackRate = 1.0f; // the level doubles per sample: 0.01, 0.02, .. 0.64, then 1
    settings.sustainLevel = 0.0f;
    const float frequency = 500.0f;
    const float amount = 20.0f;
    settings.filterFrequency = frequency;
    settings.filterEnvelopeAmount = amount;
    const float rate = 44100.0f;

    // Resonance 0.3 and 6 give different coefficients, so the output shows whether the voice
    // passes each Q to the filter.
    for (float resonance : { 0.71f, 0.3f, 6.0f })
    {
        settings.filterResonance = resonance;
        WavetableOscillator v (&settings);
        v.setSampleRate (rate);
        v.noteOn (69, 127); // velocity 127: gain 1
        v.table.assign (128, { 1.0f, 0.0f });

        juce::SingleThreadedIIRFilter reference;
        float level = 0.01f;
        for (int sample = 0; sample < 7; ++sample)
        {
            const float amplitude = level;
            level = level * settings.attackRate + level;
            if (level >= 1.0f)
                level = 1.0f;
            // With sustain 0, amount 20 and base 500 Hz, a level of 0.02 gives 0.02 * 10000 + 500
            // = 700 Hz; 0.64 gives 6900 Hz.
            const float raw = (level - settings.sustainLevel) * (frequency * amount) + frequency;
            const float cutoff = std::max (frequency * 0.25f, std::min (raw, rate * 0.5f - 1.0f));
            reference.setCoefficients (juce::IIRCoefficients::makeLowPass (static_cast<double> (rate),
                                                                           static_cast<double> (cutoff),
                                                                           static_cast<double> (resonance)));
            const float expected = reference.processSingleSampleRaw (amplitude);
            EXPECT_FLOAT_EQ (v.getNextSample(), expected) << "Q " << resonance << ", sample " << sample;
        }
        // The seventh doubling, 0.64 to 1.28, is held at 1 and ends the attack.
        EXPECT_EQ (v.envelopeState, decay);
    }
}

TEST_F (WavetableOscillatorTest, EnvelopeTransitions)
{
    struct Case { const char* what; int state; float level; float sustainLevel; int nextState; float nextLevel; };
    const float t = WavetableOscillator::envelopeThreshold;
    for (const auto& c : {
             // Attack multiplies by 1 + attackRate and moves to Decay at 1. Decay closes a
             // fraction decayRate of the gap to sustain and snaps to it once there, even upward
             // from below. Release multiplies by releaseFactor and drops to 0 and Idle at the
             // threshold.
             Case { "attack grows", attack, 0.5f, 0.25f, attack, 0.5f * settings.attackRate + 0.5f },
             Case { "attack tops out", attack, 0.9999f, 0.25f, decay, 1.0f },
             Case { "decay moves", decay, 1.0f, 0.25f, decay, 1.0f - 0.75f * settings.decayRate },
             Case { "decay at sustain 1 ends at once", decay, 1.0f, 1.0f, sustain, 1.0f },
             Case { "raised sustain ends decay", decay, 0.3f, 0.5f, sustain, 0.5f },
             Case { "release fades", releasing, 0.5f, 0.25f, releasing, 0.5f * settings.releaseFactor },
             Case { "release ends below threshold", releasing, t, 0.25f, idle, 0.0f },
             Case { "release of silence", releasing, 0.0f, 0.25f, idle, 0.0f },
             Case { "sustain holds its level", sustain, 0.4f, 0.25f, sustain, 0.4f },
             Case { "idle stays", idle, 0.0f, 0.25f, idle, 0.0f } })
    {
        settings.sustainLevel = c.sustainLevel;
        voice.envelopeState = c.state;
        voice.envelopeLevel = c.level;
        voice.advanceEnvelope();
        EXPECT_EQ (voice.envelopeState, c.nextState) << c.what;
        EXPECT_EQ (voice.envelopeLevel, c.nextLevel) << c.what;
    }
}

TEST_F (WavetableOscillatorTest, DecaySettlesAboveNonZeroSustain)
{
    voice.noteOn (60, 100);
    for (int i = 0; i < 3 * 44100; ++i)
        voice.getNextSample();
    EXPECT_EQ (voice.envelopeState, decay);
    // The step (level - 0.25) * decayRate, with decayRate about 5.2e-4, rounds away next to 0.25
    // once the gap is below about 2.9e-5, so the float level stops there and never reaches
    // Sustain.
    EXPECT_NEAR (voice.envelopeLevel - 0.25f, 2.9e-5f, 0.3e-5f);
    const float settled = voice.envelopeLevel;
    voice.getNextSample();
    EXPECT_EQ (voice.envelopeLevel, settled);

    // Still in Decay, so a re-trigger keeps the velocity gain.
    const float gain = voice.velocityGain;
    // The voice is still in Decay, and the gain changes only on a re-trigger from Sustain.
    voice.noteOn (60, 1);
    EXPECT_EQ (voice.velocityGain, gain);
}

TEST_F (WavetableOscillatorTest, ZeroSustainReachesSilentSustainThenReleaseGoesIdle)
{
    settings.sustainLevel = 0.0f;
    voice.noteOn (60, 100);
    int samples = 0;
    while (voice.envelopeState != sustain && samples < 2 * 44100)
    {
        voice.getNextSample();
        ++samples;
    }
    EXPECT_EQ (voice.envelopeState, sustain);
    // About 0.08 s of attack plus the decay toward a sustain of 0.
    EXPECT_NEAR (samples / 44100.0, 0.7, 0.1);
    EXPECT_EQ (voice.envelopeLevel, 0.0f);
    for (int i = 0; i < 1000; ++i)
        voice.getNextSample();
    EXPECT_EQ (voice.envelopeState, sustain);

    voice.release();
    EXPECT_EQ (voice.envelopeState, releasing);
    // Release from a level of 0 goes Idle on its first sample.
    voice.getNextSample();
    EXPECT_EQ (voice.envelopeState, idle);
}

TEST_F (WavetableOscillatorTest, CutoffBounds)
{
    struct Case { const char* what; float sampleRate; float frequency; float amount; float sustainLevel; float level; float expected; };
    for (const auto& c : {
             // The cutoff is base + (level - sustain) * base * amount: 1000 + 0.25 * 4000 = 2000.
             // The floor is a quarter of the base, and the ceiling is the lower of 0.99 * Nyquist
             // and Nyquist - 1 Hz, and it wins over the floor. At 44100 Hz the ceiling is 0.99 *
             // 22050 = 21829.5; at 10002 Hz it is 4950.99, below 5000; at 100 Hz Nyquist - 1 = 49
             // is lower than 49.5.
             Case { "no envelope amount", 44100.0f, 1000.0f, 0.0f, 0.25f, 0.9f, 1000.0f },
             Case { "at sustain level", 44100.0f, 1000.0f, 4.0f, 0.25f, 0.25f, 1000.0f },
             Case { "above sustain", 44100.0f, 1000.0f, 4.0f, 0.25f, 0.5f, 2000.0f },
             Case { "floor at a quarter", 44100.0f, 1000.0f, 4.0f, 0.25f, 0.0f, 250.0f },
             Case { "ceiling just below Nyquist", 44100.0f, 20000.0f, 4.0f, 0.25f, 1.0f, 21829.5f },
             Case { "ceiling at 384 kHz", 384000.0f, 20000.0f, 10.0f, 0.0f, 1.0f, 190080.0f },
             Case { "below the ceiling the bounds hold", 44100.0f, 20000.0f, 0.4f, 0.25f, 0.35f, 20800.0f },
             Case { "floor beyond Nyquist is held below it", 8000.0f, 20000.0f, 0.0f, 0.25f, 0.5f, 3960.0f },
             Case { "floor just past the one-hertz margin", 10000.0f, 20000.0f, 4.0f, 0.25f, 0.0f, 4950.0f },
             Case { "floor at the one-hertz margin", 10002.0f, 20000.0f, 0.0f, 0.25f, 0.5f, 4950.99f },
             Case { "one-hertz margin binds below 200 Hz", 100.0f, 30.0f, 4.0f, 0.25f, 1.0f, 49.0f } })
    {
        settings.filterFrequency = c.frequency;
        settings.filterEnvelopeAmount = c.amount;
        settings.sustainLevel = c.sustainLevel;
        voice.setSampleRate (c.sampleRate);
        EXPECT_FLOAT_EQ (voice.computeCutoff (c.level), c.expected) << c.what;
        // Whatever the settings, the cutoff stays strictly below Nyquist, where the low-pass
        // coefficients are defined.
        EXPECT_LT (voice.computeCutoff (c.level), c.sampleRate * 0.5f) << c.what;
    }
}

TEST_F (WavetableOscillatorTest, EveryHostRateGivesFiniteOutput)
{
    // Extremes of the filter (top cutoff, sharpest resonance, full envelope sweep) with a fast
    // simulation, at each common host rate.
    settings.filterEnvelopeAmount = 10.0f;
    settings.filterResonance = 100.0f;
    settings.sustainLevel = 0.0f;
    settings.sampleType = 0;
    for (float rate : { 8000.0f, 11025.0f, 16000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f,
                        96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
    {
        for (float frequency : { 30.0f, 20000.0f })
        {
            settings.filterFrequency = frequency;
            // A 1 ms attack and a pace of rate / 4200 give 4200 steps per second at every rate, so
            // faster rates do not mean faster simulation.
            settings.attackRate = 1.0f - std::pow (0.01f, 1.0f / (0.001f * rate));
            settings.decayRate = 1.0f - std::pow (1e-5f, 1.0f / (0.5f * rate));
            settings.samplesPerStep = rate / 4200.0f;
            WavetableOscillator v (&settings);
            v.setSampleRate (rate);
            // Note 127 (about 12.5 kHz) is the highest pitch, so the read-out skips the most
            // entries per sample.
            v.noteOn (127, 127);
            bool finite = true;
            // 0.3 s covers the whole attack and part of the decay, so the cutoff sweeps from its
            // top down.
            for (int i = 0; i < static_cast<int> (rate * 0.3f) && finite; ++i)
                finite = std::isfinite (v.getNextSample());
            EXPECT_TRUE (finite) << rate << " Hz, F " << frequency;
            EXPECT_TRUE (allFinite (v.table)) << rate;
        }
    }
}

TEST_F (WavetableOscillatorTest, CutoffHeldAtTheCeilingStaysFinite)
{
    // A cutoff held one hertz below Nyquist made these filters grow to infinity within seconds.
    settings.filterEnvelopeAmount = 10.0f;
    settings.sustainLevel = 0.0f;
    settings.sampleType = 0;
    for (float rate : { 96000.0f, 384000.0f })
    {
        for (float resonance : { 0.1f, 0.71f, 5.0f, 100.0f })
        {
            settings.filterResonance = resonance;
            WavetableOscillator v (&settings);
            v.setSampleRate (rate);
            v.noteOn (100, 127);
            // Sustain holds level 1, and with sustain 0 and amount 10 the raw cutoff is far above
            // the ceiling, so the filter runs at the ceiling for all 6 s.
            v.envelopeState = sustain;
            v.envelopeLevel = 1.0f;
            float peak = 0.0f;
            for (int i = 0; i < static_cast<int> (rate * 6.0f) && std::isfinite (peak); ++i)
                peak = std::max (peak, std::abs (v.getNextSample()));
            // A bounded table read through a stable low-pass stays small, so a peak of 2 or more
            // means the filter is growing.
            EXPECT_LT (peak, 2.0f) << rate << " Hz, Q " << resonance;
        }
    }
}

TEST_F (WavetableOscillatorTest, RateZeroRendersNothing)
{
    WavetableOscillator v (&settings);
    v.setSampleRate (0.0f);
    v.noteOn (60, 100);
    // With no rate the voice outputs silence and neither the envelope nor the phase moves.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (v.getNextSample(), 0.0f);
    EXPECT_EQ (v.envelopeState, attack);
    EXPECT_EQ (v.phase, 0.0f);

    // Once the rate arrives (which also silences the voice) its next note plays normally.
    v.setSampleRate (44100.0f);
    v.noteOn (60, 100);
    bool finite = true;
    for (int i = 0; i < 1000; ++i)
        finite = finite && std::isfinite (v.getNextSample());
    EXPECT_TRUE (finite);
    EXPECT_GT (v.envelopeLevel, 0.0f);
}

TEST_F (WavetableOscillatorTest, SettingsForRateZeroNeitherHangNorBreak)
{
    // Settings computed at a rate of 0 give these paces and rates.
    for (float pace : { 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        settings.samplesPerStep = pace;
        // A rate of 0 turns attackRate and decayRate into 1 and releaseFactor into 0, so release
        // must still reach Idle after one sample.
        settings.attackRate = 1.0f;
        settings.decayRate = 1.0f;
        settings.releaseFactor = 0.0f;
        WavetableOscillator v (&settings);
        v.setSampleRate (44100.0f);
        v.noteOn (60, 100);
        const auto table = v.table;
        bool finite = true;
        for (int i = 0; i < 200; ++i)
            finite = finite && std::isfinite (v.getNextSample());
        EXPECT_TRUE (finite) << pace;
        // A pace of 0, NaN or infinity never lets a step come due, so the loop neither steps every
        // sample nor hangs.
        EXPECT_EQ (v.table, table) << pace; // no step ever comes due
        v.release();
        v.getNextSample();
        EXPECT_EQ (v.envelopeState, idle) << pace;
    }
}

TEST_F (WavetableOscillatorTest, FftMode)
{
    settings.transformed = true;
    settings.simulationEnabled = false;
    settings.preStartSteps = 2;
    voice.noteOn (60, 100);

    auto wave = generateShape (0, 0.0f, 0.0f);
    for (int i = 0; i < 2; ++i)
        wave = splitStep (wave, false, settings.potential, settings.timeStep);
    EXPECT_TRUE (voice.inTransformedDomain);
    // Pre-start steps run in position space first; only then is the table transformed with fft
    // (wave, true).
    EXPECT_EQ (voice.table, fft (wave, true));

    // Re-triggering does not transform again.
    const auto transformed = voice.table;
    voice.noteOn (62, 100);
    // A re-trigger keeps the table as it is, so the table stays transformed once rather than being
    // transformed twice.
    EXPECT_EQ (voice.table, transformed);

    // Switched off: kept until the next fresh note, which starts in position space.
    settings.transformed = false;
    voice.noteOn (64, 100);
    // Switching the setting off does not convert the table back; a note that is not fresh keeps
    // the transformed table.
    EXPECT_TRUE (voice.inTransformedDomain);
    EXPECT_EQ (voice.table, transformed);
    voice.release();
    while (voice.envelopeState != idle)
        voice.getNextSample();
    voice.noteOn (64, 100);
    EXPECT_FALSE (voice.inTransformedDomain);
    // The fresh note rebuilds from shape 0 with its two pre-start steps, matching the
    // position-space wave built above.
    EXPECT_EQ (voice.table, wave);
}

TEST_F (WavetableOscillatorTest, StepsStayInTheTransformedDomain)
{
    settings.transformed = true;
    // One step per sample, after the first sample that only notes the pace.
    settings.samplesPerStep = 1.0f;
    voice.noteOn (60, 100);
    auto expected = voice.table;
    voice.getNextSample();
    for (int i = 0; i < 5; ++i)
    {
        // Steps on a transformed table run splitStep with true, on the table as it stands, with no
        // transform in between.
        expected = splitStep (expected, true, settings.potential, settings.timeStep);
        voice.getNextSample();
    }
    EXPECT_TRUE (voice.inTransformedDomain);
    EXPECT_EQ (voice.table, expected);
}

