/*
 * Checks generateShape, which turns one of seven shape indices plus a shift and a scale into a
 * 128-entry table whose imaginary parts are all zero. Golden rows fix the real part at indices 0,
 * 32, 64, 96 and 127 for chosen settings, each cell with its own tolerance. Narrower tests pin
 * what the rows cannot reach: clipped windows, the rescaling that makes a window's far end reach
 * ±1, the sawtooth's single-precision exponent, out-of-range indices, the Barrier's singular
 * shift, and a sweep keeping every table finite and in range.
 */
#include "WaveShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

namespace
{
// Unscoped so each name converts to the std::size_t index generateShape takes, 0 to 6 in this
// order.
enum Shape : std::size_t
{
    gaussian,
    sine,
    cosine,
    parabola,
    barrier,
    sawtooth,
    square
};

// An expected value with its absolute tolerance: most reference values carry 7 significant
// digits, some only two or three, and the Barrier rows near the divisor 0.01 are approximate.
struct Expected
{
    double value;
    double tolerance;
};

Expected near(double v)
{
    // Relative tolerance of 2e-6, close to single-precision resolution; near(0) would demand an
    // exact match.
    return {v, 2e-6 * std::fabs(v)};
}

// Relative tolerance for reference values known to fewer digits, such as 2e-2 for a value given as
// 4.4e-8.
Expected digits(double v, double relative)
{
    return {v, relative * std::fabs(v)};
}

Expected about(double v)
{
    return {v, 0.01};
}

// A tolerance of zero makes EXPECT_NEAR require exactly 0.0.
const Expected zero{0.0, 0.0};

struct GoldenRow
{
    Shape shape;
    float shift;
    float scale;
    // Expected real parts at grid indices 0, 32, 64, 96 and 127.
    Expected at0, at32, at64, at96, at127;
};

const GoldenRow goldenRows[] = {
    // Shift 0, scale 0.
    {gaussian, 0.0f, 0.0f, zero, near(0.0004776552), near(1), near(0.0004776552), digits(8.23e-14, 1e-3)},
    {sine, 0.0f, 0.0f, digits(-8.7e-8, 1e-2), near(1), zero, near(-1), near(-0.04906749)},
    {cosine, 0.0f, 0.0f, near(1), digits(4.4e-8, 2e-2), near(-1), digits(4.4e-8, 2e-2), near(0.9987954)},
    {parabola, 0.0f, 0.0f, near(1), near(0.25), zero, near(0.25), near(0.9689941)},
    {barrier, 0.0f, 0.0f, zero, zero, near(99), zero, zero},
    {sawtooth, 0.0f, 0.0f, near(1), near(0.5), zero, near(-0.5), near(-0.984375)},
    {square, 0.0f, 0.0f, near(1), near(1), near(1), near(-1), near(-1)},
    // Other settings.
    {gaussian, 0.0f, 1.0f, zero, near(0.6580217), near(1), near(0.6580217), near(0.01913303)},
    {gaussian, 1.0f, 0.0f, zero, digits(1.3e-30, 5e-2), near(5.205448e-14), near(0.0004776552), near(0.9925604)},
    {sine, 0.0f, 0.5f, near(1), near(0.6032283), zero, near(-0.6032283), near(-0.992345)},
    {cosine, 0.0f, 0.5f, near(1), near(-0.4532154), near(-1), near(-0.4532154), near(0.945231)},
    {parabola, 0.0f, 1.0f, near(1), near(3.132583e-9), zero, near(3.132583e-9), near(0.6408941)},
    {parabola, 0.5f, 0.0f, near(1), near(0.4444444), near(0.1111111), zero, near(0.1042752)},
    {barrier, 0.5f, 1.0f, near(0.9), near(0.4), near(99), zero, near(0.09384766)},
    {barrier, -0.33f, 1.0f, about(44.89), about(2.89), near(99), about(68.89), about(172.76)},
    {sawtooth, 0.5f, 0.0f, near(1.5), near(1), near(0.5), zero, near(-0.484375)},
    {sawtooth, -0.5f, 0.0f, near(0.5), zero, near(-0.5), near(1), near(0.5156249)},
    {sawtooth, 1.0f, 1.0f, near(65536.09), near(656.8414), near(1), near(1.525877e-5), digits(1.3e-29, 5e-2)},
};
} // namespace

