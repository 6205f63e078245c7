/*
 * Checks that EngineSettings::update turns the instrument's parameter tree into the numbers the
 * engine uses: envelope rates, step timing, the potential and stereo tables, switches and filter
 * values. Each test starts from a LayoutOnlyProcessor, so the real layout and its defaults are in
 * play. It moves parameters through the fixture's set helper, calls update with a sample rate and
 * compares fields. Together the tests fix update's contract: every field is rewritten from
 * scratch, both tables hold 128 entries, a repeated call gives the same result, and rate zero or
 * zero pace yield the edge values given here.
 */
#include <gtest/gtest.h>

#include "EngineSettings.h"
#include "LayoutOnlyProcessor.h"
#include "ParameterLayout.h"
#include "WaveShapes.h"

#include <cmath>
#include <limits>

namespace
{
// Fixture pairing a parameter tree built from the real layout with one EngineSettings object; each
// test gets fresh copies of both, so parameter changes never carry over between tests.
class EngineSettingsTest : public ::testing::Test
{
protected:
    // Takes a value in the parameter's own units and converts it to the normalised 0..1 form, so
    // the stored value snaps to the parameter's interval and range as a host change would. The
    // ASSERT on a null parameter ends only this helper, and the id is printed so a misspelt one is
    // easy to find.
    void set (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Reads back the stored, already snapped value, so expected results can be built from what
    // update actually sees rather than from the literals passed to set.
    float get (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    LayoutOnlyProcessor processor;
    EngineSettings settings;
};
} // namespace

// Whatever an object held before, one update leaves nothing of it: a field that update skipped,
// or derived from its old value, or a table it appended to, would keep a trace of the values below.
TEST_F (EngineSettingsTest, UpdateRewritesEveryFieldWhateverItHeld)
{
    EngineSettings stale;
    // Every field starts at a sentinel that no default produces, and the two tables start at the
    // wrong sizes (5 and 300). A field left unwritten, or a table grown by appending, would then
    // differ from the fresh object below.
    stale.gain = stale.numberOfVoices = stale.portamentoSeconds = -7.0f;
    stale.attackRate = stale.decayRate = stale.sustainLevel = stale.releaseFactor = -7.0f;
    stale.filterFrequency = stale.filterResonance = stale.filterEnvelopeAmount = -7.0f;
    stale.waveType = stale.sampleType = -7;
    stale.waveShift = stale.waveScale = stale.samplesPerStep = stale.timeStep = stale.reverbMix = -7.0f;
    stale.simulationEnabled = false;
    stale.transformed = true;
    stale.preStartSteps = 7;
    stale.potential.assign (5, -7.0f);
    stale.stereoWeights.assign (300, -7.0f);

    // Non-zero amount and stereoize make both tables vary by index, so a stale table cannot match
    // by chance.
    set (paramid::potentialAmount1, 12.0f);
    set (paramid::stereoize, 40.0f);
    stale.update (processor.apvts, 48000.0f);
    settings.update (processor.apvts, 48000.0f);

    // Comparisons are exact: both objects read the same tree at the same rate, so any difference
    // can only come from what stale held before.
    EXPECT_EQ (stale.gain, settings.gain);
    EXPECT_EQ (stale.numberOfVoices, settings.numberOfVoices);
    EXPECT_EQ (stale.portamentoSeconds, settings.portamentoSeconds);
    EXPECT_EQ (stale.attackRate, settings.attackRate);
    EXPECT_EQ (stale.decayRate, settings.decayRate);
    EXPECT_EQ (stale.sustainLevel, settings.sustainLevel);
    EXPECT_EQ (stale.releaseFactor, settings.releaseFactor);
    EXPECT_EQ (stale.filterFrequency, settings.filterFrequency);
    EXPECT_EQ (stale.filterResonance, settings.filterResonance);
    EXPECT_EQ (stale.filterEnvelopeAmount, settings.filterEnvelopeAmount);
    EXPECT_EQ (stale.waveType, settings.waveType);
    EXPECT_EQ (stale.waveShift, settings.waveShift);
    EXPECT_EQ (stale.waveScale, settings.waveScale);
    EXPECT_EQ (stale.simulationEnabled, settings.simulationEnabled);
    EXPECT_EQ (stale.samplesPerStep, settings.samplesPerStep);
    EXPECT_EQ (stale.timeStep, settings.timeStep);
    EXPECT_EQ (stale.preStartSteps, settings.preStartSteps);
    EXPECT_EQ (stale.potential, settings.potential);
    EXPECT_EQ (stale.sampleType, settings.sampleType);
    EXPECT_EQ (stale.transformed, settings.transformed);
    EXPECT_EQ (stale.stereoWeights, settings.stereoWeights);
    EXPECT_EQ (stale.reverbMix, settings.reverbMix);
}

TEST_F (EngineSettingsTest, DefaultsAt44100)
{
    settings.update (processor.apvts, 44100.0f);

    // Gain defaults to -24 dB, and 10^(-24/20) is about 0.0630957.
    EXPECT_NEAR (settings.gain, 0.0630957f, 1e-7f);
    EXPECT_EQ (settings.numberOfVoices, 16.0f);
    EXPECT_EQ (settings.portamentoSeconds, 0.0f);
    EXPECT_NEAR (settings.attackRate, 0.0013044f, 1e-7f);
    // Decay and Release both default to 0.5 s, so here decayRate and releaseFactor add up to 1:
    // 0.00052202 + 0.99947798.
    EXPECT_NEAR (settings.decayRate, 0.00052202f, 1e-8f);
    EXPECT_NEAR (settings.sustainLevel, 0.25f, 1e-7f);
    // releaseFactor is pow(1e-5, 1 / (release × rate)), the form the state tests check; at 0.5 s
    // and 44100 Hz that is 1e-5 to the power 1/22050, about 0.999478.
    EXPECT_NEAR (settings.releaseFactor, 0.99947798f, 1e-8f);
    EXPECT_EQ (settings.filterFrequency, 20000.0f);
    EXPECT_NEAR (settings.filterResonance, 0.71f, 1e-6f);
    EXPECT_EQ (settings.filterEnvelopeAmount, 0.0f);
    EXPECT_EQ (settings.waveType, 0);
    EXPECT_EQ (settings.waveShift, 0.0f);
    EXPECT_EQ (settings.waveScale, 0.0f);
    EXPECT_TRUE (settings.simulationEnabled);
    // The default pace is 42 simulated seconds per real second at 10 steps per simulated second,
    // which is 420 steps per second. That gives 44100 / 420 = 105 samples per step, and timeStep
    // is 1/10.
    EXPECT_NEAR (settings.samplesPerStep, 105.0f, 1e-4f);
    EXPECT_NEAR (settings.timeStep, 0.1f, 1e-7f);
    EXPECT_EQ (settings.preStartSteps, 0u);
    // Both potential amounts default to 0, so all 128 entries are 0 whatever the default shapes
    // are.
    ASSERT_EQ (settings.potential.size(), 128u);
    for (float v : settings.potential)
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (settings.sampleType, 2);
    EXPECT_FALSE (settings.transformed);
    ASSERT_EQ (settings.stereoWeights.size(), 128u);
    // Stereoize defaults to 0, which leaves every stereo weight at 1.
    for (float w : settings.stereoWeights)
        EXPECT_EQ (w, 1.0f);
    // Reverb Mix ranges over 0..100 and is stored divided by 100, so the default 15 becomes 0.15.
    EXPECT_NEAR (settings.reverbMix, 0.15f, 1e-7f);
}

TEST_F (EngineSettingsTest, PreStartStepsRoundHalvesAwayFromZero)
{
    // preStartSteps is seconds times steps per second, rounded half away from zero. So 1 × 2.5 =
    // 2.5 gives 3, 1 × 2.49 = 2.49 gives 2, 0 gives 0 and 1000 × 100 gives 100000.
    struct Case { float preStartSeconds; float stepsPerSecond; std::size_t expected; };
    for (const auto& c : { Case { 1.0f, 2.5f, 3 }, Case { 1.0f, 2.49f, 2 }, Case { 0.0f, 100.0f, 0 },
                           Case { 1000.0f, 100.0f, 100000 } })
    {
        set (paramid::preStartSimulatedSec, c.preStartSeconds);
        set (paramid::timestepsPerSimulatedSec, c.stepsPerSecond);
        settings.update (processor.apvts, 44100.0f);
        EXPECT_EQ (settings.preStartSteps, c.expected) << c.preStartSeconds << " s at " << c.stepsPerSecond;
        // timeStep is the reciprocal of steps per second, for example 0.4 at 2.5 steps.
        EXPECT_NEAR (settings.timeStep, 1.0f / c.stepsPerSecond, 1e-5f);
    }
}

TEST_F (EngineSettingsTest, StereoWeights)
{
    // Weights fall from index 0 to 127. At 50 each weight's distance from 1 is half its distance
    // at 100: index 64 goes from 0.5 to 1 - 0.5 × 0.5 = 0.75.
    struct Case { float stereoize; float w0; float w64; float w127; };
    for (const auto& c : { Case { 100.0f, 0.998136f, 0.5f, 0.0020559f }, Case { 50.0f, 0.999068f, 0.75f, 0.501028f } })
    {
        set (paramid::stereoize, c.stereoize);
        settings.update (processor.apvts, 44100.0f);
        ASSERT_EQ (settings.stereoWeights.size(), 128u);
        EXPECT_NEAR (settings.stereoWeights[0], c.w0, 1e-6f) << c.stereoize;
        EXPECT_NEAR (settings.stereoWeights[64], c.w64, 1e-6f) << c.stereoize;
        EXPECT_NEAR (settings.stereoWeights[127], c.w127, 1e-6f) << c.stereoize;
        // The weights must be non-increasing across the whole table, not only at the three sampled
        // indices.
        for (std::size_t i = 1; i < 128; ++i)
            EXPECT_LE (settings.stereoWeights[i], settings.stereoWeights[i - 1]);
    }
}

TEST_F (EngineSettingsTest, BarrierPotential)
{
    // Type 4 is Barrier in the layout's shape list; the second amount is 0, so only the first
    // shape contributes.
    set (paramid::potentialType1, 4.0f);
    set (paramid::potentialAmount1, 10.0f);
    set (paramid::potentialAmount2, 0.0f);
    settings.update (processor.apvts, 44100.0f);

    const auto barrier = generateShape (4, 0.0f, 0.0f);
    ASSERT_EQ (settings.potential.size(), 128u);
    // Index 64 is expected at 990 and is left out of the loop below; every other index must equal
    // ten times the barrier's real part.
    EXPECT_NEAR (settings.potential[64], 990.0f, 1e-3f);
    for (std::size_t i = 0; i < 128; ++i)
    {
        if (i != 64)
        {
            EXPECT_FLOAT_EQ (settings.potential[i], 10.0f * barrier[i].real()) << i;
        }
    }
}

TEST_F (EngineSettingsTest, PotentialMixesRealPartsOfBothShapes)
{
    // The first shape's shift and the second shape's scale are moved off 0, so each generateShape
    // argument has to reach the potential.
    set (paramid::potentialType1, 3.0f); // Parabola
    set (paramid::potentialShift1, 0.5f);
    set (paramid::potentialAmount1, 2.0f);
    set (paramid::potentialType2, 1.0f); // Sine
    set (paramid::potentialScale2, 0.5f);
    set (paramid::potentialAmount2, -3.0f);
    settings.update (processor.apvts, 44100.0f);

    // Expected values use the snapped values read back through get, passed to generateShape as
    // shift then scale.
    const auto first = generateShape (3, get (paramid::potentialShift1), 0.0f);
    const auto second = generateShape (1, 0.0f, get (paramid::potentialScale2));
    const float a1 = get (paramid::potentialAmount1);
    const float a2 = get (paramid::potentialAmount2);
    ASSERT_EQ (settings.potential.size(), 128u);
    // The potential is each shape's real part times its amount, summed; imaginary parts play no
    // part.
    for (std::size_t i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ (settings.potential[i], a1 * first[i].real() + a2 * second[i].real()) << i;
}

TEST_F (EngineSettingsTest, SampleRateZero)
{
    // At rate 0 the attack and decay rates are 1, releaseFactor is 0, and samplesPerStep is 0 /
    // 420 = 0.
    settings.update (processor.apvts, 0.0f);
    EXPECT_EQ (settings.attackRate, 1.0f);
    EXPECT_EQ (settings.decayRate, 1.0f);
    EXPECT_EQ (settings.releaseFactor, 0.0f);
    EXPECT_EQ (settings.samplesPerStep, 0.0f);

    // Zero pace on top of rate zero divides 0 by 0, giving NaN.
    set (paramid::simulatedSecPerRealSec, 0.0f);
    settings.update (processor.apvts, 0.0f);
    EXPECT_TRUE (std::isnan (settings.samplesPerStep));

    // The first block's update replaces them with values for the host's rate.
    set (paramid::simulatedSecPerRealSec, 42.0f);
    // Nothing from the rate-zero updates survives; a real rate restores 105 samples per step and
    // the default attack rate.
    settings.update (processor.apvts, 44100.0f);
    EXPECT_NEAR (settings.samplesPerStep, 105.0f, 1e-4f);
    EXPECT_NEAR (settings.attackRate, 0.0013044f, 1e-7f);
}

TEST_F (EngineSettingsTest, ZeroPaceAndZeroReverb)
{
    set (paramid::simulatedSecPerRealSec, 0.0f);
    set (paramid::reverbMix, 0.0f);
    settings.update (processor.apvts, 44100.0f);
    // Pace 0 at a real rate gives 44100 / 0, which is infinite samples per step.
    EXPECT_EQ (settings.samplesPerStep, std::numeric_limits<float>::infinity());
    EXPECT_EQ (settings.reverbMix, 0.0f);
}

TEST_F (EngineSettingsTest, SwitchesChoicesAndFilter)
{
    // Schroedinger off clears simulationEnabled and FFT on sets transformed; every other control
    // here is also moved off its default.
    set (paramid::schroedinger, 0.0f);
    set (paramid::fft, 1.0f);
    set (paramid::sampleType, 1.0f);
    set (paramid::waveType, 6.0f);
    set (paramid::waveShift, -0.5f);
    set (paramid::waveScale, 0.25f);
    set (paramid::gain, 0.0f);
    set (paramid::filterFrequency, 1000.0f);
    set (paramid::filterResonance, 2.0f);
    set (paramid::filterEnvelopeAmount, 4.0f);
    set (paramid::numberOfVoices, 64.0f);
    set (paramid::portamento, 1.5f);
    settings.update (processor.apvts, 48000.0f);

    EXPECT_FALSE (settings.simulationEnabled);
    EXPECT_TRUE (settings.transformed);
    EXPECT_EQ (settings.sampleType, 1);
    EXPECT_EQ (settings.waveType, 6);
    EXPECT_NEAR (settings.waveShift, -0.5f, 1e-6f);
    EXPECT_NEAR (settings.waveScale, 0.25f, 1e-6f);
    // 0 dB is exactly unity gain.
    EXPECT_EQ (settings.gain, 1.0f);
    EXPECT_NEAR (settings.filterFrequency, 1000.0f, 1e-3f);
    EXPECT_NEAR (settings.filterResonance, 2.0f, 1e-5f);
    EXPECT_NEAR (settings.filterEnvelopeAmount, 4.0f, 1e-5f);
    EXPECT_EQ (settings.numberOfVoices, 64.0f);
    EXPECT_NEAR (settings.portamentoSeconds, 1.5f, 1e-6f);
    // 48000 / (42 × 10) is about 114.29 samples per step at the default pace.
    EXPECT_NEAR (settings.samplesPerStep, 48000.0f / 420.0f, 1e-3f);
}

TEST_F (EngineSettingsTest, RepeatedUpdatesAreIdentical)
{
    set (paramid::potentialAmount1, 37.5f);
    set (paramid::stereoize, 30.0f);
    settings.update (processor.apvts, 96000.0f);
    // A copy of the first result. The second update, with unchanged inputs, must reproduce it bit
    // for bit and keep both tables at 128 entries rather than growing them.
    const EngineSettings first = settings;
    settings.update (processor.apvts, 96000.0f);

    EXPECT_EQ (settings.potential, first.potential);
    EXPECT_EQ (settings.stereoWeights, first.stereoWeights);
    EXPECT_EQ (settings.attackRate, first.attackRate);
    EXPECT_EQ (settings.samplesPerStep, first.samplesPerStep);
    EXPECT_EQ (settings.potential.size(), 128u);
    EXPECT_EQ (settings.stereoWeights.size(), 128u);
}
