/*
 * Tests the generic vector helpers: each keeps element order, calls its function once per element
 * in order, and leaves const inputs alone, while removeAll and appendValue edit their argument and
 * return the edited vector. Empty std::function objects are only invoked when there is an element
 * to apply them to, and zipVectors throws a runtime_error on unequal lengths.
 */
#include "VectorToolkit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Complex = std::complex<float>;

TEST(VectorToolkit, IndexRangeCountsUpFromZero)
{
    EXPECT_TRUE(indexRange(0).empty());
    EXPECT_EQ(indexRange(3), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(VectorToolkit, SampleShapeCallsEveryGridIndexOnceInOrder)
{
    std::vector<std::size_t> calls;
    // sampleShape evaluates its function on 128 grid indices, 0 to 127, each exactly once and in
    // order.
    const auto values = sampleShape(std::function<float(std::size_t)>([&calls](std::size_t i) {
        calls.push_back(i);
        return static_cast<float>(i) * 0.5f;
    }));

    ASSERT_EQ(values.size(), 128u);
    EXPECT_EQ(calls, indexRange(128));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], static_cast<float>(i) * 0.5f);
}

TEST(VectorToolkit, MapVectorKeepsOrderAndLeavesInputAlone)
{
    const std::vector<std::size_t> input{0, 1, 2};
    std::vector<std::size_t> calls;
    // Each string's length is its index plus one, so a misordered result shows as wrong lengths.
    const auto result = mapVector(input, std::function<std::string(std::size_t)>([&calls](std::size_t i) {
        calls.push_back(i);
        return std::string(i + 1, 'x');
    }));

    EXPECT_EQ(calls, input);
    EXPECT_EQ(result, (std::vector<std::string>{"x", "xx", "xxx"}));
    EXPECT_EQ(input, (std::vector<std::size_t>{0, 1, 2}));

    // A lambda is accepted directly as well.
    EXPECT_EQ(mapVector(input, [](std::size_t i) { return static_cast<int>(i) * 2; }),
              (std::vector<int>{0, 2, 4}));
}

TEST(VectorToolkit, EmptyFunctionObjectsAreCalledOnlyWhenThereIsAnElement)
{
    // A default-constructed std::function is empty and throws std::bad_function_call when called,
    // so the empty-input checks prove that no call happens.
    const std::function<float(Complex)> none;
    EXPECT_TRUE(mapVector(std::vector<Complex>{}, none).empty());
    EXPECT_THROW(mapVector(std::vector<Complex>{Complex(1.0f, 0.0f)}, none), std::bad_function_call);

    const std::function<void(int)> noAction;
    EXPECT_NO_THROW(forEachElement(std::vector<int>{}, noAction));
    EXPECT_THROW(forEachElement(std::vector<int>{1}, noAction), std::bad_function_call);

    const std::function<float(Complex, Complex)> noPairFunction;
    EXPECT_TRUE(mapPairs({}, noPairFunction).empty());
}

TEST(VectorToolkit, ZipVectorsPairsByPositionAndRejectsUnequalLengths)
{
    EXPECT_TRUE(zipVectors({}, {}).empty());

    const auto pairs = zipVectors({Complex(1, 2), Complex(3, 4)}, {Complex(5, 6), Complex(7, 8)});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], ComplexPair(Complex(1, 2), Complex(5, 6)));
    EXPECT_EQ(pairs[1], ComplexPair(Complex(3, 4), Complex(7, 8)));

    // try/catch instead of EXPECT_THROW so the message text is checked as well.
    try
    {
        zipVectors(std::vector<Complex>(128), {});
        FAIL() << "unequal lengths must throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Pairing error: list sizes differ");
    }
}

TEST(VectorToolkit, MapPairsPassesFirstMemberFirst)
{
    // Worked: 10 - 3 = 7 and 1 - 4 = -3; swapped arguments would give -7 and 3.
    const std::vector<ComplexPair> pairs{{Complex(10, 0), Complex(3, 0)}, {Complex(1, 0), Complex(4, 0)}};
    const auto differences = mapPairs(pairs, [](Complex a, Complex b) { return a.real() - b.real(); });
    EXPECT_EQ(differences, (std::vector<float>{7.0f, -3.0f}));
}

TEST(VectorToolkit, RemoveAllAndAppendValueEditInPlaceAndReturnTheEdit)
{
    // Every 60 goes, not only the first; the value 64 below is absent and leaves the vector
    // unchanged.
    std::vector<int> keys{60, 60, 62, 60};
    const auto returned = removeAll(keys, 60);
    EXPECT_EQ(keys, (std::vector<int>{62}));
    EXPECT_EQ(returned, keys);

    const auto unchanged = removeAll(keys, 64);
    EXPECT_EQ(keys, (std::vector<int>{62}));
    EXPECT_EQ(unchanged, keys);

    std::vector<int> empty;
    EXPECT_EQ(appendValue(empty, 61), (std::vector<int>{61}));
    EXPECT_EQ(empty, (std::vector<int>{61}));

    // Pointer elements are appended as addresses; the vector ends up holding the addresses of a
    // and b.
    int a = 0;
    int b = 0;
    std::vector<int*> pointers{&a};
    appendValue(pointers, &b);
    EXPECT_EQ(pointers, (std::vector<int*>{&a, &b}));
}

TEST(VectorToolkit, ConcatVectorsAndForEachElement)
{
    int x = 0;
    const std::vector<int*> one{&x};
    const std::vector<int*> none;
    // Both operands stay as they were; only the returned vector holds the concatenation.
    EXPECT_EQ(concatVectors(one, none), one);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(concatVectors(std::vector<int>{1, 2}, std::vector<int>{3}), (std::vector<int>{1, 2, 3}));

    std::vector<int> seen;
    forEachElement(std::vector<int>{4, 5, 6}, [&seen](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6}));
}

TEST(VectorToolkit, IdentityTransformCopiesAWave)
{
    const std::vector<Complex> wave{Complex(1.5f, -2.0f), Complex(-0.0f, 3.25f)};
    const auto copy = mapVector(wave, identityTransform);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy, wave);
    // -0.0 compares equal to 0.0, so signbit is what shows the copy kept the sign.
    EXPECT_TRUE(std::signbit(copy[1].real()));
    // Explicit template arguments must give the same copy as deduction does.
    EXPECT_EQ((mapVector<Complex, Complex>(wave, identityTransform)), wave);
}
