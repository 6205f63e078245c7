/*
 * Times three parts of the simulation on their own: sampling each of the seven wave shapes, the
 * 128-point fft in both directions, and one splitStep update in either domain. Every input is
 * built with generateShape before timing starts. The split-step case feeds each result back in as
 * the next input, so it times a running wave rather than one fixed table.
 */
#include "Fourier.h"
#include "SplitStep.h"
#include "WaveShapes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
const char* const shapeNames[] = {"Gaussian", "Sine", "Cosine", "Parabola", "Barrier", "Sawtooth", "Square"};

// Real parts of the Gaussian at shift 0.1 and scale 0.2, times 10, so the potential's 128 values
// lie between 0 and 10.
std::vector<float> benchPotential()
{
    const auto shape = generateShape(0, 0.1f, 0.2f);
    std::vector<float> potential(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        potential[i] = 10.0f * shape[i].real();
    return potential;
}
} // namespace

static void BM_generateShape(benchmark::State& state)
{
    const auto shape = static_cast<std::size_t>(state.range(0));
    // DenseRange(0, 6) below keeps range(0) within the seven names.
    state.SetLabel(shapeNames[shape]);
    for (auto _ : state)
        benchmark::DoNotOptimize(generateShape(shape, 0.25f, -0.3f));
}
BENCHMARK(BM_generateShape)->DenseRange(0, 6);

static void BM_fft128(benchmark::State& state)
{
    const auto wave = generateShape(0, 0.0f, 0.0f);
    // Arg 1 times the forward transform, Arg 0 the other direction.
    const bool forward = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fft(wave, forward));
}
BENCHMARK(BM_fft128)->Arg(1)->Arg(0);

static void BM_splitStep(benchmark::State& state)
{
    const bool transformed = state.range(0) != 0;
    const auto potential = benchPotential();
    auto table = generateShape(0, 0.0f, 0.0f);
    if (transformed)
        table = fft(table, true);
    state.SetLabel(transformed ? "transformed domain" : "position space");
    for (auto _ : state)
    {
        // The next step starts from this result; the time step stays 1/420.
        table = splitStep(table, transformed, potential, 1.0f / 420.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_splitStep)->Arg(0)->Arg(1);
