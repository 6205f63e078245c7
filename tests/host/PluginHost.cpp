/*
 * Turns a build directory into a VST3 bundle, describes and instantiates its plug-in through
 * JUCE's VST3 format, and drives that instance the way a DAW would. Callers go from
 * bundleFromBinaryDirectory through describeBundle to loadPlugin, prepare the instance themselves,
 * then play a sequence from demoPhrase or readMidiFile through render and inspect the result with
 * measure, gainToDecibels or writeWav. Every sequence here carries time stamps in samples, which
 * is the unit render expects. The functions share no state of their own beyond the JUCE message
 * manager, and pumpMessages does nothing unless it is called on the message thread.
 */
#include "PluginHost.h"

#include <algorithm>
#include <cmath>

namespace morvanehost
{
// For example, "/b/Morvane.vst3/Contents/x86_64-linux" goes two levels up to "/b/Morvane.vst3";
// when that is not a bundle, the argument comes back unchanged and describeBundle reports it.
juce::File bundleFromBinaryDirectory (const juce::File& directory)
{
    if (directory.hasFileExtension (".vst3"))
        return directory;

    // <bundle>/Contents/<arch>-linux
    auto bundle = directory.getParentDirectory().getParentDirectory();
    return bundle.hasFileExtension (".vst3") ? bundle : directory;
}

std::unique_ptr<juce::PluginDescription> describeBundle (const juce::File& bundle, juce::String& error)
{
    if (! bundle.isDirectory())
    {
        error = "no VST3 bundle at " + bundle.getFullPathName();
        return {};
    }

    // JUCE's VST3 format scans the bundle directory, not the binary inside it.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "the bundle " + bundle.getFullPathName() + " holds no loadable VST3 plug-in";
        return {};
    }

    // The array owns its descriptions and frees them on return, so the first one is copied out;
    // any further types in the bundle are ignored.
    return std::make_unique<juce::PluginDescription> (*types.getFirst());
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                      double sampleRate,
                                                      int blockSize,
                                                      juce::String& error)
{
    auto description = describeBundle (bundle, error);

    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        // The format may already have written a reason into error; the generic message is used
        // only when it left error empty.
        if (error.isEmpty())
            error = "the plug-in in " + bundle.getFullPathName() + " could not be instantiated";
        return {};
    }

    // The instance is left unprepared here; loadInstance, for one, calls prepareToPlay afterwards.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    return instance;
}

std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor)
{
    std::vector<juce::AudioProcessorParameter*> result;

    for (auto* parameter : processor.getParameters())
    {
        // The filter goes by display name, so any parameter named exactly "Bypass" or starting
        // with "MIDI CC " is dropped, whichever side declared it.
        const auto name = parameter->getName (1024);

        if (name == "Bypass" || name.startsWith ("MIDI CC "))
            continue;

        result.push_back (parameter);
    }

    return result;
}

Rendering render (juce::AudioPluginInstance& instance,
                  const juce::MidiMessageSequence& events,
                  int numSamples,
                  int blockSize)
{
    jassert (blockSize > 0);
    return render (instance, events, numSamples, std::vector<int> { blockSize });
}

