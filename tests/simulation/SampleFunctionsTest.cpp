/*
 * Tests that getSampleFunction maps type 0, 1 and 2 to the real part, imaginary part and squared
 * magnitude, agreeing with realValue, imaginaryValue and squaredAbsolute, and that any other type
 * yields a function returning zero even for NaN input.
 */
#include "SampleFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Complex = std::complex<float>;

TEST(SampleFunctions, ConvertByType)
{
    struct Case
    {
        Complex z;
        float real, imaginary, squared;
    };
    // All values are exact binary fractions, so EXPECT_EQ can compare them: 0.25 + 0.0625 =
    // 0.3125.
    const Case cases[] = {
        {{3.0f, 4.0f}, 3.0f, 4.0f, 25.0f},
        {{-0.5f, 0.25f}, -0.5f, 0.25f, 0.3125f},
        {{0.0f, -2.0f}, 0.0f, -2.0f, 4.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(getSampleFunction(0)(c.z), c.real);
        EXPECT_EQ(getSampleFunction(1)(c.z), c.imaginary);
        EXPECT_EQ(getSampleFunction(2)(c.z), c.squared);
        EXPECT_EQ(realValue(c.z), c.real);
        EXPECT_EQ(imaginaryValue(c.z), c.imaginary);
        EXPECT_EQ(squaredAbsolute(c.z), c.squared);
    }
}

TEST(SampleFunctions, UnknownTypesGiveZeroEvenForNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int type : {3, -1, 100, std::numeric_limits<int>::min()})
    {
        const auto f = getSampleFunction(type);
        EXPECT_EQ(f(Complex(3.0f, 4.0f)), 0.0f) << type;
        EXPECT_EQ(f(Complex(nan, nan)), 0.0f) << type;
    }
}

TEST(SampleFunctions, SquaredAbsoluteOverflowsAndNaNPropagates)
{
    // 1e20 squared is 1e40, beyond the largest float (about 3.4e38), so the result is infinity.
    EXPECT_EQ(squaredAbsolute(Complex(1e20f, 0.0f)), std::numeric_limits<float>::infinity());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Complex z(nan, 2.0f);
    EXPECT_TRUE(std::isnan(getSampleFunction(0)(z)));
    EXPECT_TRUE(std::isnan(getSampleFunction(2)(z)));
    // The imaginary part is read on its own, so a NaN real part does not reach it.
    EXPECT_EQ(getSampleFunction(1)(z), 2.0f);
}
