#pragma once

#include <complex>
#include <vector>

// One split-step Fourier step of the Schroedinger equation (hbar = 1, mass 1/2, lengths in grid
// spacings) over dt in the given potential. table holds the wave itself, or its forward transform
// when inTransformedDomain is true; the returned table is in the same domain as the one passed.
// Entries beyond the end of potential count as a potential of 0.
std::vector<std::complex<float>> splitStep(const std::vector<std::complex<float>>& table,
                                           bool inTransformedDomain,
                                           const std::vector<float>& potential,
                                           float dt);
