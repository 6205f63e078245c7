// morvane-host: loads a VST3 bundle the way a DAW does and renders MIDI through it into a WAV file.
//
//   morvane-host render <bundle.vst3> <out.wav> [--midi file.mid] [--seconds N] [--rate 44100]
//                                                [--block 512] [--bits 24|32|16]
//   morvane-host info <bundle.vst3>
//   morvane-host editor <bundle.vst3>
//
// render prints the peak level and the number of NaN/inf samples; it exits with 2 when any sample
// is not finite. editor opens and closes the plug-in's editor and unloads the module; a clean run
// prints nothing from the plug-in.

#include "PluginHost.h"

#include <cmath>
#include <iostream>

namespace
{
// Process exit codes: 64 for bad arguments, 1 when reading MIDI, loading the bundle or writing the
// WAV fails, and 2 when the rendered audio holds a non-finite sample.
constexpr int exitUsage = 64;
constexpr int exitLoadFailure = 1;
constexpr int exitNonFinite = 2;

// Prints the usage text and returns exitUsage, so each caller can simply write return usage().
int usage()
{
    std::cerr << "usage:\n"
                 "  morvane-host render <bundle.vst3> <out.wav> [--midi file.mid] [--seconds N]\n"
                 "                      [--rate 44100] [--block 512] [--bits 24|32|16]\n"
                 "  morvane-host info <bundle.vst3>\n"
                 "  morvane-host editor <bundle.vst3>\n";
    return exitUsage;
}

struct RenderOptions
{
    juce::File bundle, output, midiFile;
    double seconds = 0.0; // 0: the length of the MIDI plus a release tail
    double sampleRate = 44100.0;
    int blockSize = 512;
    int bits = 24;
};

// args[0] is "render", args[1] the bundle and args[2] the WAV file, both resolved against the
// working directory; every later argument must be a known flag followed by its value, or parsing
// fails.
bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options)
{
    if (args.size() < 3)
        return false;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.bundle = cwd.getChildFile (args[1]);
    options.output = cwd.getChildFile (args[2]);

    for (int i = 3; i < args.size(); ++i)
    {
        const auto& flag = args[i];

        // A flag in the last position has no value to go with it.
        if (i + 1 >= args.size())
            return false;

        // The pre-increment consumes the value, so the loop's own increment moves on to the next
        // flag.
        const auto value = args[++i];

        if (flag == "--midi")
            options.midiFile = cwd.getChildFile (value);
        else if (flag == "--seconds")
            options.seconds = value.getDoubleValue();
        else if (flag == "--rate")
            options.sampleRate = value.getDoubleValue();
        else if (flag == "--block")
            options.blockSize = value.getIntValue();
        else if (flag == "--bits")
            options.bits = value.getIntValue();
        else
            return false;
    }

    // A value that does not parse reads as 0, so "--rate abc" fails the 8000 Hz lower bound; NaN
    // fails every comparison; --bits is not range-checked here.
    return std::isfinite (options.seconds) && options.seconds >= 0.0 && options.seconds <= 3600.0
        && options.sampleRate >= 8000.0 && options.sampleRate <= 384000.0
        && options.blockSize >= 1 && options.blockSize <= 65536;
}

