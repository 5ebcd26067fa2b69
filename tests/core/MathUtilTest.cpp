// Random numbers, clamping, easing and segment geometry.
#include <gtest/gtest.h>

#include <OgreMath.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/LogSystem.h"
#include "core/MathUtil.h"

namespace
{
// A LogSystem that counts the assertions the helpers report.
class AssertCounter
{
public:
    // The log has to exist before a helper can report an assertion to it. The reseed starts each
    // test that builds this fixture at the same place in the sequence, with 41 as the first raw
    // value, whatever ran before.
    AssertCounter()
    {
        LogSystem::Create();
        MathUtil::ResetRandomSeed();
    }
    ~AssertCounter() { LogSystem::Destroy(); }
    // The destructor ends the one global LogSystem, so a copy would end it a second time.
    AssertCounter(const AssertCounter&) = delete;
    AssertCounter& operator=(const AssertCounter&) = delete;

    // The total adds up over the fixture's life and reading it does not clear it, so a test with
    // two bad calls expects 1 after the first and 2 after the second.
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
};

// The generator's next raw value, drawn from a copy of the sequence so that
// the real one is not disturbed: reseed, skip, draw.
std::vector<int> FirstDraws(int count)
{
    MathUtil::ResetRandomSeed();
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(MathUtil::Rand());
    // Leaves the generator at its start, so after FirstDraws(1) the next Rand() equals element 0
    // of the result. A caller that was partway through the sequence loses its place.
    MathUtil::ResetRandomSeed();
    return draws;
}
}

