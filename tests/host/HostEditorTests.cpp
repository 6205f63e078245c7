// Opening and closing the plug-in's window as a DAW does, and unloading the module afterwards.

#include "HostTestSupport.h"

using namespace morvanehost;
using namespace morvanehost::testing;

TEST (HostEditor, OpensAndClosesRepeatedlyWhilePlaying)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    for (int round = 0; round < 3; ++round)
    {
        juce::String error;
        EXPECT_TRUE (openAndCloseEditor (*instance, error)) << error;

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + round, (juce::uint8) 100), 0);
        instance->processBlock (audio, midi);
    }

    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

// The module is unloaded only when the host's JUCE shuts down, so this runs a host of its own in
// a child process: load, open and close the editor, unload. Anything the plug-in reports on the
// way out (a JUCE assertion, a leak, a timer still running) fails the test.
TEST (HostEditor, EditorOpensAndClosesCleanlyThenTheModuleUnloads)
{
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { MORVANE_HOST_TOOL, "editor", bundleUnderTest().getFullPathName() }));
    const auto output = tool.readAllProcessOutput();

    EXPECT_EQ (tool.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("editor opened and closed")) << output;

    for (const auto* trouble : { "JUCE Assertion failure", "Leaked objects detected", "AddressSanitizer", "runtime error:" })
        EXPECT_FALSE (output.contains (trouble)) << output;
}
