#include "Fourier.h"

#include <cmath>
#include <cstddef>

#include <pocketfft_hdronly.h>

std::vector<std::complex<float>> fft(std::vector<std::complex<float>> in, bool forward)
{
    const std::size_t n = in.size();
    std::vector<std::complex<float>> result(n);

    // The same 1/sqrt(N) both ways keeps the transform unitary; formed in double, used as float.
    const auto scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(n)));

    if (n == 0)
        return result;

    const pocketfft::shape_t shape{n};
    const pocketfft::stride_t stride{static_cast<std::ptrdiff_t>(sizeof(std::complex<float>))};
    const pocketfft::shape_t axes{0};
    pocketfft::c2c(shape, stride, stride, axes, forward, in.data(), result.data(), scale, 1);
    return result;
}
