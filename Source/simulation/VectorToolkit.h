#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Small value-in, value-out operations the rest of the program is written with. Every operation
// visits its input from the first element to the last and keeps nothing between calls.

using ComplexPair = std::pair<std::complex<float>, std::complex<float>>;

// 0, 1, ..., n - 1.
std::vector<std::size_t> indexRange(std::size_t n);

// The result is allocated once at its final length before f is first called, so U must be
// default-constructible and copy-assignable. f is called exactly once per element, in order.
template <typename T, typename U>
std::vector<U> mapVector(const std::vector<T>& v, std::function<U(T)> f)
{
    std::vector<U> result(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        result[i] = f(v[i]);
    return result;
}

// Lets a call site hand over a lambda directly; it is wrapped into the std::function above.
template <typename T, typename F,
          typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
std::vector<U> mapVector(const std::vector<T>& v, F f)
{
    return mapVector<T, U>(v, std::function<U(T)>(std::move(f)));
}

// The wave table's grid size: a shape is always sampled at exactly this many points.
constexpr std::size_t shapeGridSize = 128;

// f(0), f(1), ..., f(127), each called once, in that order.
template <typename T>
std::vector<T> sampleShape(std::function<T(std::size_t)> f)
{
    return mapVector<std::size_t, T>(indexRange(shapeGridSize),
                                     std::function<T(std::size_t)>([f](std::size_t i) { return f(i); }));
}

template <typename F, typename T = std::decay_t<std::invoke_result_t<F&, std::size_t>>>
std::vector<T> sampleShape(F f)
{
    return sampleShape<T>(std::function<T(std::size_t)>(std::move(f)));
}

// Pairs a[i] with b[i]. Throws std::runtime_error("Pairing error: list sizes differ") when the
// lengths differ.
std::vector<ComplexPair> zipVectors(std::vector<std::complex<float>> a, std::vector<std::complex<float>> b);

// f(first, second) for every pair, in order.
std::vector<float> mapPairs(const std::vector<ComplexPair>& pairs,
                            std::function<float(std::complex<float>, std::complex<float>)> f);

// Removes every element equal to value from v (in place) and returns a copy of the edited v.
std::vector<int> removeAll(std::vector<int>& v, int value);

// Appends value to v (in place) and returns a copy of the edited v. T comes from v alone, so a
// value that converts to the element type (a pointer to non-const, say) is accepted.
template <typename T>
std::vector<T> appendValue(std::vector<T>& v, typename std::vector<T>::value_type value)
{
    v.push_back(std::move(value));
    return v;
}

template <typename T>
void forEachElement(const std::vector<T>& v, std::function<void(T)> f)
{
    for (const auto& element : v)
        f(element);
}

template <typename T, typename F,
          typename = std::enable_if_t<std::is_invocable_v<F&, const T&>>>
void forEachElement(const std::vector<T>& v, F f)
{
    forEachElement<T>(v, std::function<void(T)>(std::move(f)));
}

// The elements of a, then those of b.
template <typename T>
std::vector<T> concatVectors(const std::vector<T>& a, const std::vector<T>& b)
{
    std::vector<T> result;
    result.reserve(a.size() + b.size());
    result.insert(result.end(), a.begin(), a.end());
    result.insert(result.end(), b.begin(), b.end());
    return result;
}

// Returns its argument unchanged; mapping a wave through it makes an element-by-element copy.
inline const std::function<std::complex<float>(std::complex<float>)> identityTransform =
    [](std::complex<float> z) { return z; };
