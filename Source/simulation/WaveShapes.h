#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// The 128 values (imaginary parts 0) of shape 0..6 ("Gaussian", "Sine", "Cosine", "Parabola",
// "Barrier", "Sawtooth", "Square") at the given shift and scale; any other index gives an empty
// vector.
std::vector<std::complex<float>> generateShape(std::size_t shapeIndex, float shift, float scale);
