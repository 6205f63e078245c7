#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Saved state comes back from the host as whatever bytes a project file holds. These functions
// read it without trusting it: a corrupt or hostile block can neither crash nor hang the host,
// and no value outside a parameter's range reaches the audio path.

// Reads a value tree written by juce::ValueTree::writeToStream. Well-formed data gives the same
// tree as juce::ValueTree::readFromStream. Where the data is damaged, reading stops and the part
// read so far is returned, as the framework's reader does, but every count and length is checked
// against the bytes that are actually there and nesting is bounded. An empty type name at the
// start gives an invalid tree.
juce::ValueTree readStateTree (const void* data, size_t numBytes);

// Makes every parameter value in a loaded tree one the parameter can hold: values of the tree's
// children that name a parameter by their "id" are read as numbers, clamped into the parameter's range, and removed where
// they are not finite (the parameter then takes its default). An "id" that is not a string is
// removed, since it can name no parameter. Children for unknown IDs are left alone; the parameter
// tree ignores them.
void sanitiseParameterTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts);
