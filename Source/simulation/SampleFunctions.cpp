#include "SampleFunctions.h"

float realValue(std::complex<float> z)
{
    return z.real();
}

float imaginaryValue(std::complex<float> z)
{
    return z.imag();
}

float squaredAbsolute(std::complex<float> z)
{
    // Each product is rounded to float before the sum (no std::norm, which may scale or fuse),
    // so a magnitude beyond the float range gives +inf rather than a rescaled value.
    const float re2 = z.real() * z.real();
    const float im2 = z.imag() * z.imag();
    return re2 + im2;
}

namespace
{
float zeroValue(std::complex<float>)
{
    return 0.0f;
}
} // namespace

std::function<float(std::complex<float>)> getSampleFunction(int sampleType)
{
    // Plain function pointers: the std::function stores them inline, so building one on the audio
    // thread never allocates.
    if (sampleType == 0)
        return realValue;
    if (sampleType == 1)
        return imaginaryValue;
    if (sampleType == 2)
        return squaredAbsolute;
    return zeroValue;
}
