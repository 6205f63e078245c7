#include "SplitStep.h"

#include "Fourier.h"
#include "SimulationTestSupport.h"
#include "WaveShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using Complex = std::complex<float>;

namespace
{
constexpr double pi = 3.14159265358979323846;

// A potential like the plug-in builds: the real parts of a shape, weighted.
std::vector<float> shapedPotential()
{
    const auto shape = generateShape(3, 0.2f, 0.3f);
    std::vector<float> potential(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        potential[i] = 40.0f * shape[i].real();
    return potential;
}
} // namespace

TEST(SplitStep, FreeEvolutionTurnsEachMomentumByItsKineticPhase)
{
    const float dt = 0.01f;
    const auto wave = seededWave(128, 7u);
    const auto before = fft(wave, true);
    const auto after = fft(splitStep(wave, false, std::vector<float>(128, 0.0f), dt), true);

    const double c = std::pow(2.0 * pi / 128.0, 2.0) * dt;
    for (std::size_t m = 0; m < 128; ++m)
    {
        // Entry 64 is the Nyquist component, taken as the frequency -64.
        const double k = m < 64 ? static_cast<double>(m) : 128.0 - static_cast<double>(m);
        const std::complex<double> turned =
            std::complex<double>(before[m]) * std::polar(1.0, c * k * k);
        EXPECT_NEAR(std::abs(after[m]), std::abs(before[m]), 2e-5) << m;
        EXPECT_LT(std::abs(std::complex<double>(after[m]) - turned), 2e-5) << m;
    }
}

TEST(SplitStep, ZeroStepAndConstantTableStayPut)
{
    const auto wave = seededWave(128, 99u);
    for (bool transformed : {false, true})
        EXPECT_LT(maxDistance(splitStep(wave, transformed, shapedPotential(), 0.0f), wave), 1e-6) << transformed;

    const std::vector<Complex> flat(128, Complex(0.3f, -0.2f));
    auto table = flat;
    for (int s = 0; s < 50; ++s)
        table = splitStep(table, false, std::vector<float>(128, 0.0f), 0.02f);
    EXPECT_LT(maxDistance(table, flat), 1e-5);
}

TEST(SplitStep, TransformedDomainTracksThePositionSpaceRun)
{
    const auto potential = shapedPotential();
    const float dt = 1.0f / 420.0f;
    auto position = seededWave(128, 3u);
    auto transformed = fft(position, true);
    for (int s = 0; s < 200; ++s)
    {
        position = splitStep(position, false, potential, dt);
        transformed = splitStep(transformed, true, potential, dt);
    }
    EXPECT_LT(maxDistance(fft(position, true), transformed), 1e-4);
}

TEST(SplitStep, NormIsPreservedOverManySteps)
{
    const auto potential = shapedPotential();
    for (bool transformedDomain : {false, true})
    {
        auto table = seededWave(128, 11u);
        const double initial = squaredNorm(table);
        for (int s = 0; s < 2000; ++s)
            table = splitStep(table, transformedDomain, potential, 0.01f);
        EXPECT_NEAR(squaredNorm(table), initial, 1e-3 * initial) << transformedDomain;
    }
}

TEST(SplitStep, PositivePotentialTurnsAFlatRealWaveTowardsPositiveImaginaryParts)
{
    const float v0 = 5.0f;
    const float dt = 0.01f;
    const std::vector<Complex> flat(128, Complex(0.5f, 0.0f));
    const auto stepped = splitStep(flat, false, std::vector<float>(128, v0), dt);
    for (const auto& z : stepped)
    {
        EXPECT_NEAR(z.real(), 0.5 * std::cos(v0 * dt), 1e-6);
        EXPECT_NEAR(z.imag(), 0.5 * std::sin(v0 * dt), 1e-6);
        EXPECT_GT(z.imag(), 0.0f);
    }
}

TEST(SplitStep, EmptyTableAndShortPotentialAreSafe)
{
    EXPECT_TRUE(splitStep({}, false, {}, 0.01f).empty());
    EXPECT_TRUE(splitStep({}, true, {}, 0.01f).empty());

    // Missing potential values count as 0 rather than being read past the end.
    const auto wave = seededWave(128, 5u);
    const auto stepped = splitStep(wave, false, {}, 0.01f);
    EXPECT_LT(maxDistance(stepped, splitStep(wave, false, std::vector<float>(128, 0.0f), 0.01f)), 1e-7);
}
