#include "SynthEngine.h"

#include <algorithm>
#include <array>
#include <functional>

#include "VectorToolkit.h"

namespace
{
constexpr std::size_t maximumVoices = 64;
constexpr std::size_t tableSize = 128; // entries of a wave table and of the stereo table
constexpr int sustainController = 64;
constexpr int allNotesOffController = 123;

bool isIdle (const WavetableOscillator& voice)
{
    return voice.envelopeState == (int) EnvelopeState::Idle;
}

// "Number of Voices" is a 1..64 parameter; anything else (a damaged value) is held to that range
// so that stealing always finds a voice and a bad value cannot ask for millions of voices.
std::size_t voiceCountFrom (float numberOfVoices)
{
    if (! (numberOfVoices >= 1.0f))
        return 1;

    if (numberOfVoices >= (float) maximumVoices)
        return maximumVoices;

    return (std::size_t) numberOfVoices;
}

// Truncates a read position to a stereo-table index. Positions between 127 and 128 make
// 127 - p slightly negative, which truncates to 0; the comparison also sends a NaN to 0 instead
// of converting it, which would be undefined.
std::size_t weightIndex (float position)
{
    if (! (position > 0.0f))
        return 0;

    return std::min ((std::size_t) position, tableSize - 1);
}

// A channel message shorter than its status byte promises (a damaged stream) cannot become a
// juce::MidiMessage without tripping the framework's own check; it is nothing the engine acts on.
bool isWholeMessage (const juce::MidiMessageMetadata& event)
{
    if (event.numBytes <= 0)
        return false;

    const auto status = event.data[0];

    if (status >= 0xf0)
        return true;

    // Without a status byte there is no message; a short channel message must have exactly the
    // length its status byte gives, as the framework checks when it builds the message.
    if (status < 0x80)
        return false;

    return event.numBytes > 3 || event.numBytes == juce::MidiMessage::getMessageLengthFromFirstByte (status);
}

// Equal weights for both channels, built at compile time so the audio thread never allocates them.
constexpr auto centredWeights = []
{
    std::array<float, tableSize> weights {};
    for (auto& w : weights)
        w = 1.0f;
    return weights;
}();

void takeOut (std::deque<WavetableOscillator*>& queue, WavetableOscillator* voice)
{
    queue.erase (std::remove (queue.begin(), queue.end(), voice), queue.end());
}
} // namespace

SynthEngine::SynthEngine (EngineSettings* settingsToUse)
    : settings (settingsToUse)
{
}

void SynthEngine::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    // Setting the rate also empties the delay lines, so the old tail stops with the old voices.
    reverb.setSampleRate ((double) newSampleRate);

    {
        const std::lock_guard<std::mutex> lock (displayMutex);
        displayVoice = nullptr;
        displayQueue.clear();
        displayWave.clear();
    }

    activeVoices.clear();
    freeVoices.clear();

    std::function<WavetableOscillator (std::size_t)> createVoice = [this] (std::size_t)
    {
        return WavetableOscillator (settings);
    };
    voices = mapVector (indexRange (voiceCountFrom (settings->numberOfVoices)), createVoice);

    for (auto& voice : voices)
    {
        voice.setSampleRate (newSampleRate);
        appendValue (freeVoices, &voice);
    }

    stolenNotes.clear();
    sustainedNotes.clear();
}

void SynthEngine::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (voiceCountFrom (settings->numberOfVoices) != voices.size())
        prepare (sampleRate);

    const float mix = settings->reverbMix;
    juce::Reverb::Parameters parameters;
    parameters.roomSize = (mix * 0.5f) * mix + 0.4f;
    parameters.damping = 0.4f;
    parameters.wetLevel = mix * 0.35f;
    parameters.dryLevel = 1.0f - mix;
    parameters.width = 0.8f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);

    const int numSamples = buffer.getNumSamples();
    // A host should only send positions inside the block; anything outside is moved to its
    // nearest edge so that no stretch ever reaches past the buffer. Keeping positions from going
    // backwards also means a sample is never rendered twice.
    const int lastPosition = std::max (0, numSamples - 1);
    int previous = 0;

    for (const auto metadata : midi)
    {
        const int position = juce::jlimit (previous, lastPosition, metadata.samplePosition);
        renderVoices (buffer, previous, position);

        if (isWholeMessage (metadata))
            handleMidiEvent (metadata.getMessage());

        previous = position;
    }

    renderVoices (buffer, previous, numSamples);

    // A NaN mix is treated as "not 0", like any other non-zero value.
    if (mix != 0.0f && buffer.getNumChannels() >= 2 && numSamples > 0)
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    publishDisplayWave();
}

void SynthEngine::renderVoices (juce::AudioBuffer<float>& buffer, int start, int end)
{
    if (buffer.getNumChannels() < 2)
        return;

    start = std::max (start, 0);
    end = std::min (end, buffer.getNumSamples());

    if (end <= start)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // The settings always carry a full stereo table once updated; an engine driven before its
    // first update plays centred instead of reading past an empty table.
    const float* weights = settings->stereoWeights.size() >= tableSize ? settings->stereoWeights.data()
                                                                       : centredWeights.data();

    auto renderVoice = [start, end, left, right, weights] (WavetableOscillator& voice)
    {
        if (isIdle (voice))
            return;

        for (int i = start; i < end; ++i)
        {
            const float position = voice.getPhase();
            const float sample = voice.getNextSample();
            left[i] += sample * weights[weightIndex (position)];
            right[i] += sample * weights[weightIndex (127.0f - position)];
        }
    };

    std::for_each (voices.begin(), voices.end(), renderVoice);

    const float gain = settings->gain;

    for (int i = start; i < end; ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
    }
}

