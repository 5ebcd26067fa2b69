#pragma once
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

// What the ground and the space turrets share in choosing and shooting.

// The direction turned away by a random angle between 0 and maxDegrees in a
// random direction (Ogre's deviant about `up`, any perpendicular when zero).
Ogre::Vector3 DeviateShot(const Ogre::Vector3& direction, float maxDegrees, const Ogre::Vector3& up);

// Candidates with their weights, in the order they were found.
using WeightedTargets = std::vector<std::pair<MID, int>>;

// The weighted draw of a target: r is 1 when the weights sum to at most 1,
// else a random number from 1 to the sum; the first candidate whose running
// total reaches r wins. A candidate of weight 0 is never drawn. 0 when no
// candidate is reached (reported by the caller).
MID DrawWeightedTarget(const WeightedTargets& candidates);

// A new choice among the candidates: the drawn target with the time it was
// chosen, and true; false with no target when there is no candidate, or
// (reported) when the draw reached none.
bool ChooseTarget(const WeightedTargets& candidates, float now, MID& target, float& acquired);
