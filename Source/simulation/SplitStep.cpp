#include "SplitStep.h"

#include "Fourier.h"

#include <cmath>
#include <cstddef>

namespace
{
// z * exp(+i a), written out so the rounding is the same on every compiler.
std::complex<float> turn(std::complex<float> z, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {z.real() * c - z.imag() * s, z.imag() * c + z.real() * s};
}
} // namespace

std::vector<std::complex<float>> splitStep(const std::vector<std::complex<float>>& table,
                                           bool inTransformedDomain,
                                           const std::vector<float>& potential,
                                           float dt)
{
    const std::size_t n = table.size();
    std::vector<std::complex<float>> w = table;

    if (inTransformedDomain)
        w = fft(w, false);

    // Potential phase exp(+i V dt) per grid point. A potential shorter than the table counts as 0
    // beyond its end rather than being read past it.
    for (std::size_t i = 0; i < n; ++i)
    {
        const float v = i < potential.size() ? potential[i] : 0.0f;
        w[i] = turn(w[i], dt * v);
    }

    w = fft(w, true);

    // Kinetic phase exp(+i c k^2) with c = (2 pi / N)^2 dt; entry m stands for frequency m below
    // N/2 and m - N from N/2 on, so both halves are walked inwards from their ends together. The
    // Nyquist entry counts as frequency -N/2.
    const float c = std::pow(6.2831855f / static_cast<float>(n), 2.0f) * dt;
    for (std::size_t j = 0; j < n / 2; ++j)
    {
        const auto k = static_cast<float>(j);
        const auto kUpper = static_cast<float>(j + 1);
        w[j] = turn(w[j], (k * c) * k);
        w[n - 1 - j] = turn(w[n - 1 - j], (kUpper * c) * kUpper);
    }

    if (!inTransformedDomain)
        w = fft(w, false);

    return w;
}