TEST(WaveShapes, GoldenValues)
{
    for (const auto& row : goldenRows)
    {
        const auto table = generateShape(row.shape, row.shift, row.scale);
        // ASSERT rather than EXPECT: indexing a shorter table would read out of bounds.
        ASSERT_EQ(table.size(), 128u);
        const std::pair<std::size_t, Expected> cells[] = {
            {0, row.at0}, {32, row.at32}, {64, row.at64}, {96, row.at96}, {127, row.at127}};
        for (const auto& [index, expected] : cells)
        {
            EXPECT_NEAR(table[index].real(), expected.value, expected.tolerance)
                << "shape " << row.shape << " shift " << row.shift << " scale " << row.scale << " i " << index;
        }
        for (const auto& z : table)
            EXPECT_EQ(z.imag(), 0.0f);
    }
}

// At shift -0.5 the ramp falls to -0.984375 at index 95 and restarts at 1.0 at index 96, pinning
// the exact index of the jump.
TEST(WaveShapes, SawtoothJumpsAfterIndex95AtShiftMinusHalf)
{
    const auto table = generateShape(sawtooth, -0.5f, 0.0f);
    EXPECT_NEAR(table[95].real(), -0.984375, 2e-6);
    EXPECT_NEAR(table[96].real(), 1.0, 2e-6);
}

TEST(WaveShapes, NarrowWindowAtScaleMinusOne)
{
    // At scale -1 only indices 55 to 73 around the centre 64 are nonzero; within them sine is odd
    // about 64, cosine even (55 and 73 match), and the square is +1 up to 64 inclusive and -1
    // after.
    const auto sineTable = generateShape(sine, 0.0f, -1.0f);
    const auto cosineTable = generateShape(cosine, 0.0f, -1.0f);
    const auto squareTable = generateShape(square, 0.0f, -1.0f);

    EXPECT_NEAR(sineTable[56].real(), 0.3826833, 2e-6);
    EXPECT_EQ(sineTable[64].real(), 0.0f);
    EXPECT_NEAR(sineTable[72].real(), -0.3826833, 2e-6);
    EXPECT_NEAR(cosineTable[55].real(), 0.9987954, 2e-6);
    EXPECT_NEAR(cosineTable[73].real(), 0.9987954, 2e-6);
    EXPECT_NEAR(cosineTable[64].real(), -1.0, 2e-6);

    for (std::size_t i = 0; i < 128; ++i)
    {
        const bool inside = i >= 55 && i <= 73;
        if (!inside)
        {
            EXPECT_EQ(sineTable[i].real(), 0.0f) << i;
            EXPECT_EQ(cosineTable[i].real(), 0.0f) << i;
            EXPECT_EQ(squareTable[i].real(), 0.0f) << i;
        }
        else
        {
            EXPECT_EQ(squareTable[i].real(), i <= 64 ? 1.0f : -1.0f) << i;
        }
    }
}

TEST(WaveShapes, SquareWindowFollowsShift)
{
    const auto table = generateShape(square, 0.5f, 0.0f);
    for (std::size_t i = 0; i < 128; ++i)
    {
        // Shift 0.5 moves the square's window start to index 32; the sign flips after index 96.
        const float expected = i < 32 ? 0.0f : (i <= 96 ? 1.0f : -1.0f);
        EXPECT_EQ(table[i].real(), expected) << i;
    }
}

