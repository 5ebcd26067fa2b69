#pragma once
#include <vector>

#include "core/XML.h"

// The story's description of an unstable wormhole: the story flags that
// mark its investigation (the dream it begins, the energy reading uploaded,
// the rune found, the survey solved) and the objects the survey's beacons
// reveal.
struct UnstableWormholeDesc
{
    int dreamSequenceBeginFlag = 0;
    int uploadEnergyReadingFlag = 0;
    int acquireRuneFlag = 0;
    int solveMissionFlag = 0;
    // Given to the player with the survey's beacons.
    int unlockWormholeFlag = 0;
    std::vector<MID> beaconRevealMIDs;
};
