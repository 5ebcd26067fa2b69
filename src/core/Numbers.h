#pragma once
// Numbers that can come from outside the game (a save, a settings file, a
// typed line) or that a player can push without end: the bounds an integer
// field's meaning gives it, sums that stop at their type's limits, and the
// one checked way from a float to an int.
#include <cfloat>
#include <climits>
#include <cmath>

// The values an integer field accepts, both ends included.
struct IntBounds
{
    int low = INT_MIN;
    int high = INT_MAX;

    constexpr bool Holds(long long value) const { return value >= low && value <= high; }
};

// Anything the type holds (money, points, offsets).
inline constexpr IntBounds kAnyInt{};
// A count: never negative.
inline constexpr IntBounds kCountBounds{0, INT_MAX};
// An id handed out by a counter: positive, with room for the next one.
inline constexpr IntBounds kIdBounds{1, INT_MAX - 1};

// a + b, held at INT_MAX or INT_MIN instead of wrapping.
constexpr int AddSaturated(int a, int b)
{
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

// a - b, held at INT_MAX or INT_MIN instead of wrapping.
constexpr int SubtractSaturated(int a, int b)
{
    int difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? INT_MAX : INT_MIN;
    return difference;
}

// A float (or double) that may come from outside as an int: rounded toward
// zero and held within the bounds; not-a-number gives `fallback`. Casting
// such a value directly is undefined once it is out of the int's range.
constexpr int ToIntChecked(double value, int fallback = 0, IntBounds bounds = kAnyInt)
{
    if (value != value)
        return fallback;
    if (value <= static_cast<double>(bounds.low))
        return bounds.low;
    if (value >= static_cast<double>(bounds.high))
        return bounds.high;
    return static_cast<int>(value);
}

// Whether a double read from text narrows to a finite float: the largest
// magnitude that still rounds to FLT_MAX lies half a unit in the last place
// above it.
inline bool FitsFiniteFloat(double value)
{
    constexpr double kRoundsToFloatMax = static_cast<double>(FLT_MAX) + 0x1p103;
    return std::isfinite(value) && std::fabs(value) < kRoundsToFloatMax;
}