TEST(WaveShapes, RescalingThresholds)
{
    // When rescaled, the end of the interval farther out in the curve reaches exactly +-1; index 0
    // is that end for these symmetric or right-shifted cases.
    struct Case
    {
        Shape shape;
        float shift;
        float scale;
        double valueAt0;
        double tolerance;
    };
    // Rows come in pairs just above and just below a scale threshold: above it index 0 is rescaled
    // to exactly 1, below it the unscaled formula value remains, or 0 when index 0 falls outside
    // the window.
    const Case cases[] = {
        {sine, 0.0f, 0.36f, 1.0, 2e-6},
        {sine, 0.0f, 0.35f, std::sin(pi * 0.5060759), 2e-6},
        {sine, 1.0f, 0.72f, 1.0, 2e-6},
        {sine, 1.0f, 0.71f, std::sin(2 * pi * std::pow(7.0, -0.71)), 2e-6},
        {cosine, 0.0f, 0.0f, 1.0, 2e-6},
        {cosine, 0.0f, 0.01f, 1.0, 2e-6},
        {cosine, 1.0f, 0.36f, 1.0, 2e-6},
        {cosine, 1.0f, 0.35f, 0.0, 0.0}, // index 0 lies outside the unscaled window
    };
    for (const auto& c : cases)
        EXPECT_NEAR(generateShape(c.shape, c.shift, c.scale)[0].real(), c.valueAt0, c.tolerance)
            << "shape " << c.shape << " shift " << c.shift << " scale " << c.scale;
}

TEST(WaveShapes, RescalingThresholdsAtShiftMinusOne)
{
    // At shift -1 the centre sits at x = 0 and the far end of the interval, x = 1, is no grid
    // point: compare the last entry with the formula evaluated in double precision.
    const double x127 = 127.0 / 128.0;
    const auto sineAt127 = [&](double scale, bool rescaled) {
        // 7^-scale acts as the frequency factor; dividing by |sin(2πw)| makes the value at x = 1
        // reach ±1.
        const double w = std::pow(7.0, -scale);
        const double f = rescaled ? 1.0 / std::abs(std::sin(2 * pi * w)) : 1.0;
        return -std::sin(2 * pi * x127 * w) * f;
    };
    const auto rescaledCosineAt127 = [&](double scale) {
        const double w = std::pow(7.0, -scale);
        const double m = std::min(std::cos(2 * pi * w), 1.0);
        // t = 2/(1 - m) maps cos = 1 to -t - 1 + t = -1 and cos = m to t(1 - m) - 1 = 1, so the
        // window's range [m, 1] spans [-1, 1].
        const double t = 2.0 / (1.0 - m);
        return (-t * std::cos(2 * pi * x127 * w) - 1.0) + t;
    };

    // Scale 0.72 is just above the threshold and expects the rescaled value; 0.71 expects the raw
    // sine.
    EXPECT_NEAR(generateShape(sine, -1.0f, 0.72f)[127].real(), sineAt127(0.72, true), 2e-6);
    EXPECT_NEAR(generateShape(sine, -1.0f, 0.71f)[127].real(), sineAt127(0.71, false), 2e-6);
    EXPECT_NEAR(generateShape(cosine, -1.0f, 0.36f)[127].real(), rescaledCosineAt127(0.36), 1e-4);
    // Unscaled at 0.35, where the last grid point already lies outside the window.
    EXPECT_EQ(generateShape(cosine, -1.0f, 0.35f)[127].real(), 0.0f);
}

TEST(WaveShapes, SawtoothKeepsTheSinglePrecisionExponent)
{
    // The exponent at scale 0 is 1.0000001, not 1: the ramp's values sit one unit in the last
    // place away from the linear ones.
    EXPECT_EQ(generateShape(sawtooth, 0.0f, 0.0f)[32].real(), 0.49999997f);
    EXPECT_EQ(generateShape(sawtooth, 0.5f, 0.0f)[0].real(), 1.50000012f);
}

