#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace morvanehost::testing
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// The bundle under test: the one this build made, unless MORVANE_VST3 names another (an
// installed copy, for example).
inline juce::File bundleUnderTest()
{
    if (const auto* overridePath = std::getenv ("MORVANE_VST3"); overridePath != nullptr && *overridePath != 0)
        return juce::File (juce::String::fromUTF8 (overridePath));

    return bundleFromBinaryDirectory (juce::File (MORVANE_BUNDLE_BINARY_DIR));
}

// A fresh instance, prepared for playing at the test rate unless told otherwise. Fails the
// calling test (and returns nothing) when the bundle does not load.
inline std::unique_ptr<juce::AudioPluginInstance> loadInstance (bool prepare = true)
{
    juce::String error;
    auto instance = loadPlugin (bundleUnderTest(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance != nullptr && prepare)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
}

inline juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

// The 29 plain values, in host order.
inline std::vector<float> plainValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : ownParameters (instance))
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
        else
            values.push_back (parameter->getValue());

    return values;
}

inline std::vector<float> normalisedValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : ownParameters (instance))
        values.push_back (parameter->getValue());

    return values;
}
} // namespace morvanehost::testing
