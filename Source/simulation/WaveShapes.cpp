#include "WaveShapes.h"

#include "VectorToolkit.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Every shape is evaluated in single precision in the order its formula is written, except the
// window factor, the Gaussian curve and the Sawtooth's remainder, which are formed in double and
// rounded once. The stored tables and potentials depend on these roundings, so keep the order.

namespace
{
using ShapeFunction = std::function<std::complex<float>(std::size_t)>;

// Single-precision 2 pi: sin(2 pi v) is the float sine of the float product v * twoPi.
constexpr float twoPi = 6.2831855f;

float gridPosition(std::size_t i)
{
    return static_cast<float>(i) * 0.0078125f;
}

// Signed distance from the shape's centre at x = 0.5 + shift / 2.
float offsetFromCentre(float x, float shift)
{
    const float h = shift * 0.5f;
    return (x - 0.5f) - h;
}

float leftEndOffset(float shift)
{
    return -0.5f - shift * 0.5f;
}

float rightEndOffset(float shift)
{
    return 0.5f - shift * 0.5f;
}

// 7^-scale: 7 at scale -1, 1 at scale 0, 1/7 at scale 1.
float windowFactor(float scale)
{
    return static_cast<float>(std::pow(7.0, -static_cast<double>(scale)));
}

bool insideWindow(float v)
{
    return std::fabs(v) <= 0.5f;
}

std::complex<float> real(float value)
{
    return {value, 0.0f};
}

ShapeFunction gaussianShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        const float k = std::pow(2.7182817f, 2.75f - 1.75f * scale);
        // exp(-(k u)^2 / 2) in double with the float e widened as its base.
        const auto curve = [k](float u) {
            const double a = (static_cast<double>(k) * 0.7071067811865475) * static_cast<double>(u);
            return static_cast<float>(std::pow(2.7182817459106445, -(a * a)));
        };
        const float m = std::min(curve(rightEndOffset(shift)), curve(leftEndOffset(shift)));
        const float g = curve(offsetFromCentre(gridPosition(i), shift));
        return real((g - m) / (1.0f - m));
    };
}

ShapeFunction sineShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        const float w = windowFactor(scale);
        const auto s = [](float v) { return insideWindow(v) ? std::sin(v * twoPi) : 0.0f; };
        float f = 1.0f;
        // Both ends inside the middle half of the window: the curve never reaches +-1 on the
        // interval, so the larger end is stretched to +-1.
        if ((std::fabs(shift) + 1.0f) * w < 0.5f)
            f = 1.0f / std::max(std::fabs(s(rightEndOffset(shift) * w)), std::fabs(s(leftEndOffset(shift) * w)));
        const float v = offsetFromCentre(gridPosition(i), shift) * w;
        return real(-s(v) * f);
    };
}

ShapeFunction cosineShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        const float w = windowFactor(scale);
        const auto c = [](float v) { return insideWindow(v) ? std::cos(v * twoPi) : 0.0f; };
        const float v = offsetFromCentre(gridPosition(i), shift) * w;
        if ((std::fabs(shift) + 1.0f) * w >= 1.0f)
            return real(-c(v));
        // The whole interval lies inside the window: stretch so the lower end reaches +1.
        const float m = std::min(c(rightEndOffset(shift) * w), c(leftEndOffset(shift) * w));
        const float t = 2.0f / (1.0f - m);
        return real((-t * c(v) - 1.0f) + t);
    };
}

ShapeFunction parabolaShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        const float p = (std::pow(15.0f, scale) - 0.06666667f) * 1.875f + 0.25f;
        const float eR = std::pow(std::fabs(rightEndOffset(shift)) * 2.0f, p);
        const float eL = std::pow(std::fabs(leftEndOffset(shift)) * 2.0f, p);
        const float u = offsetFromCentre(gridPosition(i), shift);
        return real(std::pow(std::fabs(u) * 2.0f, p) / std::max(eR, eL));
    };
}

ShapeFunction barrierShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        // The spike stays in the middle of the grid whatever the shift.
        if (i == 64)
            return real(99.0f);
        const float divisor = shift * 3.0f + 1.0f;
        // At shift -1/3 the curve's factor has no finite value; a voice must never see inf or
        // NaN, so the curve is left out there and only the spike remains.
        if (divisor == 0.0f)
            return real(0.0f);
        const float u = offsetFromCentre(gridPosition(i), shift);
        return real(((scale * 4.0f) / divisor) * u * u);
    };
}

ShapeFunction sawtoothShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        // The exponent maps scale -1, 0, 1 to 0.001, 1, 16; the constants are formed in float in
        // this order because the tables depend on their roundings.
        const float oneMinusLow = 1.0f - 0.001f;
        const float base = 15.0f / oneMinusLow;
        const float inverseBase = 1.0f / base;
        const float factor = oneMinusLow / (1.0f - inverseBase);
        const float p = (std::pow(base, scale) - inverseBase) * factor + 0.001f;

        // Truncated remainder (keeps the sign), so a positive shift leaves the left part
        // unwrapped and the whole table is one ramp.
        const float xMinusH = gridPosition(i) - shift * 0.5f;
        const auto t = static_cast<float>(std::fmod(static_cast<double>(xMinusH), 1.0) - 0.5);
        const float magnitude = std::pow(std::fabs(t) * 2.0f, p);
        return real(t > 0.0f ? -magnitude : magnitude);
    };
}

ShapeFunction squareShape(float shift, float scale)
{
    return [shift, scale](std::size_t i) {
        const float v = offsetFromCentre(gridPosition(i), shift) * windowFactor(scale);
        if (!insideWindow(v))
            return real(-0.0f);
        return real(std::fmod(v, 1.0f) > 0.0f ? -1.0f : 1.0f);
    };
}
} // namespace

std::vector<std::complex<float>> generateShape(std::size_t shapeIndex, float shift, float scale)
{
    switch (shapeIndex)
    {
        case 0: return sampleShape<std::complex<float>>(gaussianShape(shift, scale));
        case 1: return sampleShape<std::complex<float>>(sineShape(shift, scale));
        case 2: return sampleShape<std::complex<float>>(cosineShape(shift, scale));
        case 3: return sampleShape<std::complex<float>>(parabolaShape(shift, scale));
        case 4: return sampleShape<std::complex<float>>(barrierShape(shift, scale));
        case 5: return sampleShape<std::complex<float>>(sawtoothShape(shift, scale));
        case 6: return sampleShape<std::complex<float>>(squareShape(shift, scale));
        default: return {};
    }
}