void SynthEngine::handleMidiEvent (const juce::MidiMessage& message)
{
    // Every message acted on has a status byte and two data bytes; shorter ones (damaged or
    // system messages) are ignored rather than read past their end. Data bytes are 7 bits wide.
    if (message.getRawDataSize() < 3)
        return;

    const auto* data = message.getRawData();
    const int type = data[0] & 0xf0;
    const int first = data[1] & 0x7f;
    const int second = data[2] & 0x7f;

    if (type == 0x90 && second != 0)
    {
        if (voices.empty())
            return;

        removeAll (sustainedNotes, first);

        WavetableOscillator* voice = nullptr;
        const auto playing = std::find_if (activeVoices.begin(), activeVoices.end(),
                                           [first] (const WavetableOscillator* v) { return v->noteNumber == first; });

        if (playing != activeVoices.end())
        {
            voice = *playing;
            activeVoices.erase (playing);
        }
        else if (! freeVoices.empty())
        {
            voice = freeVoices.front();
            freeVoices.erase (freeVoices.begin());
        }
        else
        {
            voice = activeVoices.front();
            activeVoices.erase (activeVoices.begin());
            appendValue (stolenNotes, voice->noteNumber);
        }

        appendValue (activeVoices, voice);
        voice->noteOn (first, second);

        const std::lock_guard<std::mutex> lock (displayMutex);

        if (displayVoice == nullptr)
            displayVoice = voice;
        else if (std::find (displayQueue.begin(), displayQueue.end(), voice) == displayQueue.end())
            displayQueue.push_back (voice);
    }
    else if (type == 0x80 || type == 0x90)
    {
        if (sustainPedalDown)
            appendValue (sustainedNotes, first);
        else
            noteOff (first);
    }
    else if (type == 0xb0 && first == allNotesOffController)
    {
        for (auto* voice : activeVoices)
        {
            voice->release();
            appendValue (freeVoices, voice);
        }

        {
            const std::lock_guard<std::mutex> lock (displayMutex);
            displayVoice = nullptr;
            displayQueue.clear();
        }

        activeVoices.clear();
        stolenNotes.clear();
    }
    else if (type == 0xb0 && first == sustainController)
    {
        if (second >= 64)
        {
            sustainPedalDown = true;
        }
        else
        {
            sustainPedalDown = false;

            for (const int key : sustainedNotes)
                noteOff (key);

            sustainedNotes.clear();
        }
    }
}

void SynthEngine::noteOff (int key)
{
    removeAll (stolenNotes, key);

    std::size_t index = 0;

    while (index < activeVoices.size())
    {
        auto* voice = activeVoices[index];

        if (voice->noteNumber != key)
        {
            ++index;
            continue;
        }

        if (stolenNotes.empty())
        {
            voice->release();
            appendValue (freeVoices, voice);

            {
                const std::lock_guard<std::mutex> lock (displayMutex);
                takeOut (displayQueue, voice);

                if (displayVoice == voice)
                {
                    displayVoice = nullptr;

                    if (! displayQueue.empty())
                    {
                        displayVoice = displayQueue.front();
                        displayQueue.pop_front();
                    }
                }
            }

            activeVoices.erase (activeVoices.begin() + (std::ptrdiff_t) index);
        }
        else
        {
            // The voice goes to the key stolen most recently instead of falling silent. That key
            // differs from this one, so the scan passes over the voice when it meets it again at
            // the back of the list.
            const int handedKey = stolenNotes.back();
            removeAll (stolenNotes, handedKey);

            {
                const std::lock_guard<std::mutex> lock (displayMutex);
                takeOut (displayQueue, voice);
            }

            activeVoices.erase (activeVoices.begin() + (std::ptrdiff_t) index);
            appendValue (activeVoices, voice);
            voice->noteOn (handedKey, 127);

            const std::lock_guard<std::mutex> lock (displayMutex);

            if (displayVoice == nullptr)
                displayVoice = voice;
            else
                displayQueue.push_back (voice);
        }
    }
}

void SynthEngine::publishDisplaySettings()
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    displaySettings.potential = settings->potential;
    displaySettings.sampleType = settings->sampleType;
    displaySettings.waveType = settings->waveType;
    displaySettings.waveShift = settings->waveShift;
    displaySettings.waveScale = settings->waveScale;
}

DisplaySettings SynthEngine::getDisplaySettings()
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    return displaySettings;
}

bool SynthEngine::hasDisplayVoice()
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    return displayVoice != nullptr;
}

std::vector<std::complex<float>> SynthEngine::getDisplayedWave()
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    return displayWave;
}

void SynthEngine::publishDisplayWave()
{
    const std::lock_guard<std::mutex> lock (displayMutex);

    if (displayVoice == nullptr || isIdle (*displayVoice))
    {
        displayVoice = nullptr;

        while (! displayQueue.empty())
        {
            auto* next = displayQueue.front();
            displayQueue.pop_front();

            if (! isIdle (*next))
            {
                displayVoice = next;
                break;
            }
        }
    }

    if (displayVoice != nullptr)
        displayWave = displayVoice->table;
    else
        displayWave.clear();
}
