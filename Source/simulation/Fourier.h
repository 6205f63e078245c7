#pragma once

#include <complex>
#include <vector>

// Discrete Fourier transform scaled by 1/sqrt(N) in both directions, so it preserves the norm and
// fft(fft(v, true), false) gives v back. forward uses exp(-2 pi i n k / N), backward exp(+...).
std::vector<std::complex<float>> fft(std::vector<std::complex<float>> in, bool forward);