TEST(WaveShapes, IndexOutsideTheListGivesAnEmptyTable)
{
    // 7 is the first index past the list; static_cast<std::size_t>(-1) is the largest value, so
    // more than one past the end is checked.
    EXPECT_TRUE(generateShape(7, 0.0f, 0.0f).empty());
    EXPECT_TRUE(generateShape(static_cast<std::size_t>(-1), 0.0f, 0.0f).empty());
    // Every valid index still gives a full table with a nonzero shift and a negative scale.
    for (std::size_t shape = 0; shape < 7; ++shape)
        EXPECT_EQ(generateShape(shape, 0.3f, -0.2f).size(), 128u);
}

TEST(WaveShapes, BarrierAtTheSingularShiftIsOnlyTheSpike)
{
    const float singularShift = -1.0f / 3.0f;
    // -1/3 rounded to float, times 3, plus 1 must give exactly 0, so the test really lands on the
    // singular shift.
    ASSERT_EQ(singularShift * 3.0f + 1.0f, 0.0f);
    // The result must not depend on scale: only the spike of 99 at index 64, zero elsewhere.
    for (float scale : {-1.0f, 0.0f, 0.5f, 1.0f})
    {
        const auto table = generateShape(barrier, singularShift, scale);
        ASSERT_EQ(table.size(), 128u);
        for (std::size_t i = 0; i < 128; ++i)
            EXPECT_EQ(table[i], std::complex<float>(i == 64 ? 99.0f : 0.0f, 0.0f)) << i;
    }
}

// Every shape over a sweep of the parameter grid (steps of 0.04, plus the Barrier's closest shifts
// to its singular point) stays finite and inside its documented range.
TEST(WaveShapes, ValuesStayFiniteAndInRangeOverTheParameterGrid)
{
    std::vector<int> shiftSteps;
    // Steps from -100 to 100 in fours give 51 shifts; -33 and -34 bracket the singular shift -1/3,
    // and -67 and -66 sit around -2/3.
    for (int k = -100; k <= 100; k += 4)
        shiftSteps.push_back(k);
    shiftSteps.insert(shiftSteps.end(), {-33, -34, -67, -66});

    for (int shiftStep : shiftSteps)
    {
        for (int scaleStep = -100; scaleStep <= 100; scaleStep += 4)
        {
            // Shift and scale come from integer steps divided in double, so no float error piles
            // up as it would with repeated += 0.04.
            const auto shift = static_cast<float>(shiftStep / 100.0);
            const auto scale = static_cast<float>(scaleStep / 100.0);
            // 55 shifts × 51 scales × 7 shapes = 19,635 tables.
            for (std::size_t shape = 0; shape < 7; ++shape)
            {
                const auto table = generateShape(shape, shift, scale);
                ASSERT_EQ(table.size(), 128u);
                for (std::size_t i = 0; i < 128; ++i)
                {
                    const float v = table[i].real();
                    ASSERT_TRUE(std::isfinite(v)) << shape << " " << shift << " " << scale << " " << i;
                    ASSERT_EQ(table[i].imag(), 0.0f);
                    switch (shape)
                    {
                        case gaussian:
                        // Upper bounds carry a small slack for float rounding, e.g. 1.000001 for
                        // peaks at 1.
                        case parabola: ASSERT_TRUE(v >= 0.0f && v <= 1.000001f) << shape << " " << v; break;
                        case sine:
                        case cosine: ASSERT_LE(std::fabs(v), 1.00001f) << shape << " " << shift << " " << scale; break;
                        // The spike is exactly 99; elsewhere the golden row at shift -0.33 reaches
                        // about 172.76, under the 173.5 bound.
                        case barrier:
                            if (i == 64)
                                ASSERT_EQ(v, 99.0f);
                            else
                                ASSERT_LE(std::fabs(v), 173.5f);
                            break;
                        // 65536.1 admits the largest golden value, 65536.09 at shift 1 and scale
                        // 1.
                        case sawtooth: ASSERT_TRUE(v >= -1.00001f && v <= 65536.1f) << v; break;
                        // The square holds only 0 or ±1, so exact comparison is meaningful.
                        case square: ASSERT_TRUE(v == 0.0f || v == 1.0f || v == -1.0f) << v; break;
                        default: break;
                    }
                }
            }
        }
    }
}
