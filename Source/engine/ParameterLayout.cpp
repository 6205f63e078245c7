/*
 * Turns each row of parameterTable, in table order, into one JUCE parameter and collects them into
 * a layout. Floating rows get a NormalisableRange from the row's range fields. Choice rows use one
 * of the two name lists below and truncate the default to an item index. Toggle rows are on for
 * any nonzero default.
 */
#include "ParameterLayout.h"

const juce::StringArray shapeNames { "Gaussian", "Sine", "Cosine", "Parabola", "Barrier", "Sawtooth", "Square" };
const juce::StringArray sampleTypeNames { "Real Value", "Imaginary Value", "Squared Absolute" };

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
{
    // Every parameter carries version hint 1.
    const juce::ParameterID id { spec.id, 1 };

    switch (spec.kind)
    {
        case ParameterKind::floating:
            return std::make_unique<juce::AudioParameterFloat> (
                id, spec.id,
                juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew, spec.symmetricSkew),
                spec.defaultValue);
        case ParameterKind::shapeChoice:
            return std::make_unique<juce::AudioParameterChoice> (id, spec.id, shapeNames, (int) spec.defaultValue);
        case ParameterKind::sampleTypeChoice:
            return std::make_unique<juce::AudioParameterChoice> (id, spec.id, sampleTypeNames, (int) spec.defaultValue);
        case ParameterKind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, spec.id, spec.defaultValue != 0.0f);
    }

    // Reached only for a kind value outside the four enumerators; the function then returns an
    // empty pointer.
    jassertfalse;
    return {};
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterTable)
        layout.add (makeParameter (spec));

    return layout;
}
