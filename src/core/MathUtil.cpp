/*
 * Draws random numbers from one shared generator state and offers small range, easing and segment
 * helpers. The random functions all go through Rand, and so do Ogre's own draws, so each draw
 * shifts the results of those after it. A bad argument is reported through the assert macros,
 * which do not stop the game, and the function then returns a fallback value.
 */
#include "core/MathUtil.h"

#include <OgreMath.h>

#include <cmath>

#include "core/LogSystem.h"

namespace
{
// The generator's state; seeded with 1, like the runtime's rand() at start.
uint32_t g_randomState = 1;

// Ogre's Math::UnitRandom and Math::RangeRandom (and with them ParticleFX)
// draw from the same generator as the game.
class OgreRandomSource : public Ogre::Math::RandomValueProvider
{
public:
    Ogre::Real getRandomUnit() override { return MathUtil::RandomUnit(); }
};

// The flag exists only so that its initialiser installs the provider during static initialisation.
[[maybe_unused]] const bool g_ogreRandomSourceInstalled = [] {
    // Never freed: Ogre may still draw while static objects are destroyed.
    Ogre::Math::SetRandomValueProvider(new OgreRandomSource());
    return true;
}();
}

namespace MathUtil
{
int Rand()
{
    // Unsigned arithmetic wraps as the generator needs. From seed 1 the state becomes 2745024, and
    // its upper bits give 41.
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7fff);
}

void SeedRandom(unsigned seed)
{
    g_randomState = seed;
}

void ResetRandomSeed()
{
    SeedRandom(1);
}

int RandomInt(int lo, int hi)
{
    if (lo > hi)
        GAME_ASSERT_FAIL();
    // Equal bounds return without a draw, leaving the sequence where it was.
    if (lo >= hi)
        return lo;
    return lo + Rand() % (hi - lo + 1);
}

int RandomOneTo(int n)
{
    GAME_ASSERT(n >= 1);
    return n >= 1 ? Rand() % n + 1 : 1;
}

float Random01()
{
    // The 1001 steps make both 0 and 1 reachable; a draw of 41 gives 0.041.
    return static_cast<float>(Rand() % 1001) / 1000.0f;
}

float RandomUnit()
{
    return static_cast<float>(Rand()) / kRandMax;
}

bool RandomBool()
{
    return (Rand() & 1) != 0;
}

float RangeRandom(float lo, float hi)
{
    return lo + (hi - lo) * RandomUnit();
}

Ogre::Vector3 RandomDirection()
{
    Ogre::Vector3 v;
    do
    {
        // Separate statements fix the draw order, which constructor arguments would leave open.
        const float x = RangeRandom(-1.0f, 1.0f);
        const float y = RangeRandom(-1.0f, 1.0f);
        const float z = RangeRandom(-1.0f, 1.0f);
        v = Ogre::Vector3(x, y, z);
    } while (v == Ogre::Vector3::ZERO);
    return v.normalisedCopy();
}

int RandomIndexChecked(int n)
{
    if (n < 0)
        GAME_ASSERT_FAIL();
    return n > 0 ? Rand() % n : 0;
}

unsigned RandomIndex(unsigned n)
{
    return n != 0 ? static_cast<unsigned>(Rand()) % n : 0;
}

float RandomFloat(float lo, float hi)
{
    if (hi < lo)
        GAME_ASSERT_FAIL();
    if (hi <= lo)
        return lo;
    return lo + (hi - lo) * RandomUnit();
}

float Clamp(float value, float lo, float hi)
{
    const float m = value > hi ? hi : value;  // a NaN value passes through
    // If the bounds are crossed, lo wins.
    return lo > m ? lo : m;
}

int ClampIndex(unsigned count, int index)
{
    if (count == 0)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const int m = std::min(static_cast<int>(count) - 1, index);
    return m < 0 ? 0 : m;
}

float SineEaseInOut(float x)
{
    if (x < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    if (x > 1.0f)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, flat at both ends.
    return static_cast<float>((std::sin((x + 1.5) * Ogre::Math::PI) + 1.0) * 0.5);
}

Ogre::Vector3 ClosestPointOnSegment(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& p)
{
    const Ogre::Vector3 d = b - a;
    const float lengthSquared = d.squaredLength();
    // Avoids dividing by almost zero when the ends nearly meet.
    if (lengthSquared < 0.00001f)
        return a;
    const float t = Clamp((p - a).dotProduct(d) / lengthSquared, 0.0f, 1.0f);
    return a + d * t;
}

float SquaredDistanceToSegment(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& p)
{
    return (ClosestPointOnSegment(a, b, p) - p).squaredLength();
}
}

std::string GetVersionString()
{
    return "1.0.5";
}
