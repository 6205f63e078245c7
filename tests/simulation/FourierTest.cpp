/*
 * Checks fft on empty and one-element inputs, a constant, a unit impulse and seeded random waves
 * of sizes 128, 7 and 100. Together the expectations pin a unitary transform: both directions
 * scale by 1/sqrt(N), forward uses exponent sign -1 and backward +1, each direction undoes the
 * other, and the squared norm is kept.
 */
#include "Fourier.h"

#include "SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Complex = std::complex<float>;

namespace
{
constexpr double pi = 3.14159265358979323846;
}

TEST(Fourier, EmptyAndSingleValues)
{
    EXPECT_TRUE(fft({}, true).empty());
    EXPECT_TRUE(fft({}, false).empty());

    const std::vector<Complex> one{Complex(2.5f, -1.0f)};
    EXPECT_EQ(fft(one, true), one);
    EXPECT_EQ(fft(one, false), one);
}

TEST(Fourier, ConstantGoesToFrequencyZero)
{
    const Complex c(0.75f, -0.5f);
    const auto spectrum = fft(std::vector<Complex>(128, c), true);
    ASSERT_EQ(spectrum.size(), 128u);
    // 128 copies of c sum to 128c at frequency zero; the 1/sqrt(128) scale leaves c·sqrt(128),
    // about 11.31c, and every other bin cancels to rounding noise.
    EXPECT_LT(std::abs(spectrum[0] - c * std::sqrt(128.0f)), 1e-5f);
    for (std::size_t k = 1; k < 128; ++k)
        EXPECT_LT(std::abs(spectrum[k]), 1e-6f) << k;
}

TEST(Fourier, ImpulseGivesScaledExponentialsWithTheDirectionsSign)
{
    std::vector<Complex> impulse(128);
    impulse[1] = 1.0f;
    for (bool forward : {true, false})
    {
        const auto result = fft(impulse, forward);
        ASSERT_EQ(result.size(), 128u);
        // With the impulse at index 1, entry k is exp(sign·2πik/128)/sqrt(128); for example
        // forward k = 32 gives angle -π/2, so (0, -0.0884).
        const double sign = forward ? -1.0 : 1.0;
        for (std::size_t k = 0; k < 128; ++k)
        {
            const double angle = sign * 2.0 * pi * static_cast<double>(k) / 128.0;
            const double scale = 1.0 / std::sqrt(128.0);
            EXPECT_NEAR(result[k].real(), scale * std::cos(angle), 1e-6) << forward << " " << k;
            EXPECT_NEAR(result[k].imag(), scale * std::sin(angle), 1e-6) << forward << " " << k;
        }
    }
}

TEST(Fourier, RoundTripAndNormPreservation)
{
    // 7 and 100 are not powers of two, so fft must handle any length.
    for (std::size_t n : {128u, 7u, 100u})
    {
        const auto wave = seededWave(n, 12345u + static_cast<std::uint32_t>(n));
        const auto forward = fft(wave, true);
        const auto backward = fft(wave, false);
        EXPECT_LT(maxDistance(fft(forward, false), wave), 1e-6) << n;
        EXPECT_LT(maxDistance(fft(backward, true), wave), 1e-6) << n;
        EXPECT_NEAR(squaredNorm(forward), squaredNorm(wave), 1e-5 * squaredNorm(wave)) << n;
        EXPECT_NEAR(squaredNorm(backward), squaredNorm(wave), 1e-5 * squaredNorm(wave)) << n;
    }
}