int renderCommand (const juce::StringArray& args)
{
    RenderOptions options;

    if (! parseRenderOptions (args, options))
        return usage();

    juce::MidiMessageSequence events;
    juce::String error;

    // Comparing with a default-constructed File tells whether --midi was given at all.
    if (options.midiFile != juce::File())
    {
        if (! morvanehost::readMidiFile (options.midiFile, options.sampleRate, events, error))
        {
            std::cerr << "morvane-host: " << error << "\n";
            return exitLoadFailure;
        }
    }
    else
    {
        events = morvanehost::demoPhrase (options.sampleRate);
    }

    const auto releaseTailSeconds = 2.0;
    // Event times are in samples: a phrase ending at sample 88200 at 44100 Hz gives 2 s plus the 2
    // s tail, which is 176400 samples.
    const auto seconds = options.seconds > 0.0 ? options.seconds
                                               : events.getEndTime() / options.sampleRate + releaseTailSeconds;
    const auto numSamples = (int) std::round (seconds * options.sampleRate);

    auto instance = morvanehost::loadPlugin (options.bundle, options.sampleRate, options.blockSize, error);

    if (instance == nullptr)
    {
        std::cerr << "morvane-host: " << error << "\n";
        return exitLoadFailure;
    }

    // Uses the same rate and block size the bundle was loaded with.
    instance->prepareToPlay (options.sampleRate, options.blockSize);
    const auto rendering = morvanehost::render (*instance, events, numSamples, options.blockSize);
    instance->releaseResources();
    // The instance is destroyed before the file is written; the rendered buffer is used after this
    // point.
    instance.reset();

    const auto levels = morvanehost::measure (rendering.audio);

    if (! morvanehost::writeWav (options.output, rendering.audio, options.sampleRate, options.bits, error))
    {
        std::cerr << "morvane-host: " << error << "\n";
        return exitLoadFailure;
    }

    std::cout << "wrote " << options.output.getFullPathName() << ": "
              << juce::String (seconds, 2) << " s, " << options.sampleRate << " Hz, "
              << options.bits << " bit, " << events.getNumEvents() << " MIDI events\n"
              << "peak " << juce::String (morvanehost::gainToDecibels (levels.peak), 1) << " dBFS ("
              << levels.peak << ")\n"
              << "non-finite samples " << levels.nonFiniteSamples << "\n";

    // The WAV file is still written when samples are non-finite; only the exit code reports them.
    return levels.nonFiniteSamples > 0 ? exitNonFinite : 0;
}

int infoCommand (const juce::StringArray& args)
{
    // Takes exactly one argument after "info": the bundle path.
    if (args.size() != 2)
        return usage();

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
    juce::String error;
    auto description = morvanehost::describeBundle (bundle, error);
    // Loading is attempted only after the scan succeeds, so on a scan failure error still holds
    // the scan's message.
    auto instance = description != nullptr ? morvanehost::loadPlugin (bundle, 44100.0, 512, error) : nullptr;

    if (instance == nullptr)
    {
        std::cerr << "morvane-host: " << error << "\n";
        return exitLoadFailure;
    }

    std::cout << "name            " << description->name << "\n"
              << "manufacturer    " << description->manufacturerName << "\n"
              << "version         " << description->version << "\n"
              << "category        " << description->category << "\n"
              << "instrument      " << (description->isInstrument ? "yes" : "no") << "\n"
              << "outputs         " << instance->getTotalNumOutputChannels() << " channels\n"
              << "MIDI in / out   " << (instance->acceptsMidi() ? "yes" : "no") << " / "
              << (instance->producesMidi() ? "yes" : "no") << "\n"
              << "wrapper params  " << (instance->getParameters().size() - (int) morvanehost::ownParameters (*instance).size()) << "\n"
              << "parameters:\n";

    int index = 1;

    // Numbered from 1, with the name padded to 28 columns and followed by its current value as
    // text.
    for (auto* parameter : morvanehost::ownParameters (*instance))
        std::cout << "  " << juce::String (index++).paddedLeft (' ', 2) << "  "
                  << parameter->getName (256).paddedRight (' ', 28) << "  "
                  << parameter->getCurrentValueAsText() << "\n";

    return 0;
}

int editorCommand (const juce::StringArray& args)
{
    if (args.size() != 2)
        return usage();

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
    juce::String error;
    auto instance = morvanehost::loadPlugin (bundle, 44100.0, 512, error);

    // Load and editor failures share one message and exit code; error holds whichever step failed.
    if (instance == nullptr || ! morvanehost::openAndCloseEditor (*instance, error))
    {
        std::cerr << "morvane-host: " << error << "\n";
        return exitLoadFailure;
    }

    instance.reset();
    // Runs the message loop after the instance is destroyed, so any work its teardown queued
    // happens while JUCE is still running and before the success line is printed.
    morvanehost::pumpMessages (50);
    std::cout << "editor opened and closed\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    // argv[0] is skipped, so args[0] is the command name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty())
        return usage();

    int result = 0;

    {
        // Owns the message thread; leaving this scope releases the plug-in module.
        juce::ScopedJuceInitialiser_GUI juce;

        // An unknown command falls through to the usage text.
        if (args[0] == "render")
            result = renderCommand (args);
        else if (args[0] == "info")
            result = infoCommand (args);
        else if (args[0] == "editor")
            result = editorCommand (args);
        else
            result = usage();
    }

    // Returned only after the initialiser's scope has closed and the module has been released, so
    // anything printed while unloading comes before the process exits.
    return result;
}
