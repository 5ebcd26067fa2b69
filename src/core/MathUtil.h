#pragma once
#include <string>

#include <OgreVector.h>

// Random numbers, clamping, easing and segment geometry shared by the game.
// The random source is our own 15-bit linear congruential generator (0..32767),
// seeded with 1 at start, so seeded sequences repeat everywhere.
namespace MathUtil
{
constexpr int kRandMax = 32767;

int Rand();
void SeedRandom(unsigned seed);
void ResetRandomSeed();

int RandomInt(int lo, int hi);
int RandomOneTo(int n);
float Random01();
float RandomUnit();
bool RandomBool();
Ogre::Vector3 RandomDirection();
int RandomIndexChecked(int n);
unsigned RandomIndex(unsigned n);
float RandomFloat(float lo, float hi);
float RangeRandom(float lo, float hi);
float Clamp(float value, float lo, float hi);
int ClampIndex(unsigned count, int index);
float SineEaseInOut(float x);
float SquaredDistanceToSegment(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& p);
Ogre::Vector3 ClosestPointOnSegment(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& p);
}

// The program's version text.
std::string GetVersionString();
