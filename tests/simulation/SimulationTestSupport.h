/*
 * Helpers shared by the simulation tests: a reproducible pseudo-random complex wave, its squared
 * norm, and the largest pointwise distance between two waves.
 */
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

// A seeded linear congruential generator: test waves are the same on every run and machine.
inline std::vector<std::complex<float>> seededWave(std::size_t n, std::uint32_t seed)
{
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a float in [0, 1) without rounding, which is then mapped
        // to [-1, 1).
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    std::vector<std::complex<float>> wave(n);
    for (auto& z : wave)
    {
        const float re = next();
        z = {re, next()};
    }
    return wave;
}

inline double squaredNorm(const std::vector<std::complex<float>>& wave)
{
    double sum = 0.0;
    for (const auto& z : wave)
        sum += static_cast<double>(z.real()) * z.real() + static_cast<double>(z.imag()) * z.imag();
    return sum;
}

inline double maxDistance(const std::vector<std::complex<float>>& a, const std::vector<std::complex<float>>& b)
{
    double largest = 0.0;
    // Only the common prefix is compared; differing lengths alone give no distance.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, static_cast<double>(std::abs(a[i] - b[i])));
    return largest;
}
