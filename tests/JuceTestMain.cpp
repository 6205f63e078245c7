#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Runs every test with a JUCE message loop on the main thread, as a host's message thread, so that
// processors, editors and components can be created and destroyed directly in a test. The headless
// host's tests use it too: every plug-in instance dies inside its test, before this initialiser,
// whose end unloads the plug-in module.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