Rendering render (juce::AudioPluginInstance& instance,
                  const juce::MidiMessageSequence& events,
                  int numSamples,
                  const std::vector<int>& blockSizes)
{
    // The longest entry sizes the work buffer, so for {0, 256, 512} the buffer is allocated once
    // at 512 samples and shorter blocks only shrink its length.
    const auto longest = blockSizes.empty() ? 0 : *std::max_element (blockSizes.begin(), blockSizes.end());
    jassert (longest > 0);

    // An empty list, or one of zeros only, falls back to blocks of 512.
    if (longest <= 0) // a list of empty blocks would never get anywhere
        return render (instance, events, numSamples, 512);

    const auto blockSize = longest;
    size_t nextBlockSize = 0;

    Rendering result;
    const auto numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    result.audio.setSize (2, juce::jmax (0, numSamples));
    result.audio.clear();

    // There are at least two channels because channels 0 and 1 are copied out, and more when the
    // plug-in has more, so processBlock finds room for every bus.
    juce::AudioBuffer<float> block (juce::jmax (2, numChannels), blockSize);
    juce::MidiBuffer midi;
    int nextEvent = 0;

    // A render of 0 samples still hands the plug-in one empty block with the events at position
    // 0, as a host may send blocks of 0 samples.
    int start = 0;

    do
    {
        // Entries are used in turn and cut to what remains: with 1000 samples and {512}, blocks
        // are 512 then 488 long.
        const auto length = juce::jmax (0, juce::jmin (blockSizes[nextBlockSize++ % blockSizes.size()], numSamples - start));
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();
        midi.clear();

        while (nextEvent < events.getNumEvents())
        {
            const auto& message = events.getEventPointer (nextEvent)->message;
            const auto position = (int) std::floor (message.getTimeStamp());

            // An event joins a block when its sample lies before the block's end; an empty block
            // takes only events at or before its start, so later events wait for a block that
            // reaches them.
            if (length > 0 ? position >= start + length : position > start)
                break;

            // A late event, for instance one whose sample lies before start, is clamped to
            // position 0, and every event is kept inside the block.
            midi.addEvent (message, juce::jlimit (0, juce::jmax (0, length - 1), position - start));
            ++nextEvent;
        }

        instance.processBlock (block, midi);

        // After processBlock the same buffer holds the plug-in's MIDI output; it is shifted by
        // start into render time.
        for (const auto metadata : midi)
            result.midiOut.addEvent (metadata.getMessage(), start + metadata.samplePosition);

        // Only two channels reach the result, whatever the plug-in's channel count.
        if (length > 0)
            for (int channel = 0; channel < 2; ++channel)
                result.audio.copyFrom (channel, start, block, channel, 0, length);

        // The do-while makes even a 0-sample render call processBlock once, and the loop ends
        // because a positive longest entry always comes round again.
        start += length;
    } while (start < numSamples);

    return result;
}

juce::MidiMessageSequence demoPhrase (double sampleRate)
{
    juce::MidiMessageSequence sequence;

    auto note = [&] (int key, double onSeconds, double offSeconds, int velocity)
    {
        // Seconds become sample positions: a note-off at 0.45 s at 44100 Hz lands on sample 19845.
        sequence.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), std::round (onSeconds * sampleRate));
        sequence.addEvent (juce::MidiMessage::noteOff (1, key), std::round (offSeconds * sampleRate));
    };

    // A rising line, then a held chord under a top note, then everything released: about four
    // seconds of playing and a release tail after it.
    note (60, 0.00, 0.45, 100);
    note (64, 0.50, 0.95, 96);
    note (67, 1.00, 1.45, 92);
    note (72, 1.50, 2.20, 104);

    for (auto key : { 48, 55, 60, 64 })
        note (key, 2.40, 4.00, 90);

    note (67, 2.90, 3.40, 100);
    note (71, 3.40, 4.00, 100);

    // Sorting comes before updateMatchedPairs so that each note-on is linked to the note-off that
    // follows it in time.
    sequence.sort();
    sequence.updateMatchedPairs();
    return sequence;
}

bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiMessageSequence& result, juce::String& error)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
    {
        error = "cannot open " + file.getFullPathName();
        return false;
    }

    juce::MidiFile midiFile;

    if (! midiFile.readFrom (stream))
    {
        error = file.getFullPathName() + " is not a standard MIDI file";
        return false;
    }

    // A zero time format leaves no tick length for the conversion to seconds, so the file is
    // refused.
    if (midiFile.getTimeFormat() == 0)
    {
        error = file.getFullPathName() + " has no time format";
        return false;
    }

    midiFile.convertTimestampTicksToSeconds();
    result.clear();

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        const auto& events = *midiFile.getTrack (track);

        for (int i = 0; i < events.getNumEvents(); ++i)
        {
            auto message = events.getEventPointer (i)->message;

            // Only channel messages are kept; meta events and system-exclusive data never reach
            // the plug-in.
            if (message.isMetaEvent() || message.isSysEx())
                continue;

            const auto seconds = message.getTimeStamp();

            // Events at negative or non-finite times are dropped rather than placed before the
            // render's start.
            if (! std::isfinite (seconds) || seconds < 0.0)
                continue;

            // For example, 1.5 s at 44100 Hz becomes sample 66150.
            message.setTimeStamp (std::round (seconds * sampleRate));
            result.addEvent (message);
        }
    }

    result.sort();
    result.updateMatchedPairs();
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample, juce::String& error)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
    {
        error = "WAV files are written with 16, 24 or 32 (float) bits, not " + juce::String (bitsPerSample);
        return false;
    }

    // The directory is created and any old file deleted, since a FileOutputStream continues an
    // existing file instead of starting a new one.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(),
                                                                          sampleRate,
                                                                          (unsigned int) audio.getNumChannels(),
                                                                          bitsPerSample,
                                                                          {},
                                                                          0));

    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }

    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing " + file.getFullPathName() + " failed";
        return false;
    }

    return true;
}

Levels measure (const juce::AudioBuffer<float>& audio, int startSample, int numSamples)
{
    Levels levels;
    // A negative count means "to the end": with 1000 samples, a start of 900 and a count of 200,
    // samples 900 to 999 are read.
    startSample = juce::jlimit (0, audio.getNumSamples(), startSample);
    const auto end = numSamples < 0 ? audio.getNumSamples() : juce::jmin (audio.getNumSamples(), startSample + numSamples);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* data = audio.getReadPointer (channel);

        for (int i = startSample; i < end; ++i)
        {
            // Non-finite samples are counted and kept out of the peak, so a single NaN neither
            // hides nor becomes the peak.
            if (! std::isfinite (data[i]))
                ++levels.nonFiniteSamples;
            else
                levels.peak = juce::jmax (levels.peak, std::abs (data[i]));
        }
    }

    return levels;
}

float gainToDecibels (float gain)
{
    // Zero and negative gains give minus infinity; a gain of 0.5 gives about -6.02 dB.
    return gain > 0.0f ? 20.0f * std::log10 (gain) : -std::numeric_limits<float>::infinity();
}

bool openAndCloseEditor (juce::AudioPluginInstance& instance, juce::String& error)
{
    if (! instance.hasEditor())
    {
        error = "the plug-in offers no editor";
        return false;
    }

    {
        // Owned here as a host owns its plug-in window's content; deleting it tells the instance,
        // which lets the plug-in drop its own editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor == nullptr)
        {
            error = "the plug-in returned no editor";
            return false;
        }

        if (editor->getWidth() <= 0 || editor->getHeight() <= 0)
        {
            error = "the editor has no size (" + juce::String (editor->getWidth()) + " x "
                    + juce::String (editor->getHeight()) + ")";
            return false;
        }

        // The message loop runs while the editor still exists, so its asynchronous setup completes
        // before it is deleted.
        pumpMessages (100);
    }

    // The plug-in's editor teardown posts work of its own (timers stopping, images released);
    // let it run while the module is still loaded.
    pumpMessages (100);

    // The check comes after both pumps, once the deletion has reached the instance.
    if (instance.getActiveEditor() != nullptr)
    {
        error = "the instance still reports an active editor after it was closed";
        return false;
    }

    return true;
}

void pumpMessages (int milliseconds)
{
    // Without a message manager, or when called off its thread, nothing runs and the call returns
    // at once.
    if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
        if (manager->isThisTheMessageThread())
            manager->runDispatchLoopUntil (milliseconds);
}
} // namespace morvanehost