TEST(MathUtil, TheGeneratorIsTheFifteenBitLcgSeededWithOne)
{
    AssertCounter fixture;
    // The runtime rand() sequence from seed 1 (multiplier 214013, increment
    // 2531011, bits 16 to 30).
    EXPECT_EQ(FirstDraws(10), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
    // Each extreme starts at the opposite end of the range so that draws can only move it
    // outwards. The seed is fixed, so the draws are the same on every run and reaching both ends
    // is not left to chance.
    int lowest = MathUtil::kRandMax;
    int highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const int value = MathUtil::Rand();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(MathUtil, ResetRandomSeedRepeatsASequence)
{
    AssertCounter fixture;
    // Uses a mix of helpers in one fixed order, so a helper that kept state outside the reseeded
    // generator would make the repeated run differ. Ints and bools become floats to fit one
    // vector.
    auto draw = [] {
        std::vector<float> values;
        values.push_back(static_cast<float>(MathUtil::RandomInt(1, 100)));
        values.push_back(MathUtil::Random01());
        values.push_back(MathUtil::RandomFloat(-5.0f, 5.0f));
        values.push_back(MathUtil::RandomBool() ? 1.0f : 0.0f);
        const Ogre::Vector3 v = MathUtil::RandomDirection();
        values.insert(values.end(), {v.x, v.y, v.z});
        values.push_back(static_cast<float>(MathUtil::RandomIndex(7)));
        return values;
    };
    MathUtil::ResetRandomSeed();
    const std::vector<float> first = draw();
    // Drawn without a reseed, so it continues where the first run stopped. The inequality below
    // shows that the equality is due to the reset and not to constant results.
    const std::vector<float> other = draw();
    MathUtil::ResetRandomSeed();
    const std::vector<float> again = draw();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    MathUtil::SeedRandom(99);
    const int seeded = MathUtil::Rand();
    MathUtil::SeedRandom(99);
    EXPECT_EQ(MathUtil::Rand(), seeded);
}

TEST(MathUtil, OgreDrawsFromTheSameGenerator)
{
    AssertCounter fixture;
    MathUtil::ResetRandomSeed();
    // The first raw value, 41, scaled from 0..32767 onto -1..1, which is about -0.9975.
    const float ours = -1.0f + 2.0f * (41.0f / 32767.0f);
    EXPECT_FLOAT_EQ(Ogre::Math::RangeRandom(-1.0f, 1.0f), ours);
    EXPECT_EQ(MathUtil::Rand(), 18467) << "Ogre's draw used up the first value";
}

TEST(MathUtil, RandomIntIncludesBothEnds)
{
    AssertCounter fixture;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int value = MathUtil::RandomInt(-2, 2);
        EXPECT_GE(value, -2);
        EXPECT_LE(value, 2);
        seen.insert(value);
    }
    // The five values are -2, -1, 0, 1 and 2; a range that left out its upper end would give four.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(fixture.Asserts(), 0);
}

TEST(MathUtil, RandomIntEdgeCases)
{
    AssertCounter fixture;
    // Holds the first raw value, 41, and leaves the generator ready to give it again. If
    // RandomInt(5, 5) used up a draw, the Rand() after it would return 18467 instead.
    const std::vector<int> next = FirstDraws(1);
    EXPECT_EQ(MathUtil::RandomInt(5, 5), 5);
    EXPECT_EQ(fixture.Asserts(), 0);
    EXPECT_EQ(MathUtil::Rand(), next[0]) << "(5, 5) draws nothing";

    // The Rand() above took the first value, so the sequence is rewound before the next case.
    MathUtil::ResetRandomSeed();
    EXPECT_EQ(MathUtil::RandomInt(7, 3), 7);
    EXPECT_EQ(fixture.Asserts(), 1);
    EXPECT_EQ(MathUtil::Rand(), next[0]) << "(7, 3) draws nothing";

    MathUtil::ResetRandomSeed();
    // Both ends count, so the range holds 20 - 10 + 1 = 11 values; 41 % 11 is 8 and the result is
    // 18.
    EXPECT_EQ(MathUtil::RandomInt(10, 20), 10 + 41 % 11);
}

TEST(MathUtil, RandomOneToRunsFromOneToN)
{
    AssertCounter fixture;
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(MathUtil::RandomOneTo(4));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(MathUtil::RandomOneTo(1), 1);
    EXPECT_EQ(fixture.Asserts(), 0);
    EXPECT_EQ(MathUtil::RandomOneTo(0), 1) << "no division by zero";
    EXPECT_EQ(fixture.Asserts(), 1);
}

TEST(MathUtil, Random01GivesMultiplesOfAThousandthOneIncluded)
{
    AssertCounter fixture;
    std::set<int> thousandths;
    for (int i = 0; i < 200000; ++i)
    {
        const float value = MathUtil::Random01();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        // A float cannot hold most thousandths exactly, so the value is scaled up and compared
        // with its nearest whole number within a tolerance. Rounding then gives an integer key
        // that the set can count.
        const float scaled = value * 1000.0f;
        ASSERT_NEAR(scaled, std::round(scaled), 1e-3f) << value;
        thousandths.insert(static_cast<int>(std::lround(scaled)));
    }
    // Steps 0 to 1000 with both ends make 1001 distinct values, so every step has to turn up in
    // the loop.
    EXPECT_EQ(thousandths.size(), 1001u);
    EXPECT_EQ(*thousandths.begin(), 0);
    EXPECT_EQ(*thousandths.rbegin(), 1000);
}

TEST(MathUtil, RandomUnitAndBool)
{
    AssertCounter fixture;
    MathUtil::ResetRandomSeed();
    // This takes the first raw value, so the two RandomBool() calls below take the second and
    // third, 18467 and 6334, and return their lowest bit.
    EXPECT_FLOAT_EQ(MathUtil::RandomUnit(), 41.0f / 32767.0f);
    EXPECT_EQ(MathUtil::RandomBool(), true) << "18467 is odd";
    EXPECT_EQ(MathUtil::RandomBool(), false) << "6334 is even";
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200000; ++i)
    {
        const float value = MathUtil::RandomUnit();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Exact comparison works here because raw 0 gives 0 / 32767 and raw 32767 gives 32767 / 32767,
    // both exact in a float.
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

TEST(MathUtil, RandomDirectionIsAUnitVector)
{
    AssertCounter fixture;
    for (int i = 0; i < 1000; ++i)
    {
        const Ogre::Vector3 v = MathUtil::RandomDirection();
        EXPECT_NEAR(v.length(), 1.0f, 1e-5f);
    }
    // The draws are -1 + 2 rand / 32767, normalised.
    MathUtil::ResetRandomSeed();
    // Raw values 41, 18467 and 6334 go to x, y and z in that order, giving about (-0.997, 0.127,
    // -0.613) before normalising. Drawing the components in another order would fail the checks
    // below.
    const Ogre::Vector3 expected =
        Ogre::Vector3(-1 + 2 * 41 / 32767.0f, -1 + 2 * 18467 / 32767.0f, -1 + 2 * 6334 / 32767.0f).normalisedCopy();
    const Ogre::Vector3 v = MathUtil::RandomDirection();
    EXPECT_NEAR(v.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.z, expected.z, 1e-5f);
}

TEST(MathUtil, RandomIndexes)
{
    AssertCounter fixture;
    for (int i = 0; i < 500; ++i)
    {
        EXPECT_LT(MathUtil::RandomIndex(3), 3u);
        const int checked = MathUtil::RandomIndexChecked(3);
        EXPECT_GE(checked, 0);
        EXPECT_LT(checked, 3);
    }
    // Zero is the size of an empty list, and both versions answer 0 for it. That 0 is not a valid
    // index, so a caller must check for an empty list before using it. Only the negative size
    // below is reported.
    EXPECT_EQ(MathUtil::RandomIndex(0), 0u);
    EXPECT_EQ(MathUtil::RandomIndexChecked(0), 0);
    EXPECT_EQ(fixture.Asserts(), 0) << "an empty range is no error";
    EXPECT_EQ(MathUtil::RandomIndexChecked(-1), 0);
    EXPECT_EQ(fixture.Asserts(), 1);
}

TEST(MathUtil, RandomFloatEdgeCases)
{
    AssertCounter fixture;
    const std::vector<int> next = FirstDraws(1);
    EXPECT_EQ(MathUtil::RandomFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(fixture.Asserts(), 0);
    EXPECT_EQ(MathUtil::Rand(), next[0]) << "(2, 2) draws nothing";

    // Reversed bounds give back the first argument and count one assertion, as RandomInt(7, 3)
    // does.
    EXPECT_EQ(MathUtil::RandomFloat(3.0f, 1.0f), 3.0f);
    EXPECT_EQ(fixture.Asserts(), 1);

    MathUtil::ResetRandomSeed();
    // Raw 41 lies 41 / 32767 of the way along a span of 10, so the result is about 10.0125.
    EXPECT_FLOAT_EQ(MathUtil::RandomFloat(10.0f, 20.0f), 10.0f + 10.0f * 41.0f / 32767.0f);
    for (int i = 0; i < 1000; ++i)
    {
        const float value = MathUtil::RandomFloat(-1.0f, 1.0f);
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST(MathUtil, Clamp)
{
    AssertCounter fixture;
    EXPECT_EQ(MathUtil::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathUtil::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MathUtil::Clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(MathUtil::Clamp(0.5f, 2.0f, 1.0f), 2.0f) << "with lo above hi the result is lo";
    // Tells the order of the limits apart: capping 5 at hi gives 1, then raising it to lo gives 2.
    // Code that tested lo first and returned hi otherwise would pass the line above but answer 1
    // here.
    EXPECT_EQ(MathUtil::Clamp(5.0f, 2.0f, 1.0f), 2.0f);
    EXPECT_TRUE(std::isnan(MathUtil::Clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)))
        << "a NaN passes through";
    EXPECT_EQ(fixture.Asserts(), 0);
}

TEST(MathUtil, ClampIndex)
{
    AssertCounter fixture;
    // The count comes first and the index second: four entries have indexes 0 to 3, so 9 becomes
    // 3.
    EXPECT_EQ(MathUtil::ClampIndex(4, 9), 3);
    EXPECT_EQ(MathUtil::ClampIndex(4, -2), 0);
    EXPECT_EQ(MathUtil::ClampIndex(4, 2), 2);
    EXPECT_EQ(MathUtil::ClampIndex(1, 0), 0);
    EXPECT_EQ(fixture.Asserts(), 0);
    // With no entries there is no index to clamp to, so the call reports an assertion and falls
    // back to 0.
    EXPECT_EQ(MathUtil::ClampIndex(0, 3), 0);
    EXPECT_EQ(fixture.Asserts(), 1);
}

TEST(MathUtil, SineEaseInOut)
{
    AssertCounter fixture;
    EXPECT_NEAR(MathUtil::SineEaseInOut(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(MathUtil::SineEaseInOut(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(MathUtil::SineEaseInOut(1.0f), 1.0f, 1e-6f);
    // The curve is half of sine plus one, with the angle running from 1.5 pi at 0 to 2.5 pi at 1.
    // A quarter of the way the angle is 1.75 pi and the result about 0.146, below the 0.25 of a
    // straight line.
    EXPECT_NEAR(MathUtil::SineEaseInOut(0.25f), (std::sin(1.75 * M_PI) + 1) * 0.5, 1e-6);
    EXPECT_LT(MathUtil::SineEaseInOut(0.01f), 0.001f) << "flat at the start";
    EXPECT_GT(MathUtil::SineEaseInOut(0.99f), 0.999f) << "flat at the end";
    EXPECT_EQ(fixture.Asserts(), 0);

    // Input outside 0..1 is reported and answered with the nearer end value; the sine itself would
    // turn back down past 1.
    EXPECT_EQ(MathUtil::SineEaseInOut(1.2f), 1.0f);
    EXPECT_EQ(fixture.Asserts(), 1);
    EXPECT_EQ(MathUtil::SineEaseInOut(-0.1f), 0.0f);
    EXPECT_EQ(fixture.Asserts(), 2);
}

TEST(MathUtil, Segments)
{
    AssertCounter fixture;
    const Ogre::Vector3 a(0, 0, 0);
    const Ogre::Vector3 b(10, 0, 0);
    // The point projects onto the middle of the segment, 5 of 10 units along, and the 3 units left
    // over give a squared distance of 9.
    EXPECT_EQ(MathUtil::ClosestPointOnSegment(a, b, Ogre::Vector3(5, 3, 0)), Ogre::Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(MathUtil::SquaredDistanceToSegment(a, b, Ogre::Vector3(5, 3, 0)), 9.0f);

    // Beyond b the point projects onto b; before a onto a.
    EXPECT_EQ(MathUtil::ClosestPointOnSegment(a, b, Ogre::Vector3(15, 3, 0)), b);
    // Measured to the end point b and not to the infinite line: 5 squared plus 3 squared is 34,
    // where the line would give 9.
    EXPECT_FLOAT_EQ(MathUtil::SquaredDistanceToSegment(a, b, Ogre::Vector3(15, 3, 0)), 34.0f);
    EXPECT_EQ(MathUtil::ClosestPointOnSegment(a, b, Ogre::Vector3(-4, 0, 3)), a);
    EXPECT_FLOAT_EQ(MathUtil::SquaredDistanceToSegment(a, b, Ogre::Vector3(-4, 0, 3)), 25.0f);
}

TEST(MathUtil, ADegenerateSegmentIsItsFirstPoint)
{
    AssertCounter fixture;
    const Ogre::Vector3 a(1, 1, 1);
    EXPECT_EQ(MathUtil::ClosestPointOnSegment(a, a, Ogre::Vector3(4, 5, 1)), a);
    // The offset from a is (3, 4, 0), so the squared distance is 9 + 16 = 25. With zero length
    // there is nothing to project onto, and dividing by the squared length would be a division by
    // zero.
    EXPECT_FLOAT_EQ(MathUtil::SquaredDistanceToSegment(a, a, Ogre::Vector3(4, 5, 1)), 25.0f);
    // Ends closer than sqrt(0.00001) also count as one point.
    const Ogre::Vector3 b(1.001f, 1, 1);
    // The ends are 0.001 apart, a squared length of about 0.000001. The point lies beyond b, so
    // ordinary projection would answer b; getting a shows that the short-segment rule applied.
    EXPECT_EQ(MathUtil::ClosestPointOnSegment(a, b, Ogre::Vector3(5, 1, 1)), a);
}
