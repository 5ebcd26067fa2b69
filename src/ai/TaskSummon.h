#pragma once
#include <OgreVector.h>

#include "ai/Task.h"

// Stands side-on to the next summon point of the arena and summons there.
class TaskSummon : public Task
{
public:
    TaskSummon() : Task(TaskType_Summon) {}
    int Run(Mobile* person, float dt) override;

    // The arena's summon point for a summoner who has summoned `summoned`
    // creatures so far (the last point from the fourth on), and the point
    // used instead while the summoner or the player's mobile stands on it.
    static Ogre::Vector3 GetSummonPoint(int summoned);
    static Ogre::Vector3 GetFallbackSummonPoint();
};
