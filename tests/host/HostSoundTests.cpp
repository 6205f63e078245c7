// What the bundle sounds like to a host: pitch, polyphony, release to silence and a clean demo.

#include "HostTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace morvanehost;
using namespace morvanehost::testing;

namespace
{
juce::MidiMessageSequence heldNotes (std::initializer_list<int> keys, double onSeconds, double offSeconds)
{
    juce::MidiMessageSequence sequence;

    for (auto key : keys)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), std::round (onSeconds * sampleRate));
        sequence.addEvent (juce::MidiMessage::noteOff (1, key), std::round (offSeconds * sampleRate));
    }

    sequence.sort();
    return sequence;
}

Rendering renderFresh (const juce::MidiMessageSequence& events, double seconds)
{
    auto instance = loadInstance();

    if (instance == nullptr)
        return {};

    return render (*instance, events, (int) std::round (seconds * sampleRate), blockSize);
}

std::vector<float> monoStretch (const juce::AudioBuffer<float>& audio, double fromSeconds, double seconds)
{
    const auto start = (int) std::round (fromSeconds * sampleRate);
    const auto length = juce::jmin ((int) std::round (seconds * sampleRate), audio.getNumSamples() - start);
    std::vector<float> mono ((size_t) juce::jmax (0, length));

    for (int i = 0; i < length; ++i)
        mono[(size_t) i] = 0.5f * (audio.getSample (0, start + i) + audio.getSample (1, start + i));

    // The squared-magnitude read-out never goes negative: take the offset out.
    double mean = 0.0;

    for (auto x : mono)
        mean += x;

    mean /= juce::jmax<size_t> (1, mono.size());

    for (auto& x : mono)
        x -= (float) mean;

    return mono;
}

double rms (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto v : x)
        sum += (double) v * v;

    return x.empty() ? 0.0 : std::sqrt (sum / (double) x.size());
}

// Fundamental frequency by the cumulative-mean-normalised difference function (YIN): the first lag
// whose normalised difference dips under the threshold is the period, refined by a parabola
// through its neighbours. A pulse-like wave with strong harmonics still has its smallest dip at
// the full period, because a shift by a fraction of the period does not map the wave onto itself.
double estimateFundamental (const std::vector<float>& x, double minHz, double maxHz)
{
    const auto minLag = (int) std::floor (sampleRate / maxHz);
    const auto maxLag = (int) std::ceil (sampleRate / minHz);
    const auto window = (int) x.size() - maxLag - 1;

    if (window < maxLag)
        return 0.0;

    std::vector<double> d ((size_t) maxLag + 2, 0.0);

    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
        {
            const auto diff = (double) x[(size_t) i] - x[(size_t) (i + lag)];
            sum += diff * diff;
        }

        d[(size_t) lag] = sum;
    }

    std::vector<double> normalised (d.size(), 1.0);
    double running = 0.0;

    for (size_t lag = 1; lag < d.size(); ++lag)
    {
        running += d[lag];
        normalised[lag] = running > 0.0 ? d[lag] * (double) lag / running : 1.0;
    }

    constexpr double threshold = 0.15;
    int best = -1;

    for (int lag = juce::jmax (2, minLag); lag <= maxLag; ++lag)
    {
        if (normalised[(size_t) lag] < threshold)
        {
            while (lag + 1 <= maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
                ++lag;

            best = lag;
            break;
        }
    }

    if (best < 0)
        return 0.0;

    const auto a = normalised[(size_t) best - 1], b = normalised[(size_t) best], c = normalised[(size_t) best + 1];
    const auto denominator = a - 2.0 * b + c;
    const auto shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return sampleRate / ((double) best + juce::jlimit (-0.5, 0.5, shift));
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The pitch of a held key, as the median of estimates over several stretches of its sustain.
double pitchOfKey (int key)
{
    const auto rendering = renderFresh (heldNotes ({ key }, 0.0, 1.6), 1.6);

    if (rendering.audio.getNumSamples() == 0)
        return 0.0;

    std::vector<double> estimates;

    for (double from = 0.3; from < 1.4; from += 0.1)
        estimates.push_back (estimateFundamental (monoStretch (rendering.audio, from, 0.1), 40.0, 4000.0));

    return median (estimates);
}
} // namespace


TEST (HostSound, KeysSoundAtTheirEqualTemperedPitch)
{
    for (const auto key : { 69, 57, 60, 64, 76, 81 })
    {
        SCOPED_TRACE ("key " + std::to_string (key));
        const auto expected = 440.0 * std::pow (2.0, (key - 69) / 12.0);
        const auto measured = pitchOfKey (key);
        EXPECT_NEAR (measured, expected, expected * 0.01);
    }
}

