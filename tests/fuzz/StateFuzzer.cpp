// libFuzzer target for saved state: any bytes a host hands back must load without a crash, a hang
// or a parameter value outside its range.
#include "ParameterLayout.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
MorvaneAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Both live until the process ends: libFuzzer exits without unwinding, and a JUCE shutdown run
    // from the exit handlers would free the framework's singletons a second time.
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    processor = new MorvaneAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, (int) std::min<size_t> (size, 1 << 20));

    for (const auto& spec : parameterTable)
    {
        const float value = processor->apvts.getRawParameterValue (spec.id)->load();
        if (! std::isfinite (value) || value < spec.start || value > spec.end)
            std::abort();
    }

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    return 0;
}
