#include "StateReader.h"

#include <cmath>
#include <cstring>

namespace
{
// Real parameter trees are two levels deep; anything far deeper is damage or an attack on the
// stack.
constexpr int maxTreeDepth = 32;
constexpr int maxArrayDepth = 32;

// Markers of juce::var's stream format.
enum : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8
};

class BoundedReader
{
public:
    BoundedReader (const uint8_t* d, size_t n) : data (d), size (n) {}

    size_t remaining() const { return size - position; }

    bool readByte (uint8_t& out)
    {
        if (remaining() < 1)
            return false;
        out = data[position++];
        return true;
    }

    bool readBytes (void* out, size_t n)
    {
        if (remaining() < n)
            return false;
        if (n == 0)
            return true; // an empty block has no storage to copy into
        std::memcpy (out, data + position, n);
        position += n;
        return true;
    }

    bool skip (size_t n)
    {
        if (remaining() < n)
            return false;
        position += n;
        return true;
    }

    // A zero-terminated UTF-8 string; the terminator must be inside the data.
    bool readString (juce::String& out)
    {
        const auto* start = data + position;
        const auto* end = static_cast<const uint8_t*> (std::memchr (start, 0, remaining()));

        if (end == nullptr)
            return false;

        const auto length = (size_t) (end - start);
        const auto* text = reinterpret_cast<const char*> (start);

        if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return false;

        out = juce::String::fromUTF8 (text, (int) length);
        position += length + 1;
        return true;
    }

    // juce::OutputStream::writeCompressedInt's format: a size byte (count of value bytes, top bit
    // for the sign), then up to four little-endian bytes.
    bool readCompressedInt (int& out)
    {
        uint8_t sizeByte = 0;
        if (! readByte (sizeByte))
            return false;

        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return false;

        uint8_t bytes[4] = {};
        if (! readBytes (bytes, (size_t) numBytes))
            return false;

        uint32_t value = 0;
        for (int i = numBytes; --i >= 0;)
            value = (value << 8) | bytes[i];

        const auto magnitude = (int64_t) value;
        const auto signedValue = (sizeByte & 0x80) != 0 ? -magnitude : magnitude;

        if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
            return false;

        out = (int) signedValue;
        return true;
    }

