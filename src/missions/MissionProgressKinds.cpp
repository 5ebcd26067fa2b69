// The progress kind of each mission type, made here beside the kinds so that
// the mission record includes none of them.
#include "missions/AlienPlanetInvasionProgress.h"
#include "missions/BountyProgress.h"
#include "missions/InvasionProgress.h"
#include "missions/LostCrewProgress.h"
#include "missions/Mission.h"
#include "missions/PathToAlienStellarProgress.h"
#include "missions/SeekAndDestroyProgress.h"
#include "missions/SpaceBattleProgress.h"
#include "missions/SurveyPlanetProgress.h"
#include "missions/UnstableWormholeProgress.h"

// The caller owns the new object, while the object only keeps the plain mission pointer, so the
// mission must outlive it. The solved flag starts out false; saved progress has to be read in
// afterwards with LoadXML.
std::unique_ptr<MissionProgress> MissionProgress::Create(int missionType, Mission* mission)
{
    switch (missionType)
    {
    case MissionType_Bounty:
        return std::make_unique<BountyProgress>(mission);
    case MissionType_Invasion:
        return std::make_unique<InvasionProgress>(mission);
    case MissionType_LostCrew:
        return std::make_unique<LostCrewProgress>(mission);
    case MissionType_SeekAndDestroy:
        return std::make_unique<SeekAndDestroyProgress>(mission);
    case MissionType_SpaceBattle:
        return std::make_unique<SpaceBattleProgress>(mission);
    case MissionType_SurveyPlanet:
        return std::make_unique<SurveyPlanetProgress>(mission);
    case MissionType_UnstableWormhole:
        return std::make_unique<UnstableWormholeProgress>(mission);
    case MissionType_PathToAlienStellar:
        return std::make_unique<PathToAlienStellarProgress>(mission);
    case MissionType_AlienPlanetInvasion:
        return std::make_unique<AlienPlanetInvasionProgress>(mission);
    default:
        // An unknown type is not reported here: it gets null just like the types without a goal. A
        // new type with a goal therefore needs its own case above, and callers must test the
        // result before using it.
        return nullptr;
    }
}
