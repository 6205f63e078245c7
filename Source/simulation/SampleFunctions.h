#pragma once

#include <complex>
#include <functional>

// How a complex table value becomes one real sample: 0 real part, 1 imaginary part,
// 2 squared magnitude; any other sample type gives a function that always returns 0.
float realValue(std::complex<float> z);
float imaginaryValue(std::complex<float> z);
float squaredAbsolute(std::complex<float> z);

std::function<float(std::complex<float>)> getSampleFunction(int sampleType);
