/*
 * Small vector helpers: a list of indices, entry-by-entry pairing of two complex vectors, mapping
 * those pairs to floats, and removing every copy of an int in place.
 */
#include "VectorToolkit.h"

#include <algorithm>
#include <stdexcept>

std::vector<std::size_t> indexRange(std::size_t n)
{
    std::vector<std::size_t> result(n);
    for (std::size_t i = 0; i < n; ++i)
        result[i] = i;
    return result;
}

std::vector<ComplexPair> zipVectors(std::vector<std::complex<float>> a, std::vector<std::complex<float>> b)
{
    // Unequal lengths throw rather than pairing only the shorter prefix; sizes 3 and 4 throw.
    if (a.size() != b.size())
        throw std::runtime_error("Pairing error: list sizes differ");

    return mapVector<std::size_t, ComplexPair>(
        indexRange(a.size()),
        std::function<ComplexPair(std::size_t)>([&a, &b](std::size_t i) { return ComplexPair(a[i], b[i]); }));
}

std::vector<float> mapPairs(const std::vector<ComplexPair>& pairs,
                            std::function<float(std::complex<float>, std::complex<float>)> f)
{
    std::vector<float> result;
    for (const auto& pair : pairs)
        result.push_back(f(pair.first, pair.second));
    return result;
}

std::vector<int> removeAll(std::vector<int>& v, int value)
{
    // Keeps the order of the remaining entries, so {5, 2, 5} without 5 leaves {2}.
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
    return v;
}
