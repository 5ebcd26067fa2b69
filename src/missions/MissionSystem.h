#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Missions and their progress.
class MissionSystem : public XML, public Singleton<MissionSystem>
{
public:
    MissionSystem();
    ~MissionSystem() override;

    void Init();
    void Tick();
    // In space combat, a fleet battle or the start of a bounty hunt; missions
    // come with the mission system, until then never.
    bool IsPlayerEngagedInSpace() const { return false; }
    // Whether the object is a target of the story's current mission (the
    // story missions come with the mission rules: none yet).
    bool IsStoryTarget(const Mobile* mobile) const { return false; }
    // Missions whose contact the person was get another; none has one yet.
    void OnContactRemoved(Person* person) {}
};