TEST (HostSound, AChordSoundsEveryNoteAtOnce)
{
    const auto single = renderFresh (heldNotes ({ 60 }, 0.0, 1.2), 1.2);
    const auto chord = renderFresh (heldNotes ({ 60, 64, 67 }, 0.0, 1.2), 1.2);
    ASSERT_GT (chord.audio.getNumSamples(), 0);

    const auto singleLevel = rms (monoStretch (single.audio, 0.5, 0.5));
    const auto chordLevel = rms (monoStretch (chord.audio, 0.5, 0.5));
    ASSERT_GT (singleLevel, 0.0);

    // Three unrelated notes of equal loudness add up to about sqrt(3) times one note's level.
    EXPECT_GT (chordLevel, 1.4 * singleLevel);
    EXPECT_LT (chordLevel, 2.2 * singleLevel);

    // The chord is not one note played louder: its waveform does not repeat at C's period, but
    // it does at the period the three share (C, E and G at 4:5:6 meet every fourth C period).
    const auto stretch = monoStretch (chord.audio, 0.5, 0.3);
    const auto period = sampleRate / (440.0 * std::pow (2.0, -9.0 / 12.0));
    auto differenceAt = [&] (double lag)
    {
        const auto whole = (int) std::round (lag);
        double difference = 0.0, energy = 0.0;

        for (size_t i = 0; i + (size_t) whole < stretch.size(); ++i)
        {
            const auto delta = (double) stretch[i] - stretch[i + (size_t) whole];
            difference += delta * delta;
            energy += (double) stretch[i] * stretch[i];
        }

        return difference / juce::jmax (1.0e-30, energy);
    };

    EXPECT_GT (differenceAt (period), 0.2);
    EXPECT_LT (differenceAt (4.0 * period), 0.4);
}

TEST (HostSound, NotesDecayToSilenceAfterTheirRelease)
{
    const auto rendering = renderFresh (heldNotes ({ 48, 60, 64, 67, 72 }, 0.0, 1.0), 5.0);
    ASSERT_GT (rendering.audio.getNumSamples(), 0);

    const auto held = measure (rendering.audio, (int) (0.5 * sampleRate), (int) (0.5 * sampleRate));
    const auto tail = measure (rendering.audio, (int) (4.0 * sampleRate));
    EXPECT_GT (gainToDecibels (held.peak), -40.0f);
    EXPECT_LT (gainToDecibels (tail.peak), -80.0f) << "a release of 0.5 s and a short reverb leave nothing after 3 s";
}

TEST (HostSound, TheSameMidiInOtherBlockSizesGivesTheSameSamples)
{
    const auto phrase = demoPhrase (sampleRate);
    const auto numSamples = (int) (3.0 * sampleRate);

    const auto whole = renderFresh (phrase, 3.0);
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    const auto split = render (*instance, phrase, numSamples, std::vector<int> { 1, 37, blockSize, 100, 7, 256, 0, 480 });

    ASSERT_EQ (whole.audio.getNumSamples(), numSamples);
    ASSERT_EQ (split.audio.getNumSamples(), numSamples);
    ASSERT_GT (measure (whole.audio).peak, 0.0f);

    float largestDifference = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            largestDifference = juce::jmax (largestDifference, std::abs (whole.audio.getSample (channel, i) - split.audio.getSample (channel, i)));

    EXPECT_LT (largestDifference, 1.0e-6f);
}

TEST (HostSound, TheDemoRendersFiniteAndUnclipped)
{
    const auto phrase = demoPhrase (sampleRate);
    const auto rendering = renderFresh (phrase, phrase.getEndTime() / sampleRate + 2.0);
    const auto levels = measure (rendering.audio);

    EXPECT_EQ (levels.nonFiniteSamples, 0);
    EXPECT_LT (gainToDecibels (levels.peak), -1.0f);
    EXPECT_GT (gainToDecibels (levels.peak), -40.0f) << "the demo is audible";

    // Through the command-line tool as the README runs it: a WAV file that reads back the same.
    const auto wav = juce::File::createTempFile (".wav");
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { MORVANE_HOST_TOOL, "render", bundleUnderTest().getFullPathName(),
                                                 wav.getFullPathName(), "--bits", "32" }));
    const auto output = tool.readAllProcessOutput();
    EXPECT_EQ (tool.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("non-finite samples 0")) << output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, sampleRate);
    EXPECT_EQ (reader->lengthInSamples, rendering.audio.getNumSamples());

    juce::AudioBuffer<float> fromFile (2, (int) reader->lengthInSamples);
    reader->read (&fromFile, 0, fromFile.getNumSamples(), 0, true, true);
    reader.reset();
    wav.deleteFile();

    const auto fileLevels = measure (fromFile);
    EXPECT_EQ (fileLevels.nonFiniteSamples, 0);
    EXPECT_NEAR (fileLevels.peak, levels.peak, 1.0e-6f) << "the same demo, rendered twice, is the same";
}
