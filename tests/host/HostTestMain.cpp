#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The host's main thread is its message thread, as in a DAW: plug-in instances are created,
// driven and destroyed on it. Every instance dies inside its test, before this initialiser, whose
// end unloads the plug-in module.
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