    template <typename T>
    bool readLittleEndian (T& out)
    {
        uint8_t bytes[sizeof (T)];
        if (! readBytes (bytes, sizeof (T)))
            return false;

        uint64_t value = 0;
        for (size_t i = sizeof (T); i-- > 0;)
            value = (value << 8) | bytes[i];

        std::memcpy (&out, &value, sizeof (T));
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

bool readVar (BoundedReader& in, juce::var& out, int depth)
{
    int numBytes = 0;
    if (! in.readCompressedInt (numBytes))
        return false;

    out = juce::var();

    if (numBytes <= 0)
        return true;

    uint8_t marker = 0;
    if (! in.readByte (marker))
        return false;

    const auto payload = (size_t) numBytes - 1;

    switch (marker)
    {
        case markerInt:
        {
            uint32_t bits = 0;
            if (! in.readLittleEndian (bits))
                return false;
            out = (int) bits;
            return true;
        }
        case markerInt64:
        {
            uint64_t bits = 0;
            if (! in.readLittleEndian (bits))
                return false;
            out = (juce::int64) bits;
            return true;
        }
        case markerBoolTrue:
            out = true;
            return true;
        case markerBoolFalse:
            out = false;
            return true;
        case markerDouble:
        {
            double value = 0.0;
            if (! in.readLittleEndian (value))
                return false;
            out = value;
            return true;
        }
        case markerString:
        {
            juce::MemoryBlock bytes (payload);
            if (! in.readBytes (bytes.getData(), payload))
                return false;
            // The framework's reader stops at the first zero byte, the terminator.
            const auto* text = static_cast<const char*> (bytes.getData());
            const auto length = payload == 0 ? 0 : strnlen (text, payload);

            if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
                return false;

            out = juce::String::fromUTF8 (text, (int) length);
            return true;
        }
        case markerBinary:
        {
            juce::MemoryBlock bytes (payload);
            if (! in.readBytes (bytes.getData(), payload))
                return false;
            out = std::move (bytes);
            return true;
        }
        case markerArray:
        {
            if (depth >= maxArrayDepth)
                return false;

            int count = 0;
            if (! in.readCompressedInt (count) || count < 0 || (size_t) count > in.remaining())
                return false;

            juce::Array<juce::var> items;
            for (int i = 0; i < count; ++i)
            {
                juce::var item;
                const bool ok = readVar (in, item, depth + 1);
                items.add (item);
                if (! ok)
                {
                    out = items;
                    return false;
                }
            }
            out = items;
            return true;
        }
        default:
            return in.skip (payload);
    }
}

// Reads one tree into `tree` (already created with its type). Returns false at the first damage;
// whatever was read before it stays in the tree.
bool readTreeBody (BoundedReader& in, juce::ValueTree& tree, int depth)
{
    int numProperties = 0;
    if (! in.readCompressedInt (numProperties) || numProperties < 0 || (size_t) numProperties > in.remaining())
        return false;

    for (int i = 0; i < numProperties; ++i)
    {
        juce::String name;
        if (! in.readString (name) || name.isEmpty())
            return false;

        juce::var value;
        const bool ok = readVar (in, value, 0);
        if (! ok)
            return false;

        tree.setProperty (name, value, nullptr);
    }

    int numChildren = 0;
    if (! in.readCompressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > in.remaining())
        return false;

    for (int i = 0; i < numChildren; ++i)
    {
        if (depth + 1 >= maxTreeDepth)
            return false;

        juce::String type;
        if (! in.readString (type) || type.isEmpty())
            return false;

        juce::ValueTree child (type);
        const bool ok = readTreeBody (in, child, depth + 1);
        tree.appendChild (child, nullptr);

        if (! ok)
            return false;
    }

    return true;
}

float numericValue (const juce::var& value, bool& isNumber)
{
    if (value.isString())
    {
        // The framework writes numbers, never text; accept text only where it is a plain number.
        const auto text = value.toString().trim();
        isNumber = text.isNotEmpty() && text.containsOnly ("0123456789+-.eE");
        return isNumber ? text.getFloatValue() : 0.0f;
    }

    isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool();
    return isNumber ? static_cast<float> (value) : 0.0f;
}
} // namespace

juce::ValueTree readStateTree (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    BoundedReader in (static_cast<const uint8_t*> (data), numBytes);

    juce::String type;
    if (! in.readString (type) || type.isEmpty())
        return {};

    juce::ValueTree tree (type);
    readTreeBody (in, tree, 0);
    return tree;
}

void sanitiseParameterTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
{
    static const juce::Identifier valueProperty ("value");
    static const juce::Identifier idProperty ("id");

    // The parameter tree matches its children to parameters by their "id" alone, whatever the
    // child's type, so every child is checked.
    for (auto child : tree)
    {
        // Parameter IDs are strings. An id of any other type can name no parameter, and the
        // parameter tree would still turn it into text to look it up, which for a NaN double is
        // a float-to-int conversion the language leaves undefined: the id is dropped, the child
        // stays as an unnamed one that nothing reads.
        const auto& id = child.getProperty (idProperty);
        if (! id.isString())
        {
            child.removeProperty (idProperty, nullptr);
            continue;
        }

        auto* parameter = apvts.getParameter (id.toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        bool isNumber = false;
        const auto value = numericValue (child.getProperty (valueProperty), isNumber);

        if (! isNumber || ! std::isfinite (value))
        {
            child.removeProperty (valueProperty, nullptr);
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        child.setProperty (valueProperty, (double) juce::jlimit (range.start, range.end, value), nullptr);
    }
}
