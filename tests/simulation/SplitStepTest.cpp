#include "SplitStep.h"

#include "Fourier.h"
#include "SimulationTestSupport.h"
#include "WaveShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

using WaveD = std::vector<std::complex<double>>;

// A direct discrete Fourier transform in double precision, unitary: exp(-2 pi i n k / N) forward,
// exp(+2 pi i n k / N) backward, both scaled by 1/sqrt(N). Independent of fft on purpose.
WaveD directTransform(const WaveD& in, bool forward)
{
    const std::size_t n = in.size();
    const double sign = forward ? -1.0 : 1.0;
    WaveD out(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        for (std::size_t j = 0; j < n; ++j)
            sum += in[j] * std::polar(1.0, sign * 2.0 * pi * static_cast<double>((j * k) % n) / static_cast<double>(n));
        out[k] = sum / std::sqrt(static_cast<double>(n));
    }
    return out;
}

// How one step could arrange its two phases. The right step is the first: the potential phase
// exp(+i V dt) in position space, then the kinetic phase exp(+i c k^2) in momentum space.
enum class Arrangement
{
    potentialThenKinetic,
    kineticThenPotential,
    halfPotentialKineticHalfPotential
};

struct Scheme
{
    const char* name;
    Arrangement arrangement;
    double potentialSign;
    double potentialFactor;
    double kineticSign;
};

// One step of the given scheme, in double, on a table in either domain.
WaveD referenceStep(const std::vector<Complex>& table, bool transformed, const std::vector<float>& potential,
                    double dt, const Scheme& scheme)
{
    const std::size_t n = table.size();
    const auto potentialPhase = [&](WaveD w, double share) {
        for (std::size_t i = 0; i < n; ++i)
            w[i] *= std::polar(1.0, scheme.potentialSign * scheme.potentialFactor * share * potential[i] * dt);
        return w;
    };
    // Entry m stands for the frequency m below N/2 and m - N from N/2 on. The phase goes with k^2,
    // so taking the Nyquist entry as +N/2 instead of -N/2 cannot change it; what the random wave's
    // Nyquist component does check is that entry N/2 gets c (N/2)^2.
    const auto kineticPhase = [&](WaveD w) {
        w = directTransform(w, true);
        const double c = std::pow(2.0 * pi / static_cast<double>(n), 2.0) * dt;
        for (std::size_t m = 0; m < n; ++m)
        {
            const double k = m < n / 2 ? static_cast<double>(m) : static_cast<double>(m) - static_cast<double>(n);
            w[m] *= std::polar(1.0, scheme.kineticSign * c * k * k);
        }
        return directTransform(w, false);
    };

    WaveD w(table.begin(), table.end());
    if (transformed)
        w = directTransform(w, false);
    switch (scheme.arrangement)
    {
        case Arrangement::potentialThenKinetic:
            w = kineticPhase(potentialPhase(w, 1.0));
            break;
        case Arrangement::kineticThenPotential:
            w = potentialPhase(kineticPhase(w), 1.0);
            break;
        case Arrangement::halfPotentialKineticHalfPotential:
            w = potentialPhase(kineticPhase(potentialPhase(w, 0.5)), 0.5);
            break;
    }
    return transformed ? directTransform(w, true) : w;
}

double maxDistance(const std::vector<Complex>& a, const WaveD& b)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(std::complex<double>(a[i]) - b[i]));
    return largest;
}

double maxDistance(const WaveD& a, const WaveD& b)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}
} // namespace

// A random wave (every frequency, the Nyquist one included) in an uneven potential, with a phase of
// a few radians from the potential and up to pi^2 dt = 0.49 from the kinetic term: the phases do
// not commute, so every other arrangement, sign or scale lands far from the right step.
TEST(SplitStep, OneStepMatchesADoublePrecisionReferenceInBothDomains)
{
    const float dt = 0.05f;
    std::vector<float> potential(128);
    for (std::size_t i = 0; i < 128; ++i)
    {
        const double x = static_cast<double>(i) / 128.0;
        potential[i] = static_cast<float>(30.0 * std::cos(2.0 * pi * 3.0 * x) + 20.0 * x);
    }
    const auto wave = seededWave(128, 21u);
    const double tolerance = 1e-5;

    const Scheme right {"potential then kinetic", Arrangement::potentialThenKinetic, 1.0, 1.0, 1.0};
    const Scheme wrong[] = {
        {"kinetic then potential", Arrangement::kineticThenPotential, 1.0, 1.0, 1.0},
        {"half potential, kinetic, half potential", Arrangement::halfPotentialKineticHalfPotential, 1.0, 1.0, 1.0},
        {"potential phase exp(-i V dt)", Arrangement::potentialThenKinetic, -1.0, 1.0, 1.0},
        {"kinetic phase exp(-i c k^2)", Arrangement::potentialThenKinetic, 1.0, 1.0, -1.0},
        {"potential ignored", Arrangement::potentialThenKinetic, 1.0, 0.0, 1.0},
        {"potential over half a step", Arrangement::potentialThenKinetic, 1.0, 0.5, 1.0},
        {"potential 1 % short", Arrangement::potentialThenKinetic, 1.0, 0.99, 1.0},
        {"potential over two steps", Arrangement::potentialThenKinetic, 1.0, 2.0, 1.0},
    };

    for (bool transformed : {false, true})
    {
        const auto expected = referenceStep(wave, transformed, potential, dt, right);
        EXPECT_LT(maxDistance(splitStep(wave, transformed, potential, dt), expected), tolerance) << transformed;

        // The fixture itself must keep every wrong scheme far outside the tolerance.
        for (const auto& scheme : wrong)
            EXPECT_GT(maxDistance(referenceStep(wave, transformed, potential, dt, scheme), expected), 100.0 * tolerance)
                << scheme.name << " in domain " << transformed;
    }
}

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
