#include "story/StoryCamSystem.h"

#include "core/LogSystem.h"
#include "missions/CareerWorld.h"
#include "missions/MissionData.h"

const char* const StoryCamSequenceName[] = {"none",
                                            "StatueRiddleComplete",
                                            "MirrorPuzzleComplete",
                                            "AltarOfSunAndVoid",
                                            "AlienMotherShipWormhole",
                                            "AlienArena",
                                            "BattleMasterDeath",
                                            "EndingSpaceView",
                                            "EndingAlaydroView",
                                            "EndingFactionView",
                                            ""};

StoryCamSystem::StoryCamSystem() = default;

StoryCamSystem::~StoryCamSystem() = default;

void StoryCamSystem::Init()
{
    LogMsg("StoryCamSystem::Init", 3);
}

bool StoryCamSystem::HasPlayerChosenSun() const
{
    const MissionData* flags = CareerWorld::Get() ? CareerWorld::Get()->GetPlayerPersonMissionData() : nullptr;
    if (flags && flags->HasStoryFlag(kStoryFlagRuneOfTheSun))
        return true;
    if (flags && flags->HasStoryFlag(kStoryFlagRuneOfTheVoid))
        return false;
    GAME_ASSERT_FAIL();
    return false;
}

void StoryCamSystem::Tick(float dt) {}

void StoryCamSystem::BeginQueuedSequence() {}

void StoryCamSystem::UpdateSequence(float dt) {}
